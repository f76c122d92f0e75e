// The web's HTTP back end: the page's fetch (emscripten's Fetch API), on the page's only thread.
#pragma once

#include "engine/services/http.h"

namespace eng {

class FetchHttp : public HttpBackend {
 public:
  void start(const HttpRequest& request, std::function<void(HttpResponse)> finished) override;
  // Nothing can be waited for on the page's only thread: what is in flight arrives in a later frame anyway.
  void waitIdle() override {}
  void abandon() override;
};

}  // namespace eng
