#include "engine/draw/sdl/render_primitives.h"

#include <algorithm>
#include <cmath>

namespace eng::primitives {

namespace {

constexpr int kMaxSizedPixels = 1 << 20;  // larger boxes are stretched as they are drawn
// A box more than this many of the target's longer side across is absurd: SDL's software renderer would
// stretch a copy into a surface of the box's whole size before clipping it.
constexpr float kMaxTargetSides = 2;

// Marks (as texture user data) the textures without a single translucent pixel.
char kOpaqueMark;

bool everyPixelOpaque(SDL_Surface* argb) {
  for (int y = 0; y < argb->h; ++y) {
    const Uint32* row =
        reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) + y * argb->pitch);
    for (int x = 0; x < argb->w; ++x)
      if ((row[x] >> 24) != 0xff) return false;
  }
  return true;
}

bool axisAligned(const Affine& m) { return std::fabs(m.b) < 1e-6f && std::fabs(m.c) < 1e-6f; }

// Rotated and scaled, but not sheared: the texture's axes stay at right angles.
bool orthogonal(const Affine& m) {
  return std::fabs(m.a * m.c + m.b * m.d) < 1e-3f * (std::fabs(m.a * m.d) + std::fabs(m.b * m.c));
}

// Corners counter-clockwise from the bottom-left.
void cornersOf(Rect local, Vec2 out[4]) {
  out[0] = local.origin;
  out[1] = Vec2(local.maxX(), local.minY());
  out[2] = Vec2(local.maxX(), local.maxY());
  out[3] = Vec2(local.minX(), local.maxY());
}

// The pixels `local` covers under m, as an upright box; false when any corner is not finite.
bool boundsOf(const Affine& m, Rect local, SDL_FRect* box) {
  Vec2 corners[4];
  cornersOf(local, corners);
  float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
  for (Vec2 c : corners) {
    const Vec2 p = m.apply(c);
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  }
  *box = SDL_FRect{x0, y0, x1 - x0, y1 - y0};
  return std::isfinite(box->w) && std::isfinite(box->h);
}

bool absurd(const Target& t, const SDL_FRect& box) {
  const float limit = kMaxTargetSides * static_cast<float>(std::max(t.w, t.h));
  return box.w > limit || box.h > limit;
}

bool offTarget(const Target& t, const SDL_FRect& box) {
  return box.x >= static_cast<float>(t.w) || box.y >= static_cast<float>(t.h) || box.x + box.w <= 0 ||
         box.y + box.h <= 0;
}

// One axis of an absurd copy cut to the target (and a pixel around it): the texels of the source that land
// there, and where they land. The cut is to whole texels, so it lands within a texel of the uncut copy.
void clipAxis(float* at, float* length, int* from, int* count, float targetLength, bool mirrored) {
  const float c0 = std::max(*at, -1.0f), c1 = std::min(*at + *length, targetLength + 1);
  float f0 = (c0 - *at) / *length, f1 = (c1 - *at) / *length;
  if (mirrored) {
    const float m0 = 1 - f1;
    f1 = 1 - f0;
    f0 = m0;
  }
  const int t0 = std::clamp(static_cast<int>(std::floor(*from + f0 * *count)), *from, *from + *count - 1);
  const int t1 = std::clamp(static_cast<int>(std::ceil(*from + f1 * *count)), t0 + 1, *from + *count);
  *at = c0;
  *length = c1 - c0;
  *from = t0;
  *count = t1 - t0;
}

