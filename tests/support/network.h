// Tests that talk to a loopback server use the network back end the desktop uses, for as long as they run.
#pragma once

#include <memory>
#include <string>

#include "engine/services/curl/curl_http.h"
#include "engine/services/http.h"

namespace test_support {

struct UsingCurl {
  explicit UsingCurl(std::string certificates = std::string()) {
    eng::setHttpBackend(std::make_unique<eng::CurlHttp>(std::move(certificates)));
  }
  ~UsingCurl() { eng::setHttpBackend(nullptr); }
  UsingCurl(const UsingCurl&) = delete;
  UsingCurl& operator=(const UsingCurl&) = delete;
};

}  // namespace test_support
