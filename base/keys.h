// Every stored key of the game, letter for letter (some are misspelt on purpose: the Java part reads and
// writes the same keys). No key literal appears anywhere else in the code.
#pragma once

namespace keys {

// Scene base, bridge and front screens.
constexpr const char* touchState = "touchState";
constexpr const char* soundState = "soundState";
constexpr const char* effectState = "effectState";
constexpr const char* scaleY = "scaleY";
constexpr const char* adData = "adData";
constexpr const char* bannerAllowed = "bannerAllowed";
constexpr const char* isAdLoaded = "isAdLoaded";
constexpr const char* unityAdLoaded = "unityAdLoaded";
constexpr const char* unityAdHaveSceen = "unityAdHaveSceen";
constexpr const char* firstStart = "firstStart";
constexpr const char* useCase = "useCase";
constexpr const char* load = "load";
constexpr const char* show = "show";
constexpr const char* firstLoad = "firstLoad";
constexpr const char* isOnMain = "isOnMain";
constexpr const char* isAdShowing = "isAdShowing";
constexpr const char* isOnLoading = "isOnLoading";
constexpr const char* enableCakeMaking = "enableCakeMaking";
constexpr const char* rulesMetaResponce = "rulesMetaResponce";
constexpr const char* rulesExitMetaResponce = "rulesExitMetaResponce";
constexpr const char* adImagePath = "adImagePath";
constexpr const char* newImagePath = "newImagePath";
constexpr const char* exitImagePath = "exitImagePath";
constexpr const char* laodingImages = "laodingImages";
constexpr const char* downloadAdImageComplete = "downloadAdImageComplete";
constexpr const char* downloadThumbImageComplete = "downloadThumbImageComplete";
constexpr const char* downloadExitImageComplete = "downloadExitImageComplete";

// Rewarded videos: "video" + n + "Viewed" for these n.
constexpr int rewardedVideoNumbers[] = {10, 11, 12, 13, 20, 21, 22, 23, 30, 31, 32, 33};
constexpr const char* video10Viewed = "video10Viewed";
constexpr const char* videoViewedPrefix = "video";
constexpr const char* videoViewedSuffix = "Viewed";

// Activities.
constexpr const char* selecBoy1 = "selecBoy1";
constexpr const char* selecBoy2 = "selecBoy2";
constexpr const char* selecGirl1 = "selecGirl1";
constexpr const char* selecGirl2 = "selecGirl2";
constexpr const char* paymentRecived = "paymentRecived";

// The four character keys in the order every reader tests them.
constexpr const char* characterKeys[] = {selecBoy1, selecBoy2, selecGirl1, selecGirl2};

// The value the promotion strings hold when there is no promotion data.
constexpr const char* noData = "NULL";

}  // namespace keys
