// The desktop's URL back end: SDL hands a checked link to the system opener (xdg-open here) as its one
// argument, without a shell. Any other link is refused with a log line.
#pragma once

#include "engine/services/url.h"

namespace eng {

class SdlUrlBackend : public UrlBackend {
 public:
  bool open(const std::string& url) override;
};

}  // namespace eng
