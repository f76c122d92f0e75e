#include "host/desktop/icon.h"

#include <SDL.h>

namespace host {
namespace {

constexpr int kSize = 64;          // pixels
constexpr int kStripe = 8;         // awning stripe width, pixels
constexpr int kAwningBottom = 18;  // where the half circles of the awning begin
constexpr int kCounterTop = 40;

struct Rgba {
  Uint8 r, g, b, a;
};
constexpr Rgba kClear{0, 0, 0, 0}, kRed{214, 52, 48, 255}, kWhite{250, 246, 236, 255},
    kWood{150, 96, 52, 255}, kPole{110, 70, 40, 255}, kApple{200, 30, 40, 255}, kPear{236, 196, 54, 255},
    kLeaf{70, 160, 60, 255};

// The fruit on the counter: centre and radius in pixels.
struct Disc {
  int x, y, r;
  Rgba colour;
};
constexpr Disc kFruit[] = {{20, 36, 7, kApple}, {34, 35, 6, kPear}, {46, 36, 7, kApple}, {21, 28, 2, kLeaf}};

bool inDisc(int x, int y, const Disc& d) {
  return (x - d.x) * (x - d.x) + (y - d.y) * (y - d.y) <= d.r * d.r;
}

Rgba stripe(int x) { return (x / kStripe) % 2 ? kWhite : kRed; }

Rgba pixel(int x, int y) {
  // Awning: red and white stripes, each ending in a half circle.
  const int dx = x % kStripe - kStripe / 2, dy = y - kAwningBottom, r = kStripe / 2;
  if (y < kAwningBottom || dx * dx + dy * dy <= r * r) return stripe(x);
  for (const Disc& d : kFruit)
    if (inDisc(x, y, d)) return d.colour;
  if (y >= kCounterTop && y < kSize - 2) return kWood;
  if (x < 5 || x >= kSize - 5) return kPole;
  return kClear;
}

}  // namespace

SDL_Surface* makeIcon() {
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_RGBA32);
  if (!icon) return nullptr;
  for (int y = 0; y < kSize; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(icon->pixels) + y * icon->pitch);
    for (int x = 0; x < kSize; ++x) {
      Rgba c = pixel(x, y);
      row[x] = SDL_MapRGBA(icon->format, c.r, c.g, c.b, c.a);
    }
  }
  return icon;
}

}  // namespace host