bool stretchThenBlend(const Target& t, SDL_Texture* texture, SDL_Rect src, SDL_FRect dst, SDL_Color color) {
  // The renderer cuts its rectangles to whole pixels so; the copy below lands where the direct one would.
  const int w = static_cast<int>(dst.w), h = static_cast<int>(dst.h);
  SDL_BlendMode mode = SDL_BLENDMODE_NONE;
  SDL_GetTextureBlendMode(texture, &mode);
  if (!t.scratch || mode == SDL_BLENDMODE_NONE || (w == src.w && h == src.h) || w <= 0 || h <= 0 || w > t.w ||
      h > t.h)
    return false;
  if (!*t.scratch) {
    *t.scratch = SDL_CreateTexture(t.sdl, kFormat, SDL_TEXTUREACCESS_TARGET, t.w, t.h);
    if (!*t.scratch) return false;
    SDL_SetTextureBlendMode(*t.scratch, SDL_BLENDMODE_BLEND);
  }
  const SDL_Rect part{0, 0, w, h};
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);  // a plain stretch keeps the image's own alpha
  SDL_SetTextureColorMod(texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(texture, 255);
  SDL_SetRenderTarget(t.sdl, *t.scratch);
  SDL_RenderCopy(t.sdl, texture, &src, &part);
  SDL_SetRenderTarget(t.sdl, nullptr);
  SDL_SetTextureBlendMode(texture, mode);
  SDL_SetTextureColorMod(*t.scratch, color.r, color.g, color.b);
  SDL_SetTextureAlphaMod(*t.scratch, color.a);
  const SDL_FRect at{dst.x, dst.y, static_cast<float>(w), static_cast<float>(h)};
  SDL_RenderCopyF(t.sdl, *t.scratch, &part, &at);
  return true;
}

void uprightCopy(const Target& t, const Affine& m, Rect local, SDL_Texture* texture, SDL_Rect src,
                 SDL_Color color, bool flipX, bool clip) {
  Vec2 p0 = m.apply(local.origin);
  Vec2 p1 = m.apply(Vec2(local.maxX(), local.maxY()));
  SDL_FRect dst{std::min(p0.x, p1.x), std::min(p0.y, p1.y), std::fabs(p1.x - p0.x), std::fabs(p1.y - p0.y)};
  const bool mirrorX = (m.a < 0) != flipX, mirrorY = m.d > 0;
  if (clip) {
    clipAxis(&dst.x, &dst.w, &src.x, &src.w, static_cast<float>(t.w), mirrorX);
    clipAxis(&dst.y, &dst.h, &src.y, &src.h, static_cast<float>(t.h), mirrorY);
  }
  int flip = (mirrorX ? SDL_FLIP_HORIZONTAL : 0) | (mirrorY ? SDL_FLIP_VERTICAL : 0);
  SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
  SDL_SetTextureAlphaMod(texture, color.a);
  setCopyMode(texture, color.a);
  if (flip)
    SDL_RenderCopyExF(t.sdl, texture, &src, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
  else if (!stretchThenBlend(t, texture, src, dst, color))
    SDL_RenderCopyF(t.sdl, texture, &src, &dst);
}

// A rotated copy. The software renderer's triangle path maps texels of small images off by up to half a
// texel and turns quarter-turned quads into mirrored ones, so rotations go through its rotating blit.
void turnedCopy(const Target& t, const Affine& m, Rect local, SDL_Texture* texture, SDL_Rect src,
                SDL_Color color, bool flipX) {
  // The image's rows run along the content's x axis (reversed when flipped), its columns down the y axis.
  const Vec2 across = flipX ? Vec2(-m.a, -m.b) : Vec2(m.a, m.b);
  const Vec2 down(-m.c, -m.d);
  const float w = std::hypot(m.a, m.b) * local.size.width, h = std::hypot(m.c, m.d) * local.size.height;
  const Vec2 mid = m.apply(local.center());
  const SDL_FRect dst{mid.x - w / 2, mid.y - h / 2, w, h};
  const double degrees = std::atan2(across.y, across.x) * 180 / M_PI;  // clockwise, as y grows downwards
  // Rotating the box turns its down axis along with its rows; when the image's columns point the other
  // way, the node is mirrored.
  const bool mirrored = across.x * down.y - across.y * down.x < 0;
  SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
  SDL_SetTextureAlphaMod(texture, color.a);
  setCopyMode(texture, color.a);
  SDL_RenderCopyExF(t.sdl, texture, &src, &dst, degrees, nullptr,
                    mirrored ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
}

// A sheared copy, as two textured triangles.
void shearedCopy(const Target& t, const Affine& m, Rect local, SDL_Texture* texture, SDL_Rect src,
                 SDL_Color color, bool flipX) {
  int tw = 1, th = 1;
  SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
  float u0 = static_cast<float>(src.x) / tw, u1 = static_cast<float>(src.x + src.w) / tw;
  float v0 = static_cast<float>(src.y) / th, v1 = static_cast<float>(src.y + src.h) / th;
  if (flipX) std::swap(u0, u1);
  // The image's top row is the content's top edge.
  Vec2 corners[4];
  cornersOf(local, corners);
  const SDL_FPoint uv[4] = {{u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}};
  SDL_Vertex v[4];
  for (int i = 0; i < 4; ++i) {
    Vec2 p = m.apply(corners[i]);
    v[i] = SDL_Vertex{{p.x, p.y}, color, uv[i]};
  }
  static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
  SDL_SetTextureColorMod(texture, 255, 255, 255);  // the vertex colours carry the tint
  SDL_SetTextureAlphaMod(texture, 255);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_RenderGeometry(t.sdl, texture, v, 4, kIndices, 6);
}

}  // namespace

void markOpacity(SDL_Texture* texture, SDL_Surface* argb) {
  SDL_SetTextureUserData(texture, everyPixelOpaque(argb) ? &kOpaqueMark : nullptr);
}

void setCopyMode(SDL_Texture* texture, Uint8 alpha) {
  const bool plain = alpha == 255 && SDL_GetTextureUserData(texture) == &kOpaqueMark;
  SDL_SetTextureBlendMode(texture, plain ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
}

SDL_Color rgba(Color3 c, uint8_t a) { return SDL_Color{c.r, c.g, c.b, a}; }

Color3 tint(Color3 c, Color3 by) {
  return Color3{static_cast<uint8_t>(c.r * by.r / 255), static_cast<uint8_t>(c.g * by.g / 255),
                static_cast<uint8_t>(c.b * by.b / 255)};
}

Color3 darker(Color3 c) { return tint(c, Color3{150, 150, 150}); }

Color3 textColorOn(Color3 fill) {
  int luminance = (fill.r * 299 + fill.g * 587 + fill.b * 114) / 1000;
  return luminance > 110 ? Color3{20, 20, 20} : Color3{245, 245, 245};
}

SDL_Surface* shapeSurface(bool ring) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kShapePixels, kShapePixels, 32, kFormat);
  if (!s) return nullptr;
  const float r = kShapePixels / 2.0f;
  for (int y = 0; y < kShapePixels; ++y) {
    Uint32* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < kShapePixels; ++x) {
      float d = std::hypot(x + 0.5f - r, y + 0.5f - r);
      float a = std::clamp(r - d, 0.0f, 1.0f);  // inside the disc, soft by one pixel
      if (ring) a = std::min(a, std::clamp(d - (r - 3), 0.0f, 1.0f));
      row[x] = SDL_MapRGBA(s->format, 255, 255, 255, static_cast<Uint8>(a * 255));
    }
  }
  return s;
}

