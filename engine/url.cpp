// The URL opener and the system hand-over for the desktop.
#include "engine/url.h"

#include <strings.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <string>

#include "engine/log.h"
#include "engine/observe.h"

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

// The opener runs in a grandchild so that nothing is left to reap: the child exits at once and is waited for.
bool openWithSystem(const std::string& url) {
  if (!hasAllowedScheme(url) || hasBlanksOrControls(url)) {
    log("url: not handed to the system opener: %s", url.c_str());
    return false;
  }
  std::string program = "xdg-open";
  char* argv[] = {&program[0], const_cast<char*>(url.c_str()), nullptr};
  pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    pid_t opener = fork();
    if (opener == 0) {
      execvp(argv[0], argv);
      _exit(127);
    }
    _exit(opener < 0 ? 1 : 0);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace eng
