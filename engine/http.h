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

// An empty url fails at once (still delivered in a later frame). Observed (Ev::Http).
void httpGet(const std::string& url, const std::string& tag, float connectTimeoutSeconds,
             std::function<void(const HttpResponse&)> done);
// Waits for requests still in flight (tests and shutdown).
void httpWaitIdle();

}  // namespace eng
