// Writes the game's icon for the menu entry into a folder: marketday.svg and marketday-SIZE.png at each
// installed size. host/desktop/icons/ holds what it wrote (`cmake --build BUILD --target icons` writes them
// anew after a change of host/desktop/icon.cpp; a host test fails while they differ).
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <string>

#include "host/desktop/icon.h"

namespace {

bool writePng(const std::string& path, int size) {
  SDL_Surface* icon = host::makeIcon(size);
  const bool ok = icon && IMG_SavePNG(icon, path.c_str()) == 0;
  if (!ok) std::fprintf(stderr, "write_icon: cannot write %s: %s\n", path.c_str(), SDL_GetError());
  SDL_FreeSurface(icon);
  return ok;
}

bool writeSvg(const std::string& path) {
  FILE* out = std::fopen(path.c_str(), "w");
  const std::string svg = host::iconSvg();
  const bool written = out && std::fwrite(svg.data(), 1, svg.size(), out) == svg.size();
  const bool closed = out && std::fclose(out) == 0;
  if (!written || !closed) std::fprintf(stderr, "write_icon: cannot write %s\n", path.c_str());
  return written && closed;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: write_icon FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  bool ok = writeSvg(folder + "/marketday.svg");
  for (int size : host::kIconSizes)
    ok = writePng(folder + "/marketday-" + std::to_string(size) + ".png", size) && ok;
  return ok ? 0 : 1;
}
