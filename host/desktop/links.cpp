#include "host/desktop/links.h"

#include <cctype>
#include <cstdio>

namespace host {
namespace {

constexpr const char* kStoreScheme = "market://";
struct StorePage {
  const char* link;  // after the scheme, up to the value
  const char* page;
  bool appId;  // the value is an app id (letters, digits, '_' and '.'); else words to search for
};
constexpr StorePage kStorePages[] = {
    {"details?id=", "https://play.google.com/store/apps/details?id=", true},
    {"search?q=", "https://play.google.com/store/search?q=", false},
};

bool startsWith(const std::string& s, const std::string& start) {
  return s.compare(0, start.size(), start) == 0;
}

bool isAppId(const std::string& id) {
  if (id.empty()) return false;
  for (unsigned char c : id)
    if (!std::isalnum(c) && c != '_' && c != '.') return false;
  return true;
}

// Words as a query value: what is not a letter, a digit or one of "-._~:" is written %XX.
std::string queryValue(const std::string& words) {
  std::string out;
  for (unsigned char c : words) {
    if (std::isalnum(c) || std::string("-._~:").find(static_cast<char>(c)) != std::string::npos) {
      out += static_cast<char>(c);
    } else {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", c);
      out += escaped;
    }
  }
  return out;
}

}  // namespace

std::string storeWebPage(const std::string& url) {
  if (!startsWith(url, kStoreScheme)) return "";
  const std::string rest = url.substr(std::char_traits<char>::length(kStoreScheme));
  for (const StorePage& page : kStorePages) {
    if (!startsWith(rest, page.link)) continue;
    const std::string value = rest.substr(std::char_traits<char>::length(page.link));
    if (page.appId) return isAppId(value) ? page.page + value : "";
    return value.empty() ? "" : page.page + queryValue(value);
  }
  return "";
}

LinkHandling handleLink(const std::string& url, bool openLinks) {
  if (!startsWith(url, kStoreScheme)) return {openLinks ? url : "", ""};
  if (!openLinks) return {"", kStoreOnAPhone};
  const std::string page = storeWebPage(url);
  return {page, page.empty() ? kStoreOnAPhone : kStoreInTheBrowser};
}

}  // namespace host