uint32_t packed(Color3 c) { return uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b; }

SDL_Surface* ellipseSurface(int w, int h, Color3 fill, Color3 line) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, kFormat);
  if (!s) return nullptr;
  const float r = kShapePixels / 2.0f, kx = float(kShapePixels) / w, ky = float(kShapePixels) / h;
  const float inner = (r - 3) * (r - 3), outer = r * r;  // squared radii of the outline's edges
  const Uint32 solid = SDL_MapRGBA(s->format, fill.r, fill.g, fill.b, 255);
  for (int y = 0; y < h; ++y) {
    Uint32* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < w; ++x) {
      const float dx = (x + 0.5f) * kx - r, dy = (y + 0.5f) * ky - r, squared = dx * dx + dy * dy;
      if (squared <= inner || squared >= outer) {  // only the outline needs blending
        row[x] = squared <= inner ? solid : 0;
        continue;
      }
      const float d = std::sqrt(squared);
      const float disc = std::clamp(r - d, 0.0f, 1.0f);
      const float ring = std::min(disc, std::clamp(d - (r - 3), 0.0f, 1.0f));
      // The outline over the disc; colours are kept unpremultiplied.
      const float a = ring + disc * (1 - ring);
      auto mix = [&](uint8_t f, uint8_t l) {
        return static_cast<Uint8>(a > 0 ? (l * ring + f * disc * (1 - ring)) / a + 0.5f : 0);
      };
      row[x] = SDL_MapRGBA(s->format, mix(fill.r, line.r), mix(fill.g, line.g), mix(fill.b, line.b),
                           static_cast<Uint8>(a * 255 + 0.5f));
    }
  }
  return s;
}

