// The key-value store: a cache in memory for reads, and SQLite (WAL, synchronous=FULL: a power loss loses no
// commit either) underneath, where every write is committed before it returns: a killed process loses
// nothing already written. A write another process's lock keeps out waits a fraction of a frame at most and
// is held in memory; every later write (and closing) tries the held ones again.
//
// One mutex guards the cache and the connection. Log lines and the observed write (Ev::Store) go out only
// after the mutex is let go, because observers may read the store from another thread while the emitting
// thread waits for the observer lock.
#include "engine/services/store.h"

#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/observe.h"
#include "engine/services/files.h"

namespace eng {
namespace {

struct Value {
  std::string type;  // "bool" | "int" | "string"
  std::string text;  // "true"/"false", decimal, or the string itself
};
using Values = std::unordered_map<std::string, Value>;

const char* const kFileName = "store.sqlite";
std::atomic<StoreCommitted> committedHook{nullptr};
// On the web the folder is copied to IndexedDB after each commit: a rollback journal, gone by the end of
// the commit, leaves the one file whole at every copy (WAL would leave the commit in a second file).
#ifdef __EMSCRIPTEN__
#define MARKETDAY_JOURNAL "PRAGMA journal_mode=DELETE;"
#else
#define MARKETDAY_JOURNAL "PRAGMA journal_mode=WAL;"
#endif
const char* const kSchema = MARKETDAY_JOURNAL
    "PRAGMA synchronous=FULL;"
    "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, type TEXT, value TEXT);";
constexpr int kOpenWaitMs = 1000;        // launching may wait a moment for another process's write
constexpr int kWriteWaitMs = 5;          // the main thread of a 30 fps game writes: a fraction of a frame
constexpr int kCloseWaitMs = 250;        // the last try for writes held in memory
constexpr long long kHeaderBytes = 100;  // a shorter file holds no database
const char* const kUpsert =
    "INSERT INTO kv(key, type, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value;";

// Whole-text decimal integer within int range (blanks around it allowed).
bool parseInt(const std::string& text, int* out) {
  const char* begin = text.c_str();
  char* end = nullptr;
  errno = 0;
  long n = std::strtol(begin, &end, 10);
  if (end == begin || errno == ERANGE || n < INT_MIN || n > INT_MAX) return false;
  while (*end == ' ' || *end == '\t') ++end;
  if (*end != '\0') return false;
  *out = static_cast<int>(n);
  return true;
}

// A key read with another type than it was written with: ints and numeric or "true"/"false" strings
// convert; anything else reads as the default.
bool asBool(const Value& v, bool fallback) {
  if (v.type == "bool") return v.text == "true";
  if (v.text == "true") return true;
  if (v.text == "false") return false;
  int n;
  return parseInt(v.text, &n) ? n != 0 : fallback;
}

int asInt(const Value& v, int fallback) {
  if (v.type == "bool") return v.text == "true" ? 1 : 0;
  int n;
  if (parseInt(v.text, &n)) return n;
  if (v.text == "true") return 1;
  if (v.text == "false") return 0;
  return fallback;
}

std::string normalType(const unsigned char* type) {
  std::string t = type ? reinterpret_cast<const char*>(type) : "";
  return t == "bool" || t == "int" ? t : "string";
}

bool inUseElsewhere(int code) { return code == SQLITE_BUSY || code == SQLITE_LOCKED; }
bool damaged(int code) { return code == SQLITE_NOTADB || code == SQLITE_CORRUPT; }

// Size of a file, or -1 when there is none.
long long fileSize(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? static_cast<long long>(st.st_size) : -1;
}

// A write past `ulimit -f` should fail like a full disk (EFBIG), not end the game.
void ignoreFileSizeSignal() {
  static std::once_flag once;
  std::call_once(once, [] { ::signal(SIGXFSZ, SIG_IGN); });
}

// The first column of the first row, or SQLite's message; `code` is SQLITE_ROW or the (primary) error.
std::string firstRow(sqlite3* db, const char* sql, int* code) {
  sqlite3_stmt* stmt = nullptr;
  std::string text;
  *code = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (*code == SQLITE_OK) *code = sqlite3_step(stmt);
  if (*code == SQLITE_ROW && sqlite3_column_text(stmt, 0))
    text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
  else
    text = sqlite3_errmsg(db);
  if (*code != SQLITE_ROW) *code = sqlite3_extended_errcode(db) & 0xff;
  sqlite3_finalize(stmt);
  return text;
}

// Reads every row it can; false when the table could not be read to its end.
bool readRows(sqlite3* db, Values* out) {
  sqlite3_stmt* rows = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT key, type, value FROM kv;", -1, &rows, nullptr) != SQLITE_OK)
    return false;
  int rc;
  while ((rc = sqlite3_step(rows)) == SQLITE_ROW) {
    const unsigned char* key = sqlite3_column_text(rows, 0);
    const unsigned char* value = sqlite3_column_text(rows, 2);
    if (!key) continue;
    (*out)[reinterpret_cast<const char*>(key)] = {normalType(sqlite3_column_text(rows, 1)),
                                                  value ? reinterpret_cast<const char*>(value) : ""};
  }
  sqlite3_finalize(rows);
  return rc == SQLITE_DONE;
}

// "file:" URI of a path, for SQLite's URI options.
std::string fileUri(const std::string& path) {
  std::string uri = "file:";
  for (char c : path) {
    if (c == '%' || c == '?' || c == '#') {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
      uri += escaped;
    } else {
      uri += c;
    }
  }
  return uri;
}

bool readWith(const std::string& name, int flags, Values* out) {
  sqlite3* db = nullptr;
  bool ok = sqlite3_open_v2(name.c_str(), &db, flags, nullptr) == SQLITE_OK && readRows(db, out);
  sqlite3_close_v2(db);
  return ok;
}

// The keys of a store that cannot be opened for writing, read without changing the file; when even its
// shared-memory file cannot be made (a full disk), read as a file nobody writes.
Values readOnly(const std::string& path) {
  Values values;
  if (!readWith(path, SQLITE_OPEN_READONLY, &values))
    readWith(fileUri(path) + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, &values);
  return values;
}

void announce(const std::string& key, const char* type, const std::string& text) {
  Event e{};
  e.kind = Ev::Store;
  e.a = key;
  e.b = type;
  e.c = text;
  emit(e);
}

void logAll(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) log("%s", line.c_str());
}

}  // namespace

