// Message names of the bridge, letter for letter.
#pragma once

namespace msg {
constexpr const char* javaClass = "co/pebblewick/marketday/AndroidNDKHelper";
constexpr const char* javaMethod = "RecieveCppMessage";
constexpr const char* javaSignature = "(Ljava/lang/String;)V";

constexpr const char* loadAdMobBanner = "loadAdMobBanner";
constexpr const char* loadAdMobInterstitial = "loadAdMobInterstitial";
constexpr const char* requestAdMobInterstitial = "requestAdMobInterstitial";
constexpr const char* showAd = "showAd";
constexpr const char* hideAd = "hideAd";
constexpr const char* callUnityAd10 = "callUnityAd10";
constexpr const char* savePhoto = "savePhoto";
constexpr const char* returnFromUnity = "returnFromUnity";
constexpr const char* returnFromBanner = "returnFromBanner";
constexpr const char* loadADMob = "loadADMob";  // the bundleid of the banner and interstitial requests
}  // namespace msg