SDL_Surface* tintedCopy(SDL_Surface* white, int w, int h, Color3 color) {
  SDL_Surface* src = SDL_ConvertSurfaceFormat(white, kFormat, 0);
  SDL_Surface* out = src ? SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, kFormat) : nullptr;
  if (out) {
    SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);  // copies the coverage as it is
    SDL_Rect all{0, 0, w, h};
    SDL_BlitScaled(src, nullptr, out, &all);
    const Uint32 rgb = SDL_MapRGBA(out->format, color.r, color.g, color.b, 0);
    for (int y = 0; y < h; ++y) {
      Uint32* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) + y * out->pitch);
      for (int x = 0; x < w; ++x) row[x] = (row[x] & out->format->Amask) | rgb;
    }
  }
  SDL_FreeSurface(src);
  return out;
}

bool pixelBox(const Affine& m, Rect local, SDL_Rect* box) {
  if (!axisAligned(m) || m.a <= 0 || m.d >= 0) return false;
  const Vec2 p0 = m.apply(Vec2(local.minX(), local.maxY())), p1 = m.apply(Vec2(local.maxX(), local.minY()));
  constexpr float kFar = 1 << 24;  // well beyond any target, still exact as a whole number
  for (float v : {p0.x, p0.y, p1.x, p1.y})
    if (!(std::fabs(v) < kFar)) return false;
  const long x0 = std::lround(p0.x), y0 = std::lround(p0.y), x1 = std::lround(p1.x), y1 = std::lround(p1.y);
  if (x1 <= x0 || y1 <= y0 || (x1 - x0) * (y1 - y0) > kMaxSizedPixels) return false;
  *box = SDL_Rect{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0),
                  static_cast<int>(y1 - y0)};
  return true;
}

void copy(const Target& t, const Affine& m, Rect local, SDL_Texture* texture, SDL_Rect src, SDL_Color color,
          bool flipX) {
  SDL_FRect box;
  if (!boundsOf(m, local, &box)) return;
  const bool tooLarge = absurd(t, box);
  if (axisAligned(m)) {
    if (!(tooLarge && offTarget(t, box))) uprightCopy(t, m, local, texture, src, color, flipX, tooLarge);
  } else if (tooLarge) {
    return;  // a turned copy is made at its whole size first: left out
  } else if (orthogonal(m)) {
    turnedCopy(t, m, local, texture, src, color, flipX);
  } else {
    shearedCopy(t, m, local, texture, src, color, flipX);
  }
}

void fill(const Target& t, const Affine& m, Rect local, SDL_Color color) {
  if (axisAligned(m)) {
    Vec2 p0 = m.apply(local.origin);
    Vec2 p1 = m.apply(Vec2(local.maxX(), local.maxY()));
    SDL_FRect r{std::min(p0.x, p1.x), std::min(p0.y, p1.y), std::fabs(p1.x - p0.x), std::fabs(p1.y - p0.y)};
    // An opaque fill is a plain fill: the software renderer blends every pixel otherwise.
    if (color.a == 255) SDL_SetRenderDrawBlendMode(t.sdl, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(t.sdl, color.r, color.g, color.b, color.a);
    SDL_RenderFillRectF(t.sdl, &r);
    SDL_SetRenderDrawBlendMode(t.sdl, SDL_BLENDMODE_BLEND);
    return;
  }
  Vec2 corners[4];
  cornersOf(local, corners);
  SDL_Vertex v[4];
  for (int i = 0; i < 4; ++i) {
    Vec2 p = m.apply(corners[i]);
    v[i] = SDL_Vertex{{p.x, p.y}, color, {0, 0}};
  }
  static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
  SDL_RenderGeometry(t.sdl, nullptr, v, 4, kIndices, 6);
}

void outline(const Target& t, const Affine& m, Rect local, SDL_Color color) {
  const Vec2 corners[5] = {local.origin,
                           {local.maxX(), local.minY()},
                           {local.maxX(), local.maxY()},
                           {local.minX(), local.maxY()},
                           local.origin};
  SDL_FPoint points[5];
  for (int i = 0; i < 5; ++i) {
    Vec2 p = m.apply(corners[i]);
    points[i] = SDL_FPoint{p.x, p.y};
  }
  SDL_SetRenderDrawColor(t.sdl, color.r, color.g, color.b, color.a);
  SDL_RenderDrawLinesF(t.sdl, points, 5);
}
}  // namespace eng::primitives
