// The key-value store: a cache in memory for reads, and SQLite (WAL, synchronous=NORMAL) underneath, where
// every write is its own committed transaction: a killed process loses nothing already written.
//
// One mutex guards the cache and the connection. Log lines and the observed write (Ev::Store) go out only
// after the mutex is let go, because observers may read the store from another thread while the emitting
// thread waits for the observer lock.
#include "engine/store.h"

#include <sqlite3.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>
#include <vector>

#include "engine/files.h"
#include "engine/log.h"
#include "engine/observe.h"

namespace eng {
namespace {

// Opening a folder builds one SQLite connection, reads every row into a map and prepares one
// upsert statement; from then on reads touch the map alone, and a write updates the map and then
// runs that statement. Values travel as a type tag plus text and are converted only when a getter
// asks for another type. When the file cannot be opened, it is renamed and a new one tried, or the
// map carries on alone. Public methods take the mutex and the inner struct assumes it is held.
// Messages are gathered under the lock and logged after it.
struct Value {
  std::string type;  // "bool" | "int" | "string"
  std::string text;  // "true"/"false", decimal, or the string itself
};
using Values = std::unordered_map<std::string, Value>;

const char* const kFileName = "store.sqlite";
// Run on each open, so the table is created only when absent and existing rows stay. The primary
// key on key is what the ON CONFLICT clause of the upsert needs.
const char* const kSchema =
    "PRAGMA journal_mode=WAL;"
    "PRAGMA synchronous=NORMAL;"
    "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, type TEXT, value TEXT);";
const char* const kUpsert =
    "INSERT INTO kv(key, type, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value;";

// Whole-text decimal integer within int range (blanks around it allowed).
bool parseInt(const std::string& text, int* out) {
  const char* begin = text.c_str();
  char* end = nullptr;
  errno = 0;
  long n = std::strtol(begin, &end, 10);
  // Nothing parsed ("" or "abc") fails here. The INT_MIN/INT_MAX test matters where long is 64
  // bits: "3000000000" fits the long without ERANGE but not an int.
  if (end == begin || errno == ERANGE || n < INT_MIN || n > INT_MAX) return false;
  while (*end == ' ' || *end == '\t') ++end;
  // Text left after the blanks fails the parse: "12 " gives 12, "12abc" is refused.
  if (*end != '\0') return false;
  *out = static_cast<int>(n);
  return true;
}

// A key read with another type than it was written with: ints and numeric or "true"/"false" strings
// convert; anything else reads as the default.
bool asBool(const Value& v, bool fallback) {
  // Bools are settled by their tag; ints and strings share the rest. A stored "7" reads as true,
  // "0" as false, and "abc" or "" gives the fallback.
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

// Unknown or NULL type columns become "string", so the cache holds just the three known tags.
std::string normalType(const unsigned char* type) {
  std::string t = type ? reinterpret_cast<const char*>(type) : "";
  return t == "bool" || t == "int" ? t : "string";
}

bool inUseElsewhere(int code) { return code == SQLITE_BUSY || code == SQLITE_LOCKED; }

void announce(const std::string& key, const char* type, const std::string& text) {
  Event e{};
  e.kind = Ev::Store;
  e.a = key;
  e.b = type;
  e.c = text;
  emit(e);
}

void logAll(const std::vector<std::string>& lines) {
  // The line goes in as an argument, not as the format, so a % in a path or key is printed as it
  // is.
  for (const std::string& line : lines) log("%s", line.c_str());
}

}  // namespace

// None of these methods lock; the caller holds mutex. Between calls db and upsert are both set or
// both null, and a null upsert means writes stay in memory.
struct Store::Impl {
  std::mutex mutex;
  sqlite3* db = nullptr;
  sqlite3_stmt* upsert = nullptr;
  std::string file;
  Values values;
  std::string error;  // text of the last SQLite failure
  int errorCode = SQLITE_OK;

  // The statement is finalized before its connection is closed. Nulling both pointers makes a
  // second call harmless and turns later puts into memory-only ones.
  void closeDb() {
    if (upsert) sqlite3_finalize(upsert);
    if (db) sqlite3_close_v2(db);
    upsert = nullptr;
    db = nullptr;
  }

  bool fail() {
    // Text and code must be read before closeDb, which drops the handle they come from. A null
    // handle after a failed open means SQLite could not allocate it.
    error = db ? sqlite3_errmsg(db) : "out of memory";
    // The low byte of an extended code is the primary one: SQLITE_BUSY_RECOVERY, 261, becomes 5,
    // SQLITE_BUSY, which inUseElsewhere can match.
    errorCode = db ? (sqlite3_extended_errcode(db) & 0xff) : SQLITE_NOMEM;
    closeDb();
    return false;
  }

  // "ok" from quick_check, else the store file is damaged.
  bool intact() {
    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA quick_check;", -1, &check, nullptr) != SQLITE_OK) return false;
    bool ok = false;
    if (sqlite3_step(check) == SQLITE_ROW) {
      const unsigned char* result = sqlite3_column_text(check, 0);
      ok = result && std::string(reinterpret_cast<const char*>(result)) == "ok";
    }
    sqlite3_finalize(check);
    return ok;
  }

  bool load(Values* out) {
    sqlite3_stmt* rows = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, type, value FROM kv;", -1, &rows, nullptr) != SQLITE_OK)
      return false;
    int rc;
    while ((rc = sqlite3_step(rows)) == SQLITE_ROW) {
      const unsigned char* key = sqlite3_column_text(rows, 0);
      const unsigned char* value = sqlite3_column_text(rows, 2);
      // SQLite allows NULL in a TEXT primary key, and building a std::string from a null pointer
      // is undefined, so such a row is skipped.
      if (!key) continue;
      (*out)[reinterpret_cast<const char*>(key)] = {normalType(sqlite3_column_text(rows, 1)),
                                                    value ? reinterpret_cast<const char*>(value) : ""};
    }
    sqlite3_finalize(rows);
    // Any end other than SQLITE_DONE means the read broke off; out may then be partly filled and
    // the caller must discard it.
    return rc == SQLITE_DONE;
  }

