// The key-value store: a cache in memory for reads, and SQLite (WAL, synchronous=FULL: a power loss loses no
// commit either) underneath, where every write is committed before it returns: a killed process loses
// nothing already written. A write another process's lock keeps out (a lock met at launch too) waits a
// fraction of a frame at most and is held in memory; every later write (and closing) tries the held ones
// again.
//
// One mutex guards the cache and the connection. Log lines and the observed write (Ev::Store) go out only
// after the mutex is let go, because observers may read the store from another thread while the emitting
// thread waits for the observer lock.
#include "engine/services/store.h"

#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/observe.h"
#include "engine/core/seam.h"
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
constexpr int kMaxAside = 1000;          // "<file>.broken-1" ... "<file>.broken-999"
// The names SQLite opens beside the store (its rollback journal too, when it looks for a hot one).
const char* const kOpenedNames[] = {"", "-wal", "-shm", "-journal"};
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

// Conditions that pass (another process's lock, a read-only or full disk, I/O, memory): the file is kept.
// Anything else SQLite reports (not a database, corrupt, a header it does not support, a table not ours)
// means the file is not a store it can use.
bool passing(int code) {
  switch (code) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_READONLY:
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_NOMEM:
    case SQLITE_PERM:
    case SQLITE_PROTOCOL:
    case SQLITE_INTERRUPT:
    case SQLITE_NOLFS:
      return true;
    default:
      return false;
  }
}

bool writable(const std::string& path) { return ::access(path.c_str(), W_OK) == 0; }

bool exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// There, but neither a regular file nor a folder (a FIFO, a socket, a device): opening or reading it could
// block for ever. A folder fails to open at once and is left to SQLite.
bool notAFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
}

std::string folderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

bool syncPath(const std::string& path, int flags) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

// Makes the names in a folder durable (a new link, a rename).
void syncFolder(const std::string& path) { syncPath(folderOf(path), O_RDONLY | O_DIRECTORY); }

bool readAll(const std::string& path, std::string* out) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  char buffer[16384];
  ssize_t n;
  while ((n = ::read(fd, buffer, sizeof buffer)) > 0) out->append(buffer, static_cast<size_t>(n));
  ::close(fd);
  return n == 0;
}

// For a folder without hard links: a durable copy under a name that did not exist.
bool copyFile(const std::string& from, const std::string& to) {
  std::string bytes;
  if (!readAll(from, &bytes)) return false;
  const int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  if (!ok) ::unlink(to.c_str());
  return ok;
}

// A second name for a file (a hard link, else a copy); nothing to do when there is no such file or the name
// is taken already (by the same file, kept at an earlier launch).
bool secondName(const std::string& from, const std::string& to) {
  if (!exists(from) || exists(to)) return true;
  return ::link(from.c_str(), to.c_str()) == 0 || copyFile(from, to);
}

// The same file under two names, or two files with the same bytes.
bool sameFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0 || !S_ISREG(sa.st_mode) ||
      !S_ISREG(sb.st_mode))
    return false;
  if (sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino) return true;
  if (sa.st_size != sb.st_size) return false;
  std::string ta, tb;
  return readAll(a, &ta) && readAll(b, &tb) && ta == tb;
}

std::string asideName(const std::string& path, int n) { return path + ".broken-" + std::to_string(n); }

void removeStore(const std::string& path) {
  for (const char* suffix : kOpenedNames) ::unlink((path + suffix).c_str());
}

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