struct Store::Impl {
  std::mutex mutex;
  sqlite3* db = nullptr;
  sqlite3_stmt* upsert = nullptr;
  std::string file;
  Values values;
  Values held;           // written to memory, not yet committed
  bool holding = false;  // a line has said that writes are held
  std::string error;     // text of the last SQLite failure
  int errorCode = SQLITE_OK;

  void closeDb() {
    if (upsert) sqlite3_finalize(upsert);
    if (db) sqlite3_close_v2(db);
    upsert = nullptr;
    db = nullptr;
  }

  bool fail() {
    error = db ? sqlite3_errmsg(db) : "out of memory";
    errorCode = db ? (sqlite3_extended_errcode(db) & 0xff) : SQLITE_NOMEM;
    return false;
  }

  // A damaged index is rebuilt from the table; anything else damaged fails as corrupt. A check that cannot
  // run (I/O, locks) fails with its own error.
  bool checked(std::vector<std::string>* notes) {
    int code = SQLITE_ROW;
    const std::string first = firstRow(db, "PRAGMA integrity_check;", &code);
    if (code != SQLITE_ROW) {
      error = first;
      errorCode = code;
      return false;
    }
    if (first == "ok") return true;
    if (sqlite3_exec(db, "REINDEX kv;", nullptr, nullptr, nullptr) == SQLITE_OK &&
        firstRow(db, "PRAGMA integrity_check;", &code) == "ok") {
      notes->push_back("store: " + file + " had a damaged index (" + first + "); rebuilt it from the keys");
      return true;
    }
    error = "damaged: " + first;
    errorCode = SQLITE_CORRUPT;
    return false;
  }

