// The URL opener and the system hand-over for the desktop.
#include "engine/services/url.h"

#include <SDL_error.h>
#include <SDL_misc.h>
#include <strings.h>

#include <mutex>
#include <string>

#include "engine/core/log.h"
#include "engine/core/observe.h"

namespace eng {
namespace {

struct UrlBackend {
  std::mutex mutex;
  std::function<bool(const std::string&)> fn;
};

UrlBackend& urlBackend() {
  static UrlBackend* b = new UrlBackend;  // never destroyed, like the other service singletons
  return *b;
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
  std::function<bool(const std::string&)> fn;
  {
    std::lock_guard<std::mutex> lock(urlBackend().mutex);
    fn = urlBackend().fn;
  }
  return fn ? fn(url) : true;
}

void setUrlBackend(std::function<bool(const std::string&)> backend) {
  std::lock_guard<std::mutex> lock(urlBackend().mutex);
  urlBackend().fn = std::move(backend);
}

// SDL hands the link to the desktop's opener (xdg-open here) as its one argument, without a shell.
bool openWithSystem(const std::string& url) {
  if (!hasAllowedScheme(url) || hasBlanksOrControls(url)) {
    log("url: not handed to the system opener: %s", url.c_str());
    return false;
  }
  if (SDL_OpenURL(url.c_str()) == 0) return true;
  log("url: the system opener failed for %s: %s", url.c_str(), SDL_GetError());
  return false;
}

}  // namespace eng
