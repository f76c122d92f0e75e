// The phone's back end of the store: the application's shared preferences, which the Java part reads and
// writes too, reached through the Java helper. Nothing is cached here: every read asks the Java part, so a
// key the Java part wrote is seen at the next read. The Java class named gives three static methods:
//
//   String storeRead(String key)                       null when absent, else "TYPE:TEXT" ("bool:true",
//                                                      "int:150", "string:NULL"), TYPE as the key was written
//   void storeWrite(String key, String type, String text)  putBoolean / putInt / putString, then apply()
//   void storeClear()                                  every key (tests)
//
// Java keeps the value typed, so the Java part reads "video10Viewed" as the boolean the library wrote.
#pragma once

#include <string>

#include "engine/services/store.h"

namespace eng {

class PreferencesStore : public StoreBackend {
 public:
  explicit PreferencesStore(std::string javaClass) : class_(std::move(javaClass)) {}
  bool open(const std::string&, std::vector<std::string>*) override { return true; }
  void close(std::vector<std::string>*) override {}
  bool find(const std::string& key, StoreValue* out) override;
  void put(const std::string& key, const std::string& type, const std::string& text,
           std::vector<std::string>* notes) override;
  void clear() override;

  static constexpr const char* kRead = "storeRead";
  static constexpr const char* kReadSignature = "(Ljava/lang/String;)Ljava/lang/String;";
  static constexpr const char* kWrite = "storeWrite";
  static constexpr const char* kWriteSignature = "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";
  static constexpr const char* kClear = "storeClear";
  static constexpr const char* kClearSignature = "()V";

 private:
  std::string class_;
};

}  // namespace eng
