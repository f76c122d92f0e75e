// The links the game opens are store pages ("market://", the phone's store app), which a desktop has no app
// for: the window says so in a short note, or with --open-links opens the store's web page in the browser.
#pragma once

#include <string>

namespace host {

constexpr const char* kStoreOnAPhone = "The store opens on a phone";
constexpr const char* kStoreInTheBrowser = "The store opens in the browser";

// The store's web page for a store link ("market://details?id=APP", "market://search?q=WORDS"), "" for
// anything else (an app id that is not one, another kind of store link, another scheme).
std::string storeWebPage(const std::string& url);

struct LinkHandling {
  std::string open;  // what to hand to the browser, "" for nothing
  std::string note;  // what the window says, "" for nothing
};
LinkHandling handleLink(const std::string& url, bool openLinks);

}  // namespace host
