// The URL opener. Every request is observed (Ev::Url); what happens next is the back end's. The null back end
// opens nothing (headless runs and tests); the desktop hands checked links to the system opener
// (engine/services/sdl/sdl_url.h), as one argument of a program, never through a shell.
#pragma once

#include <memory>
#include <string>

namespace eng {

class UrlBackend {
 public:
  virtual ~UrlBackend() = default;
  virtual bool open(const std::string& url) = 0;  // false when it could not be handed on
};

// Observed only: answers true.
class NullUrlBackend : public UrlBackend {
 public:
  bool open(const std::string&) override { return true; }
};

// Observed, then handed to the back end.
bool openURL(const std::string& url);
void setUrlBackend(std::unique_ptr<UrlBackend> backend);  // nullptr: the null back end

// A link a system opener may be given: http://, https:// or market://, without blanks or control characters.
bool isOpenableLink(const std::string& url);

}  // namespace eng
