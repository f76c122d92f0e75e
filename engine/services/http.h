// HTTP GET through the back end the host chose (libcurl on worker threads: engine/services/curl/curl_http.h);
// the response is delivered on the main thread in a later frame. The null back end fails every request.
#pragma once

#include <cstddef>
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

constexpr size_t kMaxHttpBodyBytes = 32u << 20;

// An empty url fails at once (still delivered in a later frame). Observed (Ev::Http). Besides the connect
// time-out every request has an overall time limit (httpTimeLimit); one that runs out fails like any other.
// A reply body longer than maxBodyBytes fails too: reading stops at the limit.
void httpGet(const std::string& url, const std::string& tag, float connectTimeoutSeconds,
             std::function<void(const HttpResponse&)> done, size_t maxBodyBytes = kMaxHttpBodyBytes);

// Seconds a request may take in all, from the start to the last byte. The setting settings::kHttpTimeLimit
// (read at the first request after start or after setHttpTimeLimit(0)) when it is a number of seconds up to
// kMaxHttpTimeLimit (a larger one is said and cut to it), else 10. Applies to requests started later.
constexpr float kDefaultHttpTimeLimit = 10.0f;
constexpr float kMaxHttpTimeLimit = 600.0f;
float httpTimeLimit();
void setHttpTimeLimit(float seconds);  // not a positive number: back to the setting

struct HttpRequest {
  std::string url, tag;
  float connectSeconds = 0;                 // within bounds
  float limitSeconds = 0;                   // within bounds
  size_t maxBodyBytes = kMaxHttpBodyBytes;  // a longer reply fails: reading stops at the limit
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
