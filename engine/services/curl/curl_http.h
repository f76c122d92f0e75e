// The libcurl back end of HTTP: one easy handle and one worker thread per request. HTTPS trusts the
// authorities of the certificate store the host names (a PEM file; none named: libcurl's own default, the
// system's store on the desktop). Only http and https are fetched: the address may come from outside.
#pragma once

#include <string>

#include "engine/services/http.h"

namespace eng {

class CurlHttp : public HttpBackend {
 public:
  explicit CurlHttp(std::string certificates = std::string());
  ~CurlHttp() override;
  void start(const HttpRequest& request, std::function<void(HttpResponse)> finished) override;
  void waitIdle() override;
  void abandon() override;

 private:
  std::string certificates_;
};

}  // namespace eng
