// The game's icon: a small market stall drawn in code, so the host needs no image file to start. The same
// shapes give the window icon, the PNGs of the menu entry at any size and an SVG (host/desktop/icons/,
// written by `write_icon`).
#pragma once

#include <string>

struct SDL_Surface;

namespace host {

constexpr int kIconSizes[] = {64, 128, 256};  // pixels a side, as installed

// A new `size` x `size` RGBA surface (the caller frees it), or nullptr when SDL cannot make one.
SDL_Surface* makeIcon(int size = 64);

// The icon as an SVG document.
std::string iconSvg();

}  // namespace host
