// HTTP GET with libcurl: one easy handle and one worker thread per request. Workers are joined by waitIdle
// (and reaped as new requests come in), or let go by abandon: an abandoned worker cuts its transfer at curl's
// next progress check and finishes nothing. The workers outlive any one back end object: one let go may still
// be running when the process ends.
#include "engine/services/curl/curl_http.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

namespace eng {
namespace {

constexpr long kStallSeconds = 30;  // a transfer with no progress for this long is given up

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
  static Workers* w = new Workers;  // never destroyed: waitIdle is the way to end the workers
  return *w;
}

// Curl's progress call-back: a non-zero answer ends the transfer.
int cutWhenAbandoned(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<Flags*>(user)->abandoned.load() ? 1 : 0;
}

struct Body {
  std::string text;
  size_t limit;
  bool tooLarge = false;
};

// Stops at the limit: nothing past it is read, and curl fails with a write error.
size_t collect(char* data, size_t size, size_t count, void* user) {
  auto* body = static_cast<Body*>(user);
  const size_t n = size * count;
  if (n > body->limit - body->text.size()) {
    body->tooLarge = true;
    return 0;
  }
  body->text.append(data, n);
  return n;
}

// Whole milliseconds for curl, at least 1: a shorter limit must not read as 0, which is none at all.
long milliseconds(float seconds) { return std::max(1L, static_cast<long>(std::ceil(seconds * 1000))); }

HttpResponse fetch(const HttpRequest& request, const std::string& certificates, Flags* flags) {
  HttpResponse response;
  response.tag = request.tag;
  CURL* curl = curl_easy_init();
  if (!curl) {
    response.error = "could not create an HTTP handle";
    return response;
  }
  char error[CURL_ERROR_SIZE] = {0};
  curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");  // the address may come from outside
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, milliseconds(request.connectSeconds));
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, kStallSeconds);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, milliseconds(request.limitSeconds));
  if (!certificates.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, certificates.c_str());
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, cutWhenAbandoned);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, flags);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
  Body body{std::string(), request.maxBodyBytes};
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
  CURLcode rc = curl_easy_perform(curl);
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
  response.succeeded = rc == CURLE_OK;
  if (response.succeeded) {
    response.body.swap(body.text);
  } else if (body.tooLarge) {
    response.error = "the reply is larger than " + std::to_string(request.maxBodyBytes) + " bytes";
  } else {
    response.error = error[0] ? error : curl_easy_strerror(rc);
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

CurlHttp::CurlHttp(std::string certificates) : certificates_(std::move(certificates)) {
  static std::once_flag curlReady;
  std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

CurlHttp::~CurlHttp() = default;

void CurlHttp::start(const HttpRequest& request, std::function<void(HttpResponse)> finished) {
  auto flags = std::make_shared<Flags>();
  Workers& w = workers();
  std::lock_guard<std::mutex> lock(w.mutex);
  reapFinished(w);
  w.running.push_back(
      {std::thread([request, certificates = certificates_, finished = std::move(finished), flags]() mutable {
         HttpResponse response = fetch(request, certificates, flags.get());
         // Under the lock, so that nothing is finished once abandon has returned.
         std::lock_guard<std::mutex> gate(workers().mutex);
         if (!flags->abandoned.load()) finished(std::move(response));
         flags->finished.store(true);
       }),
       flags});
}

void CurlHttp::waitIdle() {
  std::list<Worker> joining;
  {
    std::lock_guard<std::mutex> lock(workers().mutex);
    joining.swap(workers().running);
  }
  for (Worker& worker : joining) worker.thread.join();
}

void CurlHttp::abandon() {
  std::lock_guard<std::mutex> lock(workers().mutex);
  for (Worker& worker : workers().running) {
    worker.flags->abandoned.store(true);
    worker.thread.detach();
  }
  workers().running.clear();
}

}  // namespace eng