  bool tryOpen(const std::string& path) {
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) return fail();
    // Set before the schema runs, since that may already meet another connection's lock; SQLite
    // then retries for up to about 2000 ms before reporting busy.
    sqlite3_busy_timeout(db, 2000);
    if (sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK) return fail();
    if (!intact()) {
      error = "the integrity check failed";
      errorCode = SQLITE_CORRUPT;
      closeDb();
      return false;
    }
    // Rows go into a local map and are swapped in only once the upsert is prepared too, so a
    // failed open leaves the cached keys and file untouched.
    Values loaded;
    if (!load(&loaded) || sqlite3_prepare_v2(db, kUpsert, -1, &upsert, nullptr) != SQLITE_OK) return fail();
    values.swap(loaded);
    file = path;
    return true;
  }

  // Renames path (and its WAL files) to path.broken-N with the first free N; "" when that fails.
  static std::string moveAside(const std::string& path) {
    // Tries 1 to 999 and takes the first name that cannot be opened for reading: with .broken-1
    // present, the file becomes .broken-2.
    for (int n = 1; n < 1000; ++n) {
      std::string aside = path + ".broken-" + std::to_string(n);
      if (std::FILE* f = std::fopen(aside.c_str(), "r")) {
        std::fclose(f);
        continue;
      }
      if (std::rename(path.c_str(), aside.c_str()) != 0) return std::string();
      // The side files may not exist, so these results are ignored. Left behind, they would lie
      // beside the fresh database under the names SQLite looks for.
      for (const char* suffix : {"-wal", "-shm"})
        std::rename((path + suffix).c_str(), (aside + suffix).c_str());
      return aside;
    }
    return std::string();
  }

  bool openIn(const std::string& dir, std::vector<std::string>* notes) {
    if (!makeDirectories(dir)) {
      notes->push_back("store: cannot create the data folder " + dir + "; keys are kept in memory only");
      return false;
    }
    const std::string path = dir + "/" + kFileName;
    if (tryOpen(path)) return true;
    // Kept because the second tryOpen can overwrite error, while the notes below must give the
    // original reason.
    const std::string first = error;
    // A busy file belongs to a running user, so it is left in place rather than renamed under that
    // process.
    if (inUseElsewhere(errorCode)) {
      notes->push_back("store: " + path + " is in use (" + first + "); keys are kept in memory only");
      return false;
    }
    const std::string aside = moveAside(path);
    if (aside.empty()) {
      notes->push_back("store: cannot use " + path + " (" + first +
                       ") nor move it aside; keys are kept in memory only");
      return false;
    }
    notes->push_back("store: cannot use " + path + " (" + first + "); moved it to " + aside +
                     " and started a fresh store");
    if (tryOpen(path)) return true;
    notes->push_back("store: cannot create " + path + " (" + error + "); keys are kept in memory only");
    return false;
  }

  // Caches and commits one write; returns the failure text, or "" when it is stored (or memory-only).
  std::string put(const std::string& key, const char* type, const std::string& text) {
    // The cache is updated first, so readers see the new value even when the commit below fails.
    values[key] = {type, text};
    if (!upsert) return std::string();
    sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(upsert, 2, type, -1, SQLITE_STATIC);
    sqlite3_bind_text(upsert, 3, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(upsert);
    // The reset ends the statement's run so it can be used again; the bindings are cleared
    // separately because a reset keeps them.
    sqlite3_reset(upsert);
    sqlite3_clear_bindings(upsert);
    return rc == SQLITE_DONE ? std::string() : std::string(sqlite3_errmsg(db));
  }

  // The pointer leads into the map, so it may be used only while the mutex is held; the getters
  // convert or copy before they return.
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

// The old connection is closed first, yet its keys stay cached unless the new file loads. An empty
// dataDir means the current folder, giving "./store.sqlite".
bool Store::open(const std::string& dataDir) {
  std::vector<std::string> notes;
  bool ok;
  {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->closeDb();
    ok = impl_->openIn(dataDir.empty() ? std::string(".") : dataDir, &notes);
  }
  logAll(notes);
  return ok;
}

// Later writes reach only the cache, and the next successful open replaces them with the rows of
// its file.
void Store::close() {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->closeDb();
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
  // The text is returned whatever the type: an int 5 reads as "5", a bool as "true" or "false".
  return v ? v->text : defaultValue;
}

// The event goes out even when the commit failed or no file is open. As it is sent after
// unlocking, events from two threads may arrive in another order than their writes.
void Store::write(const std::string& key, const char* type, const std::string& text) {
  std::string failure, file;
  {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    failure = impl_->put(key, type, text);
    file = impl_->file;
  }
  if (!failure.empty())
    log("store: could not write %s to %s: %s", key.c_str(), file.c_str(), failure.c_str());
  announce(key, type, text);
}

void Store::setBool(const std::string& key, bool value) { write(key, "bool", value ? "true" : "false"); }
// std::to_string gives plain decimal, which parseInt reads back exactly over the whole int range.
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

// The connection and its prepared upsert stay open, so later writes go to the same file. No
// Ev::Store event is sent.
void Store::clearForTests() {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->values.clear();
  if (impl_->db) sqlite3_exec(impl_->db, "DELETE FROM kv;", nullptr, nullptr, nullptr);
}

}  // namespace eng
