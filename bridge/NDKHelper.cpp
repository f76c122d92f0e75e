/*
 * Turns engine dictionaries, arrays and strings into JSON messages for the Java part, and turns
 * its replies into calls to two registered handlers. Going out, SendMessageWithParams wraps a name
 * and optional parameters in one object and passes the text to a static Java method. Coming in,
 * handleIncomingMessage parses the text, HandleMessage chooses by name, and the number under
 * "bundleid" goes to a handler. The handlers sit in atomics shared between threads, and a reply
 * that arrives before setReplyHandlers is logged and dropped.
 */
#include "bridge/NDKHelper.h"

#include <atomic>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bridge/Messages.h"
#include "engine/core/log.h"
#include "engine/core/observe.h"
#include "engine/services/java.h"

namespace {
constexpr const char* kNameKey = "calling_method_name";
constexpr const char* kParamsKey = "calling_method_params";
constexpr const char* kBundleKey = "bundleid";

// Decimal text as the Java part sends it: optional blanks and sign, digits up to the first non-digit;
// no digits reads 0, and a number beyond int saturates instead of overflowing.
int readDecimal(const char* text) {
  while (std::isspace(static_cast<unsigned char>(*text))) ++text;
  bool negative = *text == '-';
  if (*text == '-' || *text == '+') ++text;
  long long value = 0;
  for (; std::isdigit(static_cast<unsigned char>(*text)); ++text) {
    value = value * 10 + (*text - '0');
    // Tested after each digit, so the long long itself can't overflow. "-2147483648" also leaves
    // here, with INT_MIN, which is its exact value.
    if (value > INT_MAX) return negative ? INT_MIN : INT_MAX;
  }
  return static_cast<int>(negative ? -value : value);
}

// The result is borrowed from params and lasts only as long as that JSON does; null means no
// object, no such key or a value that isn't a string.
const char* bundleText(json_t* params) {
  json_t* bundle = json_is_object(params) ? json_object_get(params, kBundleKey) : nullptr;
  return json_is_string(bundle) ? json_string_value(bundle) : nullptr;
}

// Set once at start-up, read on whichever thread the Java part calls from.
std::atomic<ReplyHandler> gRewardedVideo{nullptr};
std::atomic<ReplyHandler> gBannerHeight{nullptr};

void handOver(const std::atomic<ReplyHandler>& handler, const char* name, int n) {
  // One load serves both the test and the call, so a handler replaced meanwhile can't turn null in
  // between.
  if (ReplyHandler h = handler.load()) {
    h(n);
  } else {
    eng::log("bridge: nothing handles %s yet: dropped", name);
  }
}
}  // namespace

eng::DictionaryObject* bundleParams(const char* value) {
  eng::DictionaryObject* params = eng::DictionaryObject::create();
  params->set(kBundleKey, eng::StringObject::create(value));
  return params;
}

// Recursive; the caller owns the returned reference. A null object or one of another type gives
// null, and the containers leave such entries out.
json_t* NDKHelper::GetJsonFromObject(eng::Object* object) {
  if (auto* dict = dynamic_cast<eng::DictionaryObject*>(object)) {
    json_t* out = json_object();
    for (const auto& [key, value] : dict->items()) {
      // The _new call takes over the reference, so converted needs no decref.
      if (json_t* converted = GetJsonFromObject(value)) json_object_set_new(out, key.c_str(), converted);
    }
    return out;
  }
  if (auto* array = dynamic_cast<eng::ArrayObject*>(object)) {
    json_t* out = json_array();
    for (eng::Object* item : array->items()) {
      if (json_t* converted = GetJsonFromObject(item)) json_array_append_new(out, converted);
    }
    return out;
  }
  if (auto* text = dynamic_cast<eng::StringObject*>(object)) return json_string(text->value().c_str());
  return nullptr;
}

void SendMessageWithParams(const char* name, eng::Object* params) {
  if (!name || !*name) return;
  json_t* message = json_object();
  json_object_set_new(message, kNameKey, json_string(name));
  if (params) {
    if (json_t* converted = NDKHelper::GetJsonFromObject(params))
      json_object_set_new(message, kParamsKey, converted);
  }
  // Escaping to pure ASCII keeps the text identical in standard UTF-8 and in JNI's modified form.
  if (char* text = json_dumps(message, JSON_COMPACT | JSON_ENSURE_ASCII)) {
    if (eng::callStaticVoidMethod(msg::javaClass, msg::javaMethod, msg::javaSignature, text)) {
      // Recorded only when the back end reports that the call reached Java.
      eng::emit({eng::Ev::Send, text});
    }
    free(text);
  }
  json_decref(message);
}

void NDKHelper::HandleMessage(json_t* nameValue, json_t* paramsValue) {
  if (!json_is_string(nameValue)) return;
  const char* name = json_string_value(nameValue);
  if (std::strcmp(name, msg::returnFromUnity) == 0) {
    const char* bundle = bundleText(paramsValue);
    if (!bundle) return;
    int n = readDecimal(bundle);
    eng::log("returnFromUnity %d", n);
    handOver(gRewardedVideo, name, n);
    return;
  }
  eng::log("in helper");
  if (std::strcmp(name, msg::returnFromBanner) != 0) return;
  if (const char* bundle = bundleText(paramsValue)) handOver(gBannerHeight, name, readDecimal(bundle));
}

void setReplyHandlers(ReplyHandler rewardedVideo, ReplyHandler bannerHeight) {
  gRewardedVideo = rewardedVideo;
  gBannerHeight = bannerHeight;
}

void handleIncomingMessage(const char* text, size_t length) {
  // Emitted before parsing, so malformed messages are recorded too.
  eng::emit({eng::Ev::Recv, std::string(text, length)});
  json_error_t error;
  json_t* root = json_loadb(text, length, 0, &error);
  if (!root) {
    eng::errorPrint("error: on line %d: %s\n", error.line, error.text);
    return;
  }
  if (json_is_object(root)) {
    NDKHelper::HandleMessage(json_object_get(root, kNameKey), json_object_get(root, kParamsKey));
  }
  // Name and parameters are borrowed from root, so it is released only after the handler has
  // returned.
  json_decref(root);
}
