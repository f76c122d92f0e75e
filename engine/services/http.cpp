// HTTP GET: observed, checked and bounded here, fetched by the back end, delivered on the main thread.
#include "engine/services/http.h"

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
constexpr float kMaxTimeLimit = 600;

Seam<HttpBackend>& httpSeam() {
  static auto* seam = new Seam<HttpBackend>([]() -> std::unique_ptr<HttpBackend> {
    return std::make_unique<NullHttp>();
  });  // never destroyed: workers may still finish while the process exits
  return *seam;
}

std::atomic<float> timeLimit{0};  // 0 until the setting is first read

float validLimit(float seconds) {
  return seconds > 0 ? std::fmin(seconds, kMaxTimeLimit) : kDefaultHttpTimeLimit;
}

float limitFromSettings() {
  const std::optional<std::string> text = setting(settings::kHttpTimeLimit);
  if (!text || text->empty()) return kDefaultHttpTimeLimit;
  char* end = nullptr;
  const float seconds = std::strtof(text->c_str(), &end);
  if (*end == '\0' && seconds > 0 && std::isfinite(seconds)) return std::fmin(seconds, kMaxTimeLimit);
  log("http: %s=\"%s\" is not a positive number of seconds; requests are limited to %g s",
      settings::kHttpTimeLimit, text->c_str(), static_cast<double>(kDefaultHttpTimeLimit));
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
             std::function<void(const HttpResponse&)> done) {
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
                      httpTimeLimit()};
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

void setHttpTimeLimit(float seconds) { timeLimit.store(validLimit(seconds)); }

void httpWaitIdle() { httpSeam().get()->waitIdle(); }

void httpAbandon() { httpSeam().get()->abandon(); }

}  // namespace eng
