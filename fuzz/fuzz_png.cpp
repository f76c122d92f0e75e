// PNG decoding, fed arbitrary file contents: nothing larger than a texture may come out of it.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/draw/png.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  SDL_Surface* surface = eng::decodePngBytes(data, size, &error);
  if (surface && (surface->w > eng::kMaxImageSide || surface->h > eng::kMaxImageSide)) std::abort();
  if (!surface && error.empty()) std::abort();  // a refusal always says why
  SDL_FreeSurface(surface);
  return 0;
}
