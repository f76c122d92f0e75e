// HTTP GET in the browser: the page's fetch (emscripten's Fetch API), no thread. The browser calls back
// between frames; the response is handed on as the libcurl back end's is, so it is delivered in a later frame
// on both. The browser has no connect time-out of its own: the overall limit covers it. A
// server of another origin must allow the page (CORS), else the request fails like an unreachable one.
#include "engine/services/fetch/fetch_http.h"

#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>
#include <list>
#include <memory>

namespace eng {
namespace {

struct Request {
  std::string tag;
  size_t maxBodyBytes;
  std::function<void(HttpResponse)> finished;
  bool abandoned = false;
};

std::list<std::shared_ptr<Request>>& inFlight() {
  static auto* requests = new std::list<std::shared_ptr<Request>>;
  return *requests;
}

// A status of 0 means no answer came (network, CORS, time-out); any status line is a transport success.
HttpResponse responseOf(const emscripten_fetch_t* fetch, const Request& request) {
  HttpResponse response;
  response.tag = request.tag;
  response.status = fetch->status;
  const bool tooLarge = fetch->numBytes > request.maxBodyBytes;
  response.succeeded = fetch->status != 0 && !tooLarge;
  if (response.succeeded && fetch->data)
    response.body.assign(fetch->data, static_cast<size_t>(fetch->numBytes));
  if (fetch->status == 0) response.error = fetch->statusText[0] ? fetch->statusText : "no answer";
  if (tooLarge)
    response.error = "the reply is larger than " + std::to_string(request.maxBodyBytes) + " bytes";
  return response;
}

void onFetchDone(emscripten_fetch_t* fetch) {
  auto* held = static_cast<std::shared_ptr<Request>*>(fetch->userData);
  std::shared_ptr<Request> request = *held;
  delete held;
  auto& requests = inFlight();
  requests.erase(std::remove(requests.begin(), requests.end(), request), requests.end());
  if (!request->abandoned) request->finished(responseOf(fetch, *request));
  emscripten_fetch_close(fetch);
}

void failAtOnce(const HttpRequest& request, const char* why,
                const std::function<void(HttpResponse)>& finished) {
  HttpResponse response;
  response.tag = request.tag;
  response.error = why;
  finished(std::move(response));
}

}  // namespace

void FetchHttp::start(const HttpRequest& request, std::function<void(HttpResponse)> finished) {
  // node.js (the headless runner) has no XMLHttpRequest for emscripten's fetch to use.
  if (!EM_ASM_INT({ return typeof XMLHttpRequest == 'undefined' ? 0 : 1; }))
    return failAtOnce(request, "no HTTP in this runtime", finished);
  auto held = std::make_shared<Request>(Request{request.tag, request.maxBodyBytes, std::move(finished)});
  inFlight().push_back(held);
  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strcpy(attr.requestMethod, "GET");
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  attr.timeoutMSecs = static_cast<unsigned long>(request.limitSeconds * 1000);
  attr.userData = new std::shared_ptr<Request>(held);
  attr.onsuccess = onFetchDone;
  attr.onerror = onFetchDone;
  emscripten_fetch(&attr, request.url.c_str());
}

void FetchHttp::abandon() {
  for (const std::shared_ptr<Request>& request : inFlight()) request->abandoned = true;
  inFlight().clear();
}

}  // namespace eng
