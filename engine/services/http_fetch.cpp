// HTTP GET in the browser: the page's fetch (emscripten's Fetch API), no thread. The browser calls back
// between frames; the response is handed to the scheduler like the libcurl back end's, so it is delivered in
// a later frame on both. The browser has no connect time-out of its own: the overall limit covers it. A
// server of another origin must allow the page (CORS), else the request fails like an unreachable one.
#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>
#include <list>
#include <memory>

#include "engine/core/director.h"
#include "engine/core/observe.h"
#include "engine/core/scheduler.h"
#include "engine/services/http.h"

namespace eng {
namespace {

constexpr size_t kMaxBodyBytes = 32u << 20;  // as the libcurl back end: a larger reply is refused

struct Request {
  std::string tag;
  std::function<void(const HttpResponse&)> done;
  bool abandoned = false;
};

std::list<std::shared_ptr<Request>>& inFlight() {
  static auto* requests = new std::list<std::shared_ptr<Request>>;
  return *requests;
}

void deliver(std::function<void(const HttpResponse&)> done, HttpResponse response) {
  director().scheduler().performInMainThread([done = std::move(done), response = std::move(response)] {
    if (done) done(response);
  });
}

// A status of 0 means no answer came (network, CORS, time-out); any status line is a transport success.
HttpResponse responseOf(const emscripten_fetch_t* fetch, const std::string& tag) {
  HttpResponse response;
  response.tag = tag;
  response.status = fetch->status;
  response.succeeded = fetch->status != 0 && fetch->numBytes <= kMaxBodyBytes;
  if (response.succeeded && fetch->data)
    response.body.assign(fetch->data, static_cast<size_t>(fetch->numBytes));
  if (fetch->status == 0) response.error = fetch->statusText[0] ? fetch->statusText : "no answer";
  if (fetch->numBytes > kMaxBodyBytes) response.error = "reply too large";
  return response;
}

void finished(emscripten_fetch_t* fetch) {
  auto* held = static_cast<std::shared_ptr<Request>*>(fetch->userData);
  std::shared_ptr<Request> request = *held;
  delete held;
  auto& requests = inFlight();
  requests.erase(std::remove(requests.begin(), requests.end(), request), requests.end());
  if (!request->abandoned) deliver(std::move(request->done), responseOf(fetch, request->tag));
  emscripten_fetch_close(fetch);
}

void failLater(const std::string& tag, const char* why, std::function<void(const HttpResponse&)> done) {
  HttpResponse response;
  response.tag = tag;
  response.error = why;
  deliver(std::move(done), std::move(response));
}

}  // namespace

void httpGet(const std::string& url, const std::string& tag, float,
             std::function<void(const HttpResponse&)> done) {
  Event e{};
  e.kind = Ev::Http;
  e.a = url;
  e.b = tag;
  emit(e);
  if (url.empty()) return failLater(tag, "empty url", std::move(done));
  // node.js (the headless runner) has no XMLHttpRequest for emscripten's fetch to use.
  if (!EM_ASM_INT({ return typeof XMLHttpRequest == 'undefined' ? 0 : 1; }))
    return failLater(tag, "no HTTP in this runtime", std::move(done));
  auto request = std::make_shared<Request>();
  request->tag = tag;
  request->done = std::move(done);
  inFlight().push_back(request);
  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strcpy(attr.requestMethod, "GET");
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  attr.timeoutMSecs = static_cast<unsigned long>(httpTimeLimit() * 1000);
  attr.userData = new std::shared_ptr<Request>(request);
  attr.onsuccess = finished;
  attr.onerror = finished;
  emscripten_fetch(&attr, url.c_str());
}

// Nothing can be waited for on the page's only thread: what is in flight arrives in a later frame anyway.
void httpWaitIdle() {}

void httpAbandon() {
  for (const std::shared_ptr<Request>& request : inFlight()) request->abandoned = true;
  inFlight().clear();
}

}  // namespace eng
