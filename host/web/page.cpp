// The web host's own pieces: the browser-owned frame loop, the links behind the parent gate, the stored keys
// copied to IndexedDB after each commit, and what the page's tests read back (page.js holds the JavaScript).
#include "host/web/page.h"

#include <emscripten/emscripten.h>
#include <sqlite3.h>

#include <string>

#include "engine/core/director.h"
#include "engine/services/store.h"

// host/web/library.js: links the JavaScript that SDL's audio calls.
extern "C" void marketday_link_sdl_helpers();

namespace host::web {
namespace {

struct Loop {
  double next = 0;
  std::function<bool(double*)> turn;
};

Loop& loop() {
  static auto* l = new Loop;  // the page's life
  return *l;
}

void oneTurn() {
  const double before = emscripten_get_now();
  const long frames = eng::director().frames();
  const bool going = loop().turn(&loop().next);
  // What each game frame cost in the page (ms), for scripts/bench through the page test.
  if (eng::director().frames() != frames)
    EM_ASM(
        {
          var costs = Module.frameCosts = Module.frameCosts || [];
          if (costs.length < 100000) costs.push($0);  // the first hour
        },
        emscripten_get_now() - before);
  if (!going) {
    emscripten_cancel_main_loop();
    EM_ASM({
      if (Module.gameEnded) Module.gameEnded();
    });
  }
  // The game's frames so far, for the page's tests to wait in game time.
  EM_ASM({ Module.gameFrames = $0; }, static_cast<double>(eng::director().frames()));
  // The page's start-up: from the navigation's start to the first frame shown, in ms.
  static bool shown = false;
  if (!shown && eng::director().frames() > 0) {
    shown = true;
    EM_ASM({
      Module.firstFrameMs = performance.now();
      if (Module.setStatus) Module.setStatus("");
    });
  }
}

// page.js copies the data folder to IndexedDB, one copy at a time, again when a commit came during one.
void saveData() {
  EM_ASM({
    if (Module.saveData) Module.saveData();
  });
}

}  // namespace

void runFrames(double due, std::function<bool(double* next)> turn) {
  marketday_link_sdl_helpers();
  loop().next = due;
  loop().turn = std::move(turn);
  eng::setStoreCommitted(saveData);
  // 0 frames a second: the display's refresh paces the calls; false: main() returns and the page goes on.
  emscripten_set_main_loop(oneTurn, 0, false);
}

bool openBehindParentGate(const std::string& url) {
  EM_ASM({ Module.openBehindParentGate(UTF8ToString($0)); }, url.c_str());
  return true;
}

}  // namespace host::web

// The stored keys as read from the file itself ("key=type:value" lines), for the page's tests: what the next
// visit will find.
extern "C" EMSCRIPTEN_KEEPALIVE const char* marketday_stored_keys(const char* file) {
  static std::string text;
  text.clear();
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file, &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* rows = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, type, value FROM kv ORDER BY key;", -1, &rows, nullptr) ==
        SQLITE_OK)
      while (sqlite3_step(rows) == SQLITE_ROW)
        for (int column = 0; column < 3; ++column) {
          const unsigned char* value = sqlite3_column_text(rows, column);
          text += value ? reinterpret_cast<const char*>(value) : "";
          text += column == 0 ? "=" : column == 1 ? ":" : "\n";
        }
    sqlite3_finalize(rows);
  }
  sqlite3_close(db);
  return text.c_str();
}
