#include "host/desktop/icon.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace host {
namespace {

constexpr float kUnits = 64;  // the drawing's side
constexpr int kStripes = 8;   // of the awning, each ending in a half circle
constexpr float kAwningBottom = 18, kCounterTop = 40, kCounterBottom = 62, kPoleWidth = 5;
constexpr int kSamples = 4;  // a side, a pixel: smooth edges at any size

struct Rgba {
  Uint8 r, g, b, a;
};
constexpr Rgba kRed{214, 52, 48, 255}, kWhite{250, 246, 236, 255}, kWood{150, 96, 52, 255},
    kPole{110, 70, 40, 255}, kApple{200, 30, 40, 255}, kPear{236, 196, 54, 255}, kLeaf{70, 160, 60, 255};

// A box (x, y, w, h) or a disc (centre x, y and radius w), in the drawing's units, y downwards.
struct Shape {
  bool disc;
  float x, y, w, h;
  Rgba colour;
  bool contains(float px, float py) const {
    if (disc) return (px - x) * (px - x) + (py - y) * (py - y) <= w * w;
    return px >= x && px < x + w && py >= y && py < y + h;
  }
};

// Back to front: the poles, the counter, the fruit on it, the awning over all.
std::vector<Shape> shapes() {
  std::vector<Shape> out = {
      {false, 0, 0, kPoleWidth, kUnits, kPole},
      {false, kUnits - kPoleWidth, 0, kPoleWidth, kUnits, kPole},
      {false, 0, kCounterTop, kUnits, kCounterBottom - kCounterTop, kWood},
      {true, 20, 36, 7, 0, kApple},
      {true, 34, 35, 6, 0, kPear},
      {true, 46, 36, 7, 0, kApple},
      {true, 21, 28, 2, 0, kLeaf},
  };
  const float stripe = kUnits / kStripes;
  for (int i = 0; i < kStripes; ++i) {
    const Rgba colour = i % 2 ? kWhite : kRed;
    out.push_back({false, i * stripe, 0, stripe, kAwningBottom, colour});
    out.push_back({true, i * stripe + stripe / 2, kAwningBottom, stripe / 2, 0, colour});
  }
  return out;
}

// The mean of the pixel's samples, each the front-most shape's colour (or nothing).
Rgba pixel(const std::vector<Shape>& all, int x, int y, int size) {
  float r = 0, g = 0, b = 0, a = 0;
  const float unit = kUnits / static_cast<float>(size);
  for (int sy = 0; sy < kSamples; ++sy)
    for (int sx = 0; sx < kSamples; ++sx) {
      const float px = (x + (sx + 0.5f) / kSamples) * unit, py = (y + (sy + 0.5f) / kSamples) * unit;
      auto front = std::find_if(all.rbegin(), all.rend(), [&](const Shape& s) { return s.contains(px, py); });
      if (front == all.rend()) continue;
      r += front->colour.r;
      g += front->colour.g;
      b += front->colour.b;
      a += 255;
    }
  const float covered = a / 255;  // samples with a colour
  if (covered == 0) return {0, 0, 0, 0};
  auto mean = [covered](float sum) { return static_cast<Uint8>(sum / covered + 0.5f); };
  return {mean(r), mean(g), mean(b), static_cast<Uint8>(a / (kSamples * kSamples) + 0.5f)};
}

}  // namespace

SDL_Surface* makeIcon(int size) {
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32);
  if (!icon) return nullptr;
  const std::vector<Shape> all = shapes();
  for (int y = 0; y < size; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(icon->pixels) + y * icon->pitch);
    for (int x = 0; x < size; ++x) {
      const Rgba c = pixel(all, x, y, size);
      row[x] = SDL_MapRGBA(icon->format, c.r, c.g, c.b, c.a);
    }
  }
  return icon;
}

std::string iconSvg() {
  char line[160];
  std::string svg =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\" viewBox=\"0 0 64 64\">\n"
      "<title>Market Day</title>\n";
  for (const Shape& s : shapes()) {
    const Rgba c = s.colour;
    if (s.disc)
      std::snprintf(line, sizeof line, "<circle cx=\"%g\" cy=\"%g\" r=\"%g\" fill=\"#%02x%02x%02x\"/>\n", s.x,
                    s.y, s.w, c.r, c.g, c.b);
    else
      std::snprintf(line, sizeof line,
                    "<rect x=\"%g\" y=\"%g\" width=\"%g\" height=\"%g\" fill=\"#%02x%02x%02x\"/>\n", s.x, s.y,
                    s.w, s.h, c.r, c.g, c.b);
    svg += line;
  }
  return svg + "</svg>\n";
}

}  // namespace host