// Upserts every row through `upsert`; false at the first that fails.
bool writeRows(sqlite3_stmt* upsert, const Values& rows) {
  int rc = SQLITE_DONE;
  for (auto it = rows.begin(); it != rows.end() && rc == SQLITE_DONE; ++it) {
    const std::string& key = it->first;
    sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(upsert, 2, it->second.type.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(upsert, 3, it->second.text.data(), static_cast<int>(it->second.text.size()),
                      SQLITE_TRANSIENT);
    rc = sqlite3_step(upsert);
    sqlite3_reset(upsert);
    sqlite3_clear_bindings(upsert);
  }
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
  bool ready = false;  // db has read the file and takes writes (not while another process locks it at launch)
  std::string error;   // text of the last SQLite failure
  int errorCode = SQLITE_OK;
  int extendedCode = SQLITE_OK;

  void closeDb() {
    if (upsert) sqlite3_finalize(upsert);
    if (db) sqlite3_close_v2(db);
    upsert = nullptr;
    db = nullptr;
    ready = false;
  }

  bool fail() {
    error = db ? sqlite3_errmsg(db) : "out of memory";
    extendedCode = db ? sqlite3_extended_errcode(db) : SQLITE_NOMEM;
    errorCode = extendedCode & 0xff;
    return false;
  }

  // A damaged index is rebuilt from the table; anything else damaged fails as corrupt. A check that cannot
  // run (I/O, locks) fails with its own error.
  bool checked(std::vector<std::string>* notes) {
    int code = SQLITE_ROW;
    const std::string first = firstRow(db, "PRAGMA integrity_check;", &code);
    if (code != SQLITE_ROW) {
      error = first;
      errorCode = extendedCode = code;
      return false;
    }
    if (first == "ok") return true;
    if (sqlite3_exec(db, "REINDEX kv;", nullptr, nullptr, nullptr) == SQLITE_OK &&
        firstRow(db, "PRAGMA integrity_check;", &code) == "ok") {
      notes->push_back("store: " + file + " had a damaged index (" + first + "); rebuilt it from the keys");
      return true;
    }
    error = "damaged: " + first;
    errorCode = extendedCode = SQLITE_CORRUPT;
    return false;
  }

  bool tryOpen(const std::string& path, std::vector<std::string>* notes) {
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    file = path;
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) return fail();
    sqlite3_busy_timeout(db, kOpenWaitMs);
    if (!load(notes)) return false;
    sqlite3_busy_timeout(db, kWriteWaitMs);
    return true;
  }

  // Schema, check and keys of the open connection: the file's keys take the place of those in memory, with
  // the writes held since on top.
  bool load(std::vector<std::string>* notes) {
    if (sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK) return fail();
    if (!checked(notes)) return false;
    // A read-only file, or a header whose write version SQLite does not know: it reads, but takes no write.
    if (sqlite3_db_readonly(db, "main") == 1) {
      error = "it opens read-only";
      errorCode = extendedCode = SQLITE_READONLY;
      return false;
    }
    Values loaded;
    if (!readRows(db, &loaded) || sqlite3_prepare_v2(db, kUpsert, -1, &upsert, nullptr) != SQLITE_OK)
      return fail();
    for (const auto& [key, value] : held) loaded[key] = value;
    values.swap(loaded);
    ready = true;
    return true;
  }

  // Read-only is a passing condition only when the file or its folder is: on a file and folder we may write,
  // it comes from the header (a write version from the future).
  bool damaged(const std::string& path) const {
    if (!passing(errorCode)) return true;
    return extendedCode == SQLITE_READONLY && writable(path) && writable(folderOf(path));
  }

  // The aside name that is still the store itself: a recovery that was cut short (a kill) before the fresh
  // store took its place. "" when there is none.
  static std::string cutShort(const std::string& path) {
    for (int n = 1; n < kMaxAside && exists(asideName(path, n)); ++n)
      if (sameFile(path, asideName(path, n))) return asideName(path, n);
    return std::string();
  }

  // Gives the damaged file (and its WAL) its aside name: the first free one, or the one a recovery cut short
  // gave it. "" when that fails.
  static std::string keepAside(const std::string& path, std::string aside) {
    for (int n = 1; aside.empty() && n < kMaxAside; ++n)
      if (!exists(asideName(path, n))) aside = asideName(path, n);
    if (aside.empty() || !secondName(path, aside) || !secondName(path + "-wal", aside + "-wal"))
      return std::string();
    syncFolder(path);
    return aside;
  }

  // A complete store of `keys` at `fresh`, closed (its WAL folded into it) and written through.
  bool buildFresh(const std::string& fresh, const Values& keys) {
    removeStore(fresh);
    sqlite3* out = nullptr;
    sqlite3_stmt* stmt = nullptr;
    bool ok = sqlite3_open_v2(fresh.c_str(), &out, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) ==
                  SQLITE_OK &&
              sqlite3_exec(out, kSchema, nullptr, nullptr, nullptr) == SQLITE_OK &&
              sqlite3_exec(out, "BEGIN;", nullptr, nullptr, nullptr) == SQLITE_OK &&
              sqlite3_prepare_v2(out, kUpsert, -1, &stmt, nullptr) == SQLITE_OK && writeRows(stmt, keys) &&
              sqlite3_exec(out, "COMMIT;", nullptr, nullptr, nullptr) == SQLITE_OK;
    error = out ? sqlite3_errmsg(out) : "out of memory";
    sqlite3_finalize(stmt);
    ok = sqlite3_close(out) == SQLITE_OK && ok && !exists(fresh + "-wal") && syncPath(fresh, O_RDONLY);
    if (!ok) removeStore(fresh);
    return ok;
  }

  // The fresh store takes the damaged one's name. Its WAL and shared memory go first: left beside the fresh
  // store, SQLite would replay them into it.
  bool swapIn(const std::string& fresh, const std::string& path) {
    for (const char* suffix : {"-wal", "-shm"}) {
      if (::unlink((path + suffix).c_str()) != 0 && errno != ENOENT) {
        error = path + suffix + ": " + std::strerror(errno);
        return false;
      }
    }
    if (std::rename(fresh.c_str(), path.c_str()) != 0) {
      error = std::strerror(errno);
      return false;
    }
    syncFolder(path);
    return true;
  }

  // A file SQLite cannot use is kept aside ("<file>.broken-<n>", at first a second name of the same file)
  // while a fresh store of its readable keys is made beside it; only that one, complete and durable, is
  // renamed over it. A kill at any moment leaves either the damaged file in place, which the next launch
  // recovers again from its aside name, or the fresh store.
  bool replaceDamaged(const std::string& path, const std::string& earlierAside,
                      std::vector<std::string>* notes) {
    closeDb();
    const std::string why = error, aside = keepAside(path, earlierAside);
    if (aside.empty()) {
      notes->push_back("store: " + path + " is damaged (" + why +
                       ") and cannot be moved aside; keys are kept in memory only");
      Values readable = readOnly(path);
      keep(&readable);
      return false;
    }
    Values readable = readOnly(aside);
    const std::string fresh = path + ".new";
    if (!buildFresh(fresh, readable) || !swapIn(fresh, path)) {
      notes->push_back("store: " + path + " is damaged (" + why +
                       ") and no fresh store can be made beside it (" + error +
                       "); kept it, and keys are kept in memory only");
      removeStore(fresh);
      keep(&readable);
      return false;
    }
    const std::string carried =
        readable.empty() ? "" : " with the " + std::to_string(readable.size()) + " keys that could be read";
    notes->push_back("store: " + path + " is damaged (" + why + "); moved it to " + aside +
                     " and started a fresh store" + carried);
    if (!tryOpen(path, notes)) {
      closeDb();
      notes->push_back("store: cannot open the fresh " + path + " (" + error +
                       "); keys are kept in memory only");
      keep(&readable);
      return false;
    }
    return true;
  }

  bool openIn(const std::string& dir, std::vector<std::string>* notes) {
    if (!makeDirectories(dir)) {
      notes->push_back("store: cannot create the data folder " + dir + "; keys are kept in memory only");
      return false;
    }
    const std::string path = dir + "/" + kFileName;
    for (const char* suffix : kOpenedNames) {
      if (!notAFile(path + suffix)) continue;
      notes->push_back("store: " + path + suffix +
                       " is not a regular file; left it alone, and keys are kept in memory only");
      return false;
    }
    const std::string earlierAside = cutShort(path);
    if (!earlierAside.empty()) {
      error = "its recovery was cut short";
      return replaceDamaged(path, earlierAside, notes);
    }
    const long long size = fileSize(path), walSize = fileSize(path + "-wal");
    if (tryOpen(path, notes)) {
      if (size >= 0 && size < kHeaderBytes && walSize <= 0)
        notes->push_back("store: " + path + " held " + std::to_string(size) +
                         " bytes and no keys; started a fresh store in it");
      return true;
    }
    if (damaged(path)) return replaceDamaged(path, "", notes);
    if (db && inUseElsewhere(errorCode)) return waitFor(path, notes);
    closeDb();
    notes->push_back("store: " + path + " cannot be opened for writing (" + error +
                     "); kept it, and keys are kept in memory only");
    Values readable = readOnly(path);
    keep(&readable);
    return false;
  }

  // Another process holds the file: its keys are read if they can be, and every write (and closing) tries
  // the file again, with the writes held meanwhile.
  bool waitFor(const std::string& path, std::vector<std::string>* notes) {
    notes->push_back("store: " + path + " is in use (" + error +
                     "); kept it, and keeps the keys in memory, trying the file again with each write");
    sqlite3_busy_timeout(db, kWriteWaitMs);
    holding = true;
    Values readable = readOnly(path);
    keep(&readable);
    return false;
  }

  // Keys read from a store that cannot be written take the place of those in memory; none read, none lost.
  void keep(Values* readable) {
    if (!readable->empty()) values.swap(*readable);
  }

  // Commits every held write in one transaction (reading the file first when another process held it
  // until now); "" when done (or memory-only), else the reason.
  std::string commitHeld(std::vector<std::string>* notes) {
    if (!db) {
      held.clear();
      return std::string();
    }
    if (held.empty()) return std::string();
    if (!ready && !load(notes)) {
      if (inUseElsewhere(errorCode)) return error;
      notes->push_back("store: " + file + " cannot be read now it is free (" + error +
                       "); kept it, and keys are kept in memory only");
      closeDb();
      held.clear();
      holding = false;
      return std::string();
    }
    if (sqlite3_exec(db, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr) != SQLITE_OK)
      return sqlite3_errmsg(db);
    if (writeRows(upsert, held) && sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr) == SQLITE_OK) {
      held.clear();
      if (StoreCommitted hook = committedHook.load()) hook();
      return std::string();
    }
    std::string why = sqlite3_errmsg(db);
    sqlite3_exec(db, "ROLLBACK;", nullptr, nullptr, nullptr);
    return why;
  }

  // Caches one write and commits it with any held before it; says when that changes whether writes are held.
  void put(const std::string& key, const char* type, const std::string& text,
           std::vector<std::string>* notes) {
    values[key] = {type, text};
    if (!db) return;
    held[key] = {type, text};
    const size_t count = held.size();
    const std::string failure = commitHeld(notes);
    if (!db || failure.empty() == !holding) return;
    holding = !failure.empty();
    if (holding)
      notes->push_back("store: cannot write to " + file + " now (" + failure +
                       "); keeping the keys in memory and trying again with each write");
    else
      notes->push_back("store: wrote the " + std::to_string(count) + " keys kept in memory to " + file);
  }

  // Gives held writes a last, longer chance before the connection goes.
  void shut(std::vector<std::string>* notes) {
    if (db && !held.empty()) {
      sqlite3_busy_timeout(db, kCloseWaitMs);
      const std::string failure = commitHeld(notes);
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

// The SQLite file as a back end of the store: Impl's logic, under Impl's lock.
class SqliteStore : public StoreBackend {
 public:
  bool open(const std::string& dataDir, std::vector<std::string>* notes) override {
    ignoreFileSizeSignal();
    std::lock_guard<std::mutex> lock(impl_.mutex);
    impl_.shut(notes);
    return impl_.openIn(dataDir.empty() ? std::string(".") : dataDir, notes);
  }
  void close(std::vector<std::string>* notes) override {
    std::lock_guard<std::mutex> lock(impl_.mutex);
    impl_.shut(notes);
  }
  bool find(const std::string& key, StoreValue* out) override {
    std::lock_guard<std::mutex> lock(impl_.mutex);
    const Value* v = impl_.find(key);
    if (v) *out = {v->type, v->text};
    return v != nullptr;
  }
  void put(const std::string& key, const std::string& type, const std::string& text,
           std::vector<std::string>* notes) override {
    std::lock_guard<std::mutex> lock(impl_.mutex);
    impl_.put(key, type.c_str(), text, notes);
  }
  void clear() override {
    std::lock_guard<std::mutex> lock(impl_.mutex);
    impl_.values.clear();
    impl_.held.clear();
    if (impl_.db) sqlite3_exec(impl_.db, "DELETE FROM kv;", nullptr, nullptr, nullptr);
  }
  ~SqliteStore() override { impl_.closeDb(); }

 private:
  Store::Impl impl_;
};

bool MemoryStore::find(const std::string& key, StoreValue* out) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = values_.find(key);
  if (it != values_.end()) *out = it->second;
  return it != values_.end();
}

void MemoryStore::put(const std::string& key, const std::string& type, const std::string& text,
                      std::vector<std::string>*) {
  std::lock_guard<std::mutex> lock(mutex_);
  values_[key] = {type, text};
}

void MemoryStore::clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  values_.clear();
}

