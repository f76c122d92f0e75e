// Writes the window icon as a PNG for the desktop entry: one picture for the window and the menu.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>

#include "host/desktop/icon.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: write_icon FILE.png\n");
    return 2;
  }
  SDL_Surface* icon = host::makeIcon();
  const bool ok = icon && IMG_SavePNG(icon, argv[1]) == 0;
  if (!ok) std::fprintf(stderr, "write_icon: cannot write %s: %s\n", argv[1], SDL_GetError());
  SDL_FreeSurface(icon);
  return ok ? 0 : 1;
}
