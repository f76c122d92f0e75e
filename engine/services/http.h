// HTTP GET on a worker thread (libcurl); the response is delivered on the main thread in a later frame.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace eng {

struct HttpResponse {
  bool succeeded = false;  // transport worked and a status line came back
  long status = 0;
  std::string body;
  std::string error;
  std::string tag;
};

constexpr size_t kMaxHttpBodyBytes = 32u << 20;

// An empty url fails at once (still delivered in a later frame). Observed (Ev::Http). Besides the connect
// time-out every request has an overall time limit (httpTimeLimit); one that runs out fails like any other.
// A reply body longer than maxBodyBytes fails too: reading stops at the limit.
void httpGet(const std::string& url, const std::string& tag, float connectTimeoutSeconds,
             std::function<void(const HttpResponse&)> done, size_t maxBodyBytes = kMaxHttpBodyBytes);

// Seconds a request may take in all, from the start to the last byte. A setting: MARKETDAY_HTTP_TIME_LIMIT
// (read at the first request after start or after setHttpTimeLimit(0)) when it is a number of seconds up to
// kMaxHttpTimeLimit (a larger one is said and cut to it), else 10. Applies to requests started later.
constexpr float kDefaultHttpTimeLimit = 10.0f;
constexpr float kMaxHttpTimeLimit = 600.0f;
float httpTimeLimit();
void setHttpTimeLimit(float seconds);  // not a positive number: back to the setting

// Waits for requests still in flight (tests).
void httpWaitIdle();
// Gives up every request in flight without waiting for any (quitting): none of them delivers a response,
// their transfers are cut at their next progress check and their threads end on their own.
void httpAbandon();

}  // namespace eng