struct Store::Backends {
  Seam<StoreBackend> seam{[]() -> std::unique_ptr<StoreBackend> { return std::make_unique<SqliteStore>(); }};
};

Store::Store() : backends_(new Backends) {}
Store::~Store() = default;

Store& Store::instance() {
  static Store* store = new Store;  // never destroyed: other threads may still write while the process exits
  return *store;
}

void Store::setBackend(std::unique_ptr<StoreBackend> backend) { backends_->seam.set(std::move(backend)); }

std::shared_ptr<StoreBackend> Store::backend() { return backends_->seam.get(); }

bool Store::open(const std::string& dataDir) {
  std::vector<std::string> notes;
  const bool ok = backend()->open(dataDir, &notes);
  logAll(notes);
  return ok;
}

void Store::close() {
  std::vector<std::string> notes;
  backend()->close(&notes);
  logAll(notes);
}

bool Store::getBool(const std::string& key, bool defaultValue) {
  StoreValue v;
  return backend()->find(key, &v) ? asBool({v.type, v.text}, defaultValue) : defaultValue;
}

int Store::getInt(const std::string& key, int defaultValue) {
  StoreValue v;
  return backend()->find(key, &v) ? asInt({v.type, v.text}, defaultValue) : defaultValue;
}

std::string Store::getString(const std::string& key, const std::string& defaultValue) {
  StoreValue v;
  return backend()->find(key, &v) ? v.text : defaultValue;
}

void Store::write(const std::string& key, const char* type, const std::string& text) {
  std::vector<std::string> notes;
  backend()->put(key, type, text, &notes);
  logAll(notes);
  announce(key, type, text);
}

void Store::setBool(const std::string& key, bool value) { write(key, "bool", value ? "true" : "false"); }
void Store::setInt(const std::string& key, int value) { write(key, "int", std::to_string(value)); }
void Store::setString(const std::string& key, const std::string& value) { write(key, "string", value); }

bool Store::has(const std::string& key) {
  StoreValue v;
  return backend()->find(key, &v);
}

std::string Store::typeOf(const std::string& key) {
  StoreValue v;
  return backend()->find(key, &v) ? v.type : std::string();
}

void Store::clearForTests() { backend()->clear(); }

void setStoreCommitted(StoreCommitted hook) { committedHook.store(hook); }

}  // namespace eng
