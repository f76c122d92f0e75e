// HTTP GET on a worker thread (libcurl); the response is delivered on the main thread in a later frame.
#pragma once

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

// An empty url fails at once (still delivered in a later frame). Observed (Ev::Http). Besides the connect
// time-out every request has an overall time limit (httpTimeLimit); one that runs out fails like any other.
void httpGet(const std::string& url, const std::string& tag, float connectTimeoutSeconds,
             std::function<void(const HttpResponse&)> done);

// Seconds a request may take in all, from the start to the last byte. A setting: MARKETDAY_HTTP_TIME_LIMIT
// when it is a positive number (read at the first request), else 10. Applies to requests started later.
constexpr float kDefaultHttpTimeLimit = 10.0f;
float httpTimeLimit();
void setHttpTimeLimit(float seconds);  // not a positive number: back to the default

// Waits for requests still in flight (tests).
void httpWaitIdle();
// Gives up every request in flight without waiting for any (quitting): none of them delivers a response,
// their transfers are cut at their next progress check and their threads end on their own.
void httpAbandon();

}  // namespace eng
