/*
 * Asks isOpenableLink before SDL sees the link; a refusal and an SDL failure each log it and
 * return false.
 */
#include "engine/services/sdl/sdl_url.h"

#include <SDL_error.h>
#include <SDL_misc.h>

#include "engine/core/log.h"

namespace eng {

bool SdlUrlBackend::open(const std::string& url) {
  if (!isOpenableLink(url)) {
    log("url: not handed to the system opener: %s", url.c_str());
    return false;
  }
  if (SDL_OpenURL(url.c_str()) == 0) return true;
  log("url: the system opener failed for %s: %s", url.c_str(), SDL_GetError());
  return false;
}

}  // namespace eng
