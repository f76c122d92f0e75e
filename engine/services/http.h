// HTTP GET through the back end the host chose (libcurl on worker threads: engine/services/curl/curl_http.h);
// the response is delivered on the main thread in a later frame. The null back end fails every request.
#pragma once

#include <functional>
#include <memory>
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

// Seconds a request may take in all, from the start to the last byte. The setting settings::kHttpTimeLimit
// when it is a positive number (read at the first request), else 10. Applies to requests started later.
constexpr float kDefaultHttpTimeLimit = 10.0f;
float httpTimeLimit();
void setHttpTimeLimit(float seconds);  // not a positive number: back to the default

struct HttpRequest {
  std::string url, tag;
  float connectSeconds = 0;  // within bounds
  float limitSeconds = 0;    // within bounds
};

class HttpBackend {
 public:
  virtual ~HttpBackend() = default;
  // Starts one request (url not empty); `finished` is called once, on any thread, unless it is abandoned
  // first. Nothing is finished once abandon() has returned.
  virtual void start(const HttpRequest& request, std::function<void(HttpResponse)> finished) = 0;
  virtual void waitIdle() = 0;
  virtual void abandon() = 0;
};

// Fails every request at once: "no network".
class NullHttp : public HttpBackend {
 public:
  void start(const HttpRequest& request, std::function<void(HttpResponse)> finished) override;
  void waitIdle() override {}
  void abandon() override {}
};

void setHttpBackend(std::unique_ptr<HttpBackend> backend);  // nullptr: the null back end

// Waits for requests still in flight (tests).
void httpWaitIdle();
// Gives up every request in flight without waiting for any (quitting): none of them delivers a response,
// their transfers are cut at their next progress check and their threads end on their own.
void httpAbandon();

}  // namespace eng
