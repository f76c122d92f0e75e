// The message bridge to the Java part of the app.
#pragma once

#include <jansson.h>

#include "engine/core/objects.h"

// Sends one message {"calling_method_name": name[, "calling_method_params": params]} to the Java part.
void SendMessageWithParams(const char* name, eng::Object* params);

// {"bundleid": value}, the one parameter shape the game sends.
eng::DictionaryObject* bundleParams(const char* value);

class NDKHelper {
 public:
  static void HandleMessage(json_t* nameValue, json_t* paramsValue);
  static json_t* GetJsonFromObject(eng::Object* object);
};

// The native entry's work, without JNI: parses one incoming message text of `length` bytes and handles it.
void handleIncomingMessage(const char* text, size_t length);

// What the game makes of the Java part's two replies, given the decimal value of their "bundleid": a rewarded
// video's number ("returnFromUnity", after its log line) and the banner's height in pixels
// ("returnFromBanner"). The bridge only reads the messages; the game registers the handlers at start-up.
using ReplyHandler = void (*)(int);
void setReplyHandlers(ReplyHandler rewardedVideo, ReplyHandler bannerHeight);