  bool tryOpen(const std::string& path, std::vector<std::string>* notes) {
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    file = path;
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) return fail();
    sqlite3_busy_timeout(db, kOpenWaitMs);
    if (sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK) return fail();
    if (!checked(notes)) return false;
    Values loaded;
    if (!readRows(db, &loaded) || sqlite3_prepare_v2(db, kUpsert, -1, &upsert, nullptr) != SQLITE_OK)
      return fail();
    sqlite3_busy_timeout(db, kWriteWaitMs);
    values.swap(loaded);
    return true;
  }

  // Renames path (and its WAL files) to path.broken-N with the first free N; "" when that fails.
  static std::string moveAside(const std::string& path) {
    for (int n = 1; n < 1000; ++n) {
      std::string aside = path + ".broken-" + std::to_string(n);
      if (fileSize(aside) >= 0) continue;
      if (std::rename(path.c_str(), aside.c_str()) != 0) return std::string();
      for (const char* suffix : {"-wal", "-shm"})
        std::rename((path + suffix).c_str(), (aside + suffix).c_str());
      return aside;
    }
    return std::string();
  }

  // Only a file SQLite calls damaged is moved aside, with the keys that could still be read carried over.
  bool replaceDamaged(const std::string& path, std::vector<std::string>* notes) {
    Values readable;
    if (db) readRows(db, &readable);
    closeDb();
    const std::string why = error;
    const std::string aside = moveAside(path);
    if (aside.empty()) {
      notes->push_back("store: " + path + " is damaged (" + why +
                       ") and cannot be moved aside; keys are kept in memory only");
      keep(&readable);
      return false;
    }
    const std::string carried =
        readable.empty() ? "" : " with the " + std::to_string(readable.size()) + " keys that could be read";
    notes->push_back("store: " + path + " is damaged (" + why + "); moved it to " + aside +
                     " and started a fresh store" + carried);
    if (!tryOpen(path, notes)) {
      closeDb();
      notes->push_back("store: cannot create " + path + " (" + error + "); keys are kept in memory only");
      keep(&readable);
      return false;
    }
    values = readable;
    held.swap(readable);
    commitHeld();
    return true;
  }

  bool openIn(const std::string& dir, std::vector<std::string>* notes) {
    if (!makeDirectories(dir)) {
      notes->push_back("store: cannot create the data folder " + dir + "; keys are kept in memory only");
      return false;
    }
    const std::string path = dir + "/" + kFileName;
    const long long size = fileSize(path), walSize = fileSize(path + "-wal");
    if (tryOpen(path, notes)) {
      if (size >= 0 && size < kHeaderBytes && walSize <= 0)
        notes->push_back("store: " + path + " held " + std::to_string(size) +
                         " bytes and no keys; started a fresh store in it");
      return true;
    }
    if (damaged(errorCode)) return replaceDamaged(path, notes);
    closeDb();
    const char* what = inUseElsewhere(errorCode) ? " is in use (" : " cannot be opened for writing (";
    notes->push_back("store: " + path + what + error + "); kept it, and keys are kept in memory only");
    Values readable = readOnly(path);
    keep(&readable);
    return false;
  }

  // Keys read from a store that cannot be written take the place of those in memory; none read, none lost.
  void keep(Values* readable) {
    if (!readable->empty()) values.swap(*readable);
  }

  // Commits every held write in one transaction; "" when done (or memory-only), else the reason.
  std::string commitHeld() {
    if (!db) {
      held.clear();
      return std::string();
    }
    if (held.empty()) return std::string();
    if (sqlite3_exec(db, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr) != SQLITE_OK)
      return sqlite3_errmsg(db);
    int rc = SQLITE_DONE;
    for (auto it = held.begin(); it != held.end() && rc == SQLITE_DONE; ++it) {
      const std::string& key = it->first;
      sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
      sqlite3_bind_text(upsert, 2, it->second.type.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(upsert, 3, it->second.text.data(), static_cast<int>(it->second.text.size()),
                        SQLITE_TRANSIENT);
      rc = sqlite3_step(upsert);
      sqlite3_reset(upsert);
      sqlite3_clear_bindings(upsert);
    }
    if (rc == SQLITE_DONE && sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr) == SQLITE_OK) {
      held.clear();
      if (StoreCommitted hook = committedHook.load()) hook();
      return std::string();
    }
    std::string why = sqlite3_errmsg(db);
    sqlite3_exec(db, "ROLLBACK;", nullptr, nullptr, nullptr);
    return why;
  }

  // Caches one write and commits it with any held before it; the line to log when that changes whether
  // writes are held.
  std::string put(const std::string& key, const char* type, const std::string& text) {
    values[key] = {type, text};
    if (!db) return std::string();
    held[key] = {type, text};
    const size_t count = held.size();
    const std::string failure = commitHeld();
    if (failure.empty() == !holding) return std::string();
    holding = !failure.empty();
    if (holding)
      return "store: cannot write to " + file + " now (" + failure +
             "); keeping the keys in memory and trying again with each write";
    return "store: wrote the " + std::to_string(count) + " keys kept in memory to " + file;
  }

  // Gives held writes a last, longer chance before the connection goes.
  void shut(std::vector<std::string>* notes) {
    if (db && !held.empty()) {
      sqlite3_busy_timeout(db, kCloseWaitMs);
      const std::string failure = commitHeld();
      if (!failure.empty())
        notes->push_back("store: could not write " + std::to_string(held.size()) + " keys to " + file + " (" +
                         failure + "); they are lost when the game ends");
    }
    held.clear();
    holding = false;
    closeDb();
  }

  const Value* find(const std::string& key) const {
    auto it = values.find(key);
    return it == values.end() ? nullptr : &it->second;
  }
};

