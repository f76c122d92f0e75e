/*
 * Turns each store operation into one static Java call on the named class, with the type and value
 * passed as strings; find() parses the answer back into a typed value.
 */
#include "engine/services/prefs/prefs_store.h"

#include <optional>

#include "engine/services/java.h"

namespace eng {

// An answer that is not "TYPE:TEXT" of a known type reads as absent.
bool PreferencesStore::find(const std::string& key, StoreValue* out) {
  std::optional<std::string> answer;
  if (!callStaticStringMethod(class_, kRead, kReadSignature, {key}, &answer) || !answer) return false;
  // The first colon ends the type, so the text may hold more: "string:a:b" gives type "string" and
  // text "a:b".
  const size_t colon = answer->find(':');
  if (colon == std::string::npos) return false;
  const std::string type = answer->substr(0, colon);
  if (type != "bool" && type != "int" && type != "string") return false;
  *out = {type, answer->substr(colon + 1)};
  return true;
}

void PreferencesStore::put(const std::string& key, const std::string& type, const std::string& text,
                           std::vector<std::string>* notes) {
  if (!callStaticStringMethod(class_, kWrite, kWriteSignature, {key, type, text}, nullptr))
    notes->push_back("store: the Java part did not take " + key + "; it is not kept");
}

void PreferencesStore::clear() { callStaticStringMethod(class_, kClear, kClearSignature, {}, nullptr); }

}  // namespace eng
