// The promotion service: where it is, what its JSON reply says, and one request to it.
//
// The service tells the main menu's overlay which of the maker's other apps to promote. Its addresses are
// settings with empty defaults (docs/promotion.md); with an empty address no request can succeed and the
// overlay keeps its default look.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace promo {

// The names of the two addresses among the settings the host gives (engine/services/settings.h).
constexpr const char* kPromotionUrlSetting = "promotionUrl";
constexpr const char* kPromotionExitUrlSetting = "promotionExitUrl";

// The two addresses, read once from the settings. Tests may replace them.
struct Addresses {
  std::string promotion;
  std::string exitPromotion;
};
Addresses& addresses();

// An Android application id: at least two segments separated by dots, each a letter followed by letters,
// digits or underscores ("com.pebblewick.farmday"). Only such ids go into a store link.
bool isValidAppId(const std::string& id);

// What a reply gave us. Ids that are missing or not application ids are left empty (and named in problems).
struct Reply {
  std::string promotedApp;    // the promotion panel
  std::string newApp;         // the new-apps strip
  std::string exitPromoApp;   // the exit dialog's large promotion
  std::string exitThumbA[2];  // the exit dialog's first thumbnail, one id per sheet row
  std::string exitThumbB[2];  // the second thumbnail
  bool hasUseCase = false, hasLoad = false, hasShow = false;
  int useCase = 0, load = 0, show = 0;
  std::vector<std::string> problems;  // one readable line per thing that was ignored
  bool any() const;                   // at least one usable id
};

// Pure: parses one reply body (any bytes). Never fails; what it cannot use is listed in problems.
Reply parseReply(const char* data, size_t size);

// "market://details?id=" + id.
std::string storeLink(const std::string& id);

// One GET to `url`, tagged "Get Response", connect time-out 4 s. `onReply` runs on the main thread in a later
// frame with the parsed reply, only when the service answered 200 with something usable; every other outcome
// is logged as one line and dropped. `onFailure` (optional) runs instead in those cases.
void request(const std::string& url, std::function<void(const Reply&)> onReply,
             std::function<void()> onFailure = nullptr);

}  // namespace promo
