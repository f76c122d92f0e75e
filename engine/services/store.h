// The persistent key-value store (bool, int, string), kept in SQLite in the data folder (table
// kv(key, type, value), values as text). Every write is committed before it returns (a killed process or a
// power loss loses nothing already written); reads come from memory. Safe to use from several threads at
// once. A store file SQLite calls damaged is moved aside ("<file>.broken-<n>") with one log line and a fresh
// store is started with the keys that could still be read; a damaged index is rebuilt in place. A file that
// cannot be opened for writing for any other reason (in use, read-only, full disk, I/O) is kept, its keys are
// read if they can be, and the session runs on memory. A write that cannot be committed (another process
// holds the write lock: it waits a few milliseconds at most; a full disk) is kept in memory, logged once, and
// tried again with each later write and on close. Writes are observed (Ev::Store).
//
// Reading a key with another type than it was written with: a bool reads as int 1/0 and as string
// "true"/"false"; an int reads as bool "nonzero" and as its decimal text; a string reads as bool true for
// "true" or a nonzero number, false for "false" or 0, as int for a decimal number ("true"/"false" as 1/0);
// any other string reads as the default.
#pragma once

#include <memory>
#include <mutex>
#include <string>

namespace eng {

class Store {
 public:
  static Store& instance();
  // Opens (or creates) DIR/store.sqlite (DIR made with mkdir -p) and reads it in; keys held in memory
  // before are replaced by the file's. Before open() (and after close()) the store lives in memory only.
  // False when the keys stay in memory only.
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
  Store();
  ~Store();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

inline Store& store() { return Store::instance(); }

// Called on the committing thread right after each commit that wrote to the file: a host whose file system
// is a copy (the web page's IndexedDB) saves it then. nullptr: none (the default).
using StoreCommitted = void (*)();
void setStoreCommitted(StoreCommitted hook);

}  // namespace eng
