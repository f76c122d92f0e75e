// HTTP GET: one libcurl easy handle and one worker thread per request; the response goes to the main thread
// through the scheduler. Workers are joined by httpWaitIdle (and reaped as new requests come in), or let go
// by httpAbandon: an abandoned worker cuts its transfer at curl's next progress check and delivers nothing.
#include "engine/services/http.h"

#include <curl/curl.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/core/observe.h"
#include "engine/core/scheduler.h"

namespace eng {
namespace {

constexpr size_t kMaxBodyBytes = 32u << 20;   // a reply larger than this is refused, not buffered
constexpr long kStallSeconds = 30;            // a transfer with no progress for this long is given up
constexpr float kDefaultConnectSeconds = 30;  // for a time-out that is not a positive number
constexpr float kMaxConnectSeconds = 600;

struct Flags {
  std::atomic<bool> finished{false};
  std::atomic<bool> abandoned{false};
};

struct Worker {
  std::thread thread;
  std::shared_ptr<Flags> flags;
};

struct Workers {
  std::mutex mutex;
  std::list<Worker> running;
};

Workers& workers() {
  static Workers* w = new Workers;  // never destroyed: httpWaitIdle is the way to end the workers
  return *w;
}

// Curl's progress call-back: a non-zero answer ends the transfer.
int cutWhenAbandoned(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<Flags*>(user)->abandoned.load() ? 1 : 0;
}

void deliver(std::function<void(const HttpResponse&)> done, HttpResponse response) {
  director().scheduler().performInMainThread([done = std::move(done), response = std::move(response)] {
    if (done) done(response);
  });
}

size_t collect(char* data, size_t size, size_t count, void* user) {
  auto* body = static_cast<std::string*>(user);
  const size_t n = size * count;
  if (body->size() + n > kMaxBodyBytes) return 0;  // makes curl fail with a write error
  body->append(data, n);
  return n;
}

HttpResponse fetch(const std::string& url, const std::string& tag, float connectSeconds, float limitSeconds,
                   Flags* flags) {
  HttpResponse response;
  response.tag = tag;
  CURL* curl = curl_easy_init();
  if (!curl) {
    response.error = "could not create an HTTP handle";
    return response;
  }
  char error[CURL_ERROR_SIZE] = {0};
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");  // the address may come from outside
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connectSeconds * 1000));
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, kStallSeconds);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(limitSeconds * 1000));
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, cutWhenAbandoned);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, flags);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &response.body);
  CURLcode rc = curl_easy_perform(curl);
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
  response.succeeded = rc == CURLE_OK;
  if (!response.succeeded) {
    response.error = error[0] ? error : curl_easy_strerror(rc);
    response.body.clear();
  }
  curl_easy_cleanup(curl);
  return response;
}

void reapFinished(Workers& w) {
  for (auto it = w.running.begin(); it != w.running.end();) {
    if (it->flags->finished.load()) {
      it->thread.join();
      it = w.running.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace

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
  static std::once_flag curlReady;
  std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  const float connect = connectTimeoutSeconds > 0 ? std::fmin(connectTimeoutSeconds, kMaxConnectSeconds)
                                                  : kDefaultConnectSeconds;
  const float limit = httpTimeLimit();
  auto flags = std::make_shared<Flags>();
  Workers& w = workers();
  std::lock_guard<std::mutex> lock(w.mutex);
  reapFinished(w);
  w.running.push_back({std::thread([url, tag, connect, limit, done = std::move(done), flags]() mutable {
                         HttpResponse response = fetch(url, tag, connect, limit, flags.get());
                         // Under the lock, so that nothing is delivered once httpAbandon has returned.
                         std::lock_guard<std::mutex> gate(workers().mutex);
                         if (!flags->abandoned.load()) deliver(std::move(done), std::move(response));
                         flags->finished.store(true);
                       }),
                       flags});
}

void httpWaitIdle() {
  std::list<Worker> joining;
  {
    std::lock_guard<std::mutex> lock(workers().mutex);
    joining.swap(workers().running);
  }
  for (Worker& worker : joining) worker.thread.join();
}

void httpAbandon() {
  std::lock_guard<std::mutex> lock(workers().mutex);
  for (Worker& worker : workers().running) {
    worker.flags->abandoned.store(true);
    worker.thread.detach();
  }
  workers().running.clear();
}

}  // namespace eng