Store::Store() : impl_(new Impl) {}
Store::~Store() { impl_->closeDb(); }

Store& Store::instance() {
  static Store* store = new Store;  // never destroyed: other threads may still write while the process exits
  return *store;
}

bool Store::open(const std::string& dataDir) {
  ignoreFileSizeSignal();
  std::vector<std::string> notes;
  bool ok;
  {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->shut(&notes);
    ok = impl_->openIn(dataDir.empty() ? std::string(".") : dataDir, &notes);
  }
  logAll(notes);
  return ok;
}

void Store::close() {
  std::vector<std::string> notes;
  {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->shut(&notes);
  }
  logAll(notes);
}

bool Store::getBool(const std::string& key, bool defaultValue) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  const Value* v = impl_->find(key);
  return v ? asBool(*v, defaultValue) : defaultValue;
}

int Store::getInt(const std::string& key, int defaultValue) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  const Value* v = impl_->find(key);
  return v ? asInt(*v, defaultValue) : defaultValue;
}

std::string Store::getString(const std::string& key, const std::string& defaultValue) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  const Value* v = impl_->find(key);
  return v ? v->text : defaultValue;
}

void Store::write(const std::string& key, const char* type, const std::string& text) {
  std::string note;
  {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    note = impl_->put(key, type, text);
  }
  if (!note.empty()) log("%s", note.c_str());
  announce(key, type, text);
}

void Store::setBool(const std::string& key, bool value) { write(key, "bool", value ? "true" : "false"); }
void Store::setInt(const std::string& key, int value) { write(key, "int", std::to_string(value)); }
void Store::setString(const std::string& key, const std::string& value) { write(key, "string", value); }

bool Store::has(const std::string& key) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->find(key) != nullptr;
}

std::string Store::typeOf(const std::string& key) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  const Value* v = impl_->find(key);
  return v ? v->type : std::string();
}

void Store::clearForTests() {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->values.clear();
  impl_->held.clear();
  if (impl_->db) sqlite3_exec(impl_->db, "DELETE FROM kv;", nullptr, nullptr, nullptr);
}

void setStoreCommitted(StoreCommitted hook) { committedHook.store(hook); }

}  // namespace eng
