/*
 * Writes what the Java part reports into the store, so other code learns of it by reading keys.
 * Nothing reaches these handlers until registerJavaReplies has run.
 */
#include "base/JavaReplies.h"

#include <string>

#include "base/keys.h"
#include "base/loadBanner.h"
#include "bridge/Messages.h"
#include "bridge/NDKHelper.h"
#include "engine/core/log.h"
#include "engine/services/store.h"

namespace {
constexpr int kRewardedAdLoaded = 0;
constexpr int kRewardedAdGone = 5;

void onRewardedVideo(int n) {
  if (n == kRewardedAdLoaded) {
    eng::store().setBool(keys::unityAdLoaded, true);
  } else if (n == kRewardedAdGone) {
    eng::store().setBool(keys::unityAdLoaded, false);
  } else {
    // Only listed numbers count: 21 sets "video21Viewed", 14 sets nothing.
    for (int video : keys::rewardedVideoNumbers) {
      if (video != n) continue;
      eng::store().setBool(keys::videoViewedPrefix + std::to_string(n) + keys::videoViewedSuffix, true);
    }
  }
}

void onBannerHeight(int pixels) {
  eng::store().setInt(keys::adData, pixels);
  eng::store().setBool(keys::scaleY, true);
  // Reads the adData written above; the result is dropped, so only its log lines matter here.
  bannerSqueezeFactor();
  SendMessageWithParams(msg::hideAd, nullptr);
  eng::log("breaked here");
}
}  // namespace

void registerJavaReplies() { setReplyHandlers(onRewardedVideo, onBannerHeight); }
