// HTTP GET: observed, checked and bounded here, fetched by the back end, delivered on the main thread.
#include "engine/services/http.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>

#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/core/observe.h"
#include "engine/core/scheduler.h"
#include "engine/core/seam.h"
#include "engine/services/settings.h"

namespace eng {
namespace {

constexpr float kDefaultConnectSeconds = 30;  // for a time-out that is not a positive number
constexpr float kMaxConnectSeconds = 600;
constexpr float kShortestTimeLimit = 0.001f;  // curl counts in milliseconds

Seam<HttpBackend>& httpSeam() {
  static auto* seam = new Seam<HttpBackend>([]() -> std::unique_ptr<HttpBackend> {
    return std::make_unique<NullHttp>();
  });  // never destroyed: workers may still finish while the process exits
  return *seam;
}

std::atomic<float> timeLimit{0};  // 0 until the setting is first read

float limitFromSettings() {
  const std::optional<std::string> given = setting(settings::kHttpTimeLimit);
  if (!given || given->empty()) return kDefaultHttpTimeLimit;
  const char* text = given->c_str();
  char* end = nullptr;
  const double seconds = std::strtod(text, &end);  // a double: "1e40" is a number, only too large
  const bool number = *end == '\0' && !std::isnan(seconds);
  if (number && seconds > kMaxHttpTimeLimit) {
    log("http: %s=\"%s\" is too large: seconds above 0 and up to %g are accepted; requests are limited to %g "
        "s",
        settings::kHttpTimeLimit, text, static_cast<double>(kMaxHttpTimeLimit),
        static_cast<double>(kMaxHttpTimeLimit));
    return kMaxHttpTimeLimit;
  }
  if (number && seconds > 0) return std::max(static_cast<float>(seconds), kShortestTimeLimit);
  log("http: %s=\"%s\" is not a positive number of seconds (above 0 and up to %g are accepted); requests are "
      "limited to %g s",
      settings::kHttpTimeLimit, text, static_cast<double>(kMaxHttpTimeLimit),
      static_cast<double>(kDefaultHttpTimeLimit));
  return kDefaultHttpTimeLimit;
}

void deliver(std::function<void(const HttpResponse&)> done, HttpResponse response) {
  director().scheduler().performInMainThread([done = std::move(done), response = std::move(response)] {
    if (done) done(response);
  });
}

}  // namespace

void NullHttp::start(const HttpRequest& request, std::function<void(HttpResponse)> finished) {
  HttpResponse response;
  response.tag = request.tag;
  response.error = "no network";
  finished(std::move(response));
}

void setHttpBackend(std::unique_ptr<HttpBackend> backend) { httpSeam().set(std::move(backend)); }

void httpGet(const std::string& url, const std::string& tag, float connectTimeoutSeconds,
             std::function<void(const HttpResponse&)> done, size_t maxBodyBytes) {
  Event e{};
  e.kind = Ev::Http;
  e.a = url;
  e.b = tag;
  emit(e);
  if (url.empty()) {
    HttpResponse response;
    response.tag = tag;
    response.error = "empty url";
    deliver(std::move(done), std::move(response));
    return;
  }
  HttpRequest request{url, tag,
                      connectTimeoutSeconds > 0 ? std::fmin(connectTimeoutSeconds, kMaxConnectSeconds)
                                                : kDefaultConnectSeconds,
                      httpTimeLimit(), maxBodyBytes};
  httpSeam().get()->start(request, [done = std::move(done)](HttpResponse response) mutable {
    deliver(std::move(done), std::move(response));
  });
}

float httpTimeLimit() {
  float seconds = timeLimit.load();
  if (seconds > 0) return seconds;
  float unset = 0;
  timeLimit.compare_exchange_strong(unset, limitFromSettings());
  return timeLimit.load();
}

// Not a positive number: the setting is read again at the next request.
void setHttpTimeLimit(float seconds) {
  timeLimit.store(seconds > 0 ? std::fmin(seconds, kMaxHttpTimeLimit) : 0);
}

void httpWaitIdle() { httpSeam().get()->waitIdle(); }

void httpAbandon() { httpSeam().get()->abandon(); }

}  // namespace eng
