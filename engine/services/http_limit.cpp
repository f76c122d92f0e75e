// The overall time limit of HTTP requests, shared by the libcurl and the browser back ends.
#include <atomic>
#include <cmath>
#include <cstdlib>

#include "engine/core/log.h"
#include "engine/services/http.h"

namespace eng {
namespace {

constexpr float kMaxTimeLimit = 600;
const char* const kTimeLimitVariable = "MARKETDAY_HTTP_TIME_LIMIT";

std::atomic<float> timeLimit{0};  // 0 until the setting is first read

float validLimit(float seconds) {
  return seconds > 0 ? std::fmin(seconds, kMaxTimeLimit) : kDefaultHttpTimeLimit;
}

float limitFromEnvironment() {
  const char* text = std::getenv(kTimeLimitVariable);
  if (!text || !*text) return kDefaultHttpTimeLimit;
  char* end = nullptr;
  const float seconds = std::strtof(text, &end);
  if (*end == '\0' && seconds > 0 && std::isfinite(seconds)) return std::fmin(seconds, kMaxTimeLimit);
  log("http: %s=\"%s\" is not a positive number of seconds; requests are limited to %g s", kTimeLimitVariable,
      text, static_cast<double>(kDefaultHttpTimeLimit));
  return kDefaultHttpTimeLimit;
}

}  // namespace

float httpTimeLimit() {
  float seconds = timeLimit.load();
  if (seconds > 0) return seconds;
  float unset = 0;
  timeLimit.compare_exchange_strong(unset, limitFromEnvironment());
  return timeLimit.load();
}

void setHttpTimeLimit(float seconds) { timeLimit.store(validLimit(seconds)); }

}  // namespace eng
