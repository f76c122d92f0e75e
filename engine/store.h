// The persistent key-value store (bool, int, string), kept in SQLite in the data folder.
// Every write is committed before it returns (a killed process loses nothing already written); reads come
// from memory. Safe to use from several threads at once. A store file that cannot be opened or is damaged is
// moved aside ("<file>.broken-<n>") with one log line and a fresh store is started. Writes are observed
// (Ev::Store).
#pragma once

#include <memory>
#include <mutex>
#include <string>

namespace eng {

class Store {
 public:
  static Store& instance();
  // Opens (or creates) DIR/store.sqlite; before open() the store lives in memory only.
  bool open(const std::string& dataDir);
  void close();

  bool getBool(const std::string& key, bool defaultValue);
  int getInt(const std::string& key, int defaultValue);
  std::string getString(const std::string& key, const std::string& defaultValue);
  void setBool(const std::string& key, bool value);
  void setInt(const std::string& key, int value);
  void setString(const std::string& key, const std::string& value);
  bool has(const std::string& key);
  // Type a key was last written with ("bool", "int", "string"), or "" when absent.
  std::string typeOf(const std::string& key);
  void clearForTests();

 private:
  Store();
  ~Store();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

inline Store& store() { return Store::instance(); }

}  // namespace eng
