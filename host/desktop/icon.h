// The window icon: a small market stall drawn in code, so the host needs no image file to start.
#pragma once

struct SDL_Surface;

namespace host {

// A new 64 x 64 RGBA surface (the caller frees it), or nullptr when SDL cannot make one.
SDL_Surface* makeIcon();

}  // namespace host
