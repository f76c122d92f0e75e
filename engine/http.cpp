// HTTP GET: one libcurl easy handle and one worker thread per request; the response goes to the main thread
// through the scheduler. Workers are joined by httpWaitIdle (and reaped as new requests come in).
#include "engine/http.h"

#include <curl/curl.h>

#include <atomic>
#include <cmath>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/director.h"
#include "engine/observe.h"
#include "engine/scheduler.h"

namespace eng {
namespace {

constexpr size_t kMaxBodyBytes = 32u << 20;   // a reply larger than this is refused, not buffered
constexpr long kStallSeconds = 30;            // a transfer with no progress for this long is given up
constexpr float kDefaultConnectSeconds = 30;  // for a time-out that is not a positive number
constexpr float kMaxConnectSeconds = 600;

struct Worker {
  std::thread thread;
  std::shared_ptr<std::atomic<bool>> finished;
};

struct Workers {
  std::mutex mutex;
  std::list<Worker> running;
};

Workers& workers() {
  static Workers* w = new Workers;  // never destroyed: httpWaitIdle is the way to end the workers
  return *w;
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

HttpResponse fetch(const std::string& url, const std::string& tag, float connectSeconds) {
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
    if (it->finished->load()) {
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
  auto finished = std::make_shared<std::atomic<bool>>(false);
  Workers& w = workers();
  std::lock_guard<std::mutex> lock(w.mutex);
  reapFinished(w);
  w.running.push_back({std::thread([url, tag, connect, done = std::move(done), finished]() mutable {
                         deliver(std::move(done), fetch(url, tag, connect));
                         finished->store(true);
                       }),
                       finished});
}

void httpWaitIdle() {
  std::list<Worker> joining;
  {
    std::lock_guard<std::mutex> lock(workers().mutex);
    joining.swap(workers().running);
  }
  for (Worker& worker : joining) worker.thread.join();
}

}  // namespace eng
