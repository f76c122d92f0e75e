// Temporary until the windowed host lands: there is no window yet.
#include "host/desktop/window.h"

#include <cstdio>

namespace host {

int runWindow(const WindowOptions&) {
  std::fprintf(stderr, "marketday: no window support yet (use --headless --script FILE)\n");
  return 1;
}

}  // namespace host
