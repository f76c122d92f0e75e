// The URL opener: observed, then handed to the back end the host chose.
#include "engine/services/url.h"

#include <strings.h>

#include <string>

#include "engine/core/observe.h"
#include "engine/core/seam.h"

namespace eng {
namespace {

Seam<UrlBackend>& urlSeam() {
  static auto* seam = new Seam<UrlBackend>([]() -> std::unique_ptr<UrlBackend> {
    return std::make_unique<NullUrlBackend>();
  });  // never destroyed, like the other service singletons
  return *seam;
}

bool hasAllowedScheme(const std::string& url) {
  for (const char* scheme : {"http://", "https://", "market://"}) {
    const size_t n = std::char_traits<char>::length(scheme);
    if (url.size() > n && strncasecmp(url.c_str(), scheme, n) == 0) return true;
  }
  return false;
}

bool hasBlanksOrControls(const std::string& url) {
  for (unsigned char c : url)
    if (c <= ' ' || c == 0x7f) return true;
  return false;
}

}  // namespace

bool openURL(const std::string& url) {
  Event e{};
  e.kind = Ev::Url;
  e.a = url;
  emit(e);
  return urlSeam().get()->open(url);
}

void setUrlBackend(std::unique_ptr<UrlBackend> backend) { urlSeam().set(std::move(backend)); }

bool isOpenableLink(const std::string& url) { return hasAllowedScheme(url) && !hasBlanksOrControls(url); }

}  // namespace eng
