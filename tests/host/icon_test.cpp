// The icon: the files in host/desktop/icons/ (installed with the menu entry) are what the code draws, at
// each installed size, and the window's icon is the same drawing.
#include "host/desktop/icon.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "tests/support/read_file.h"

namespace {

const std::string kIcons = std::string(MARKETDAY_TEST_DATA) + "/../host/desktop/icons/";

// Differing pixels of two surfaces as RGBA, or -1 when they are not the same size.
int differingPixels(SDL_Surface* a, SDL_Surface* b) {
  SDL_Surface* ra = SDL_ConvertSurfaceFormat(a, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_Surface* rb = SDL_ConvertSurfaceFormat(b, SDL_PIXELFORMAT_RGBA32, 0);
  int differing = -1;
  if (ra && rb && ra->w == rb->w && ra->h == rb->h) {
    differing = 0;
    for (int y = 0; y < ra->h; ++y)
      for (int x = 0; x < ra->w; ++x) {
        const auto* pa = static_cast<const Uint32*>(ra->pixels) + y * ra->pitch / 4 + x;
        const auto* pb = static_cast<const Uint32*>(rb->pixels) + y * rb->pitch / 4 + x;
        differing += *pa != *pb;
      }
  }
  SDL_FreeSurface(ra);
  SDL_FreeSurface(rb);
  return differing;
}

TEST(Icon, TheShippedFilesAreWhatTheCodeDraws) {
  for (int size : host::kIconSizes) {
    const std::string file = kIcons + "marketday-" + std::to_string(size) + ".png";
    SDL_Surface* shipped = IMG_Load(file.c_str());
    SDL_Surface* drawn = host::makeIcon(size);
    ASSERT_NE(shipped, nullptr) << file;
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(shipped->w, size);
    EXPECT_EQ(differingPixels(shipped, drawn), 0) << file << ": cmake --build BUILD --target icons";
    SDL_FreeSurface(shipped);
    SDL_FreeSurface(drawn);
  }
  EXPECT_EQ(test_support::readFile(kIcons + "marketday.svg"), host::iconSvg())
      << "cmake --build BUILD --target icons";
}

// A stall: striped red and white awning on top, transparent under it beside the poles, wood below.
TEST(Icon, IsAStallAtEverySize) {
  for (int size : {64, 256}) {
    SDL_Surface* icon = host::makeIcon(size);
    ASSERT_NE(icon, nullptr);
    auto at = [&](float fx, float fy) {
      Uint8 r, g, b, a;
      const auto* row = static_cast<const Uint8*>(icon->pixels) + static_cast<int>(fy * size) * icon->pitch;
      SDL_GetRGBA(reinterpret_cast<const Uint32*>(row)[static_cast<int>(fx * size)], icon->format, &r, &g, &b,
                  &a);
      return std::array<int, 4>{r, g, b, a};
    };
    EXPECT_EQ(at(0.06f, 0.1f), (std::array<int, 4>{214, 52, 48, 255})) << size;    // red stripe
    EXPECT_EQ(at(0.19f, 0.1f), (std::array<int, 4>{250, 246, 236, 255})) << size;  // white stripe
    EXPECT_EQ(at(0.5f, 0.34f)[3], 0) << size;                                      // open stall
    EXPECT_EQ(at(0.5f, 0.8f), (std::array<int, 4>{150, 96, 52, 255})) << size;     // counter
    SDL_FreeSurface(icon);
  }
  EXPECT_NE(host::iconSvg().find("<svg xmlns=\"http://www.w3.org/2000/svg\""), std::string::npos);
}

}  // namespace
