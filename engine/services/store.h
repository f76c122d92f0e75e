// The persistent key-value store (bool, int, string). Back ends: SQLite in the data folder (the default,
// below), the phone's shared preferences through the Java part (engine/services/prefs/prefs_store.h), and
// memory only (the null one).
//
// The SQLite back end keeps table kv(key, type, value), values as text. Every write is committed before it
// returns (a killed process or a power loss loses nothing already written); reads come from memory. Safe to
// use from several threads at once. A store file SQLite cannot use as ours (not a database, corrupt, a header
// version it does not read or write) is moved aside ("<file>.broken-<n>") with one log line and a fresh store
// is started with the keys that could still be read; the fresh store takes the file's place only once
// complete, so a kill during the recovery loses none of them. A damaged index is rebuilt in place. A file
// kept out by a passing condition (read-only, full disk, I/O) is kept, its keys are read if they can be, and
// the session runs on memory; so does one that is no regular file (a FIFO, a device), which is never opened.
// A write that cannot be committed (another process holds the lock, at launch or later: it waits a few
// milliseconds at most; a full disk) is kept in memory, logged once, and tried again with each later write
// and on close. Writes are observed (Ev::Store).
//
// Reading a key with another type than it was written with: a bool reads as int 1/0 and as string
// "true"/"false"; an int reads as bool "nonzero" and as its decimal text; a string reads as bool true for
// "true" or a nonzero number, false for "false" or 0, as int for a decimal number ("true"/"false" as 1/0);
// any other string reads as the default.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace eng {

struct StoreValue {
  std::string type;  // "bool" | "int" | "string"
  std::string text;  // "true"/"false", decimal, or the string itself
};

// Each call is thread-safe. Lines to log are handed back (notes), to be logged once no lock is held.
class StoreBackend {
 public:
  virtual ~StoreBackend() = default;
  virtual bool open(const std::string& dataDir, std::vector<std::string>* notes) = 0;  // false: memory only
  virtual void close(std::vector<std::string>* notes) = 0;
  virtual bool find(const std::string& key, StoreValue* out) = 0;
  virtual void put(const std::string& key, const std::string& type, const std::string& text,
                   std::vector<std::string>* notes) = 0;
  virtual void clear() = 0;
};

// Memory only: nothing outlives the process.
class MemoryStore : public StoreBackend {
 public:
  bool open(const std::string&, std::vector<std::string>*) override { return false; }
  void close(std::vector<std::string>*) override {}
  bool find(const std::string& key, StoreValue* out) override;
  void put(const std::string& key, const std::string& type, const std::string& text,
           std::vector<std::string>* notes) override;
  void clear() override;

 private:
  std::mutex mutex_;
  std::map<std::string, StoreValue> values_;
};

class Store {
 public:
  static Store& instance();
  // The keys held so far stay with the old back end. nullptr: a fresh SQLite back end (the default).
  void setBackend(std::unique_ptr<StoreBackend> backend);
  // Opens (or creates) DIR/store.sqlite (DIR made with mkdir -p) and reads it in; keys held in memory
  // before are replaced by the file's. Before open() (and after close()) the store lives in memory only.
  // False when the keys stay in memory (for now, when another process holds the file).
  bool open(const std::string& dataDir);
  void close();  // keeps the keys read so far, in memory

  bool getBool(const std::string& key, bool defaultValue);
  int getInt(const std::string& key, int defaultValue);
  std::string getString(const std::string& key, const std::string& defaultValue);
  void setBool(const std::string& key, bool value);
  void setInt(const std::string& key, int value);
  void setString(const std::string& key, const std::string& value);
  bool has(const std::string& key);
  // Type a key was last written with ("bool", "int", "string"), or "" when absent.
  std::string typeOf(const std::string& key);
  void clearForTests();  // drops every key, in memory and in the file

 private:
  void write(const std::string& key, const char* type, const std::string& text);
  std::shared_ptr<StoreBackend> backend();
  Store();
  ~Store();
  struct Impl;
  friend class SqliteStore;
  struct Backends;
  std::unique_ptr<Backends> backends_;
};

inline Store& store() { return Store::instance(); }

// Called on the committing thread right after each commit that wrote to the file: a host whose file system
// is a copy (the web page's IndexedDB) saves it then. nullptr: none (the default).
using StoreCommitted = void (*)();
void setStoreCommitted(StoreCommitted hook);

}  // namespace eng
