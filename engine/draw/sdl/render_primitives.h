// Drawing primitives on an SDL renderer: placeholder shapes made as surfaces, and copies, fills and outlines
// of a node's box under its transform to output pixels. A box drawn absurdly larger than the target (a
// damaged scene file's scale) is clipped to the target or left out, so that no draw allocates more than a
// few targets' worth of memory.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "engine/core/geometry.h"
#include "engine/core/node.h"

namespace eng::primitives {

constexpr Uint32 kFormat = SDL_PIXELFORMAT_ARGB8888;  // one format for target and textures: fast blits
constexpr int kShapePixels = 64;  // size of the white disc and ring textures of ellipse placeholders

// Where the primitives draw, and its size in pixels. An offscreen target has a scratch texture (made when
// first needed, owned by the caller) for blended, stretched copies: see copy().
struct Target {
  SDL_Renderer* sdl;
  int w, h;
  SDL_Texture** scratch = nullptr;
};

// Remembers (as texture user data) whether a texture has not a single translucent pixel.
void markOpacity(SDL_Texture* texture, SDL_Surface* argb);
// The software renderer blends every pixel of a blended copy, and stretches a blended one pixel by pixel:
// opaque images drawn fully opaque are plain copies.
void setCopyMode(SDL_Texture* texture, Uint8 alpha);

SDL_Color rgba(Color3 c, uint8_t a);
Color3 tint(Color3 c, Color3 by);
Color3 darker(Color3 c);
Color3 textColorOn(Color3 fill);
uint32_t packed(Color3 c);  // 0xRRGGBB

// A white disc (ring = false) or circle outline, kShapePixels square, for ellipse placeholders drawn with a
// colour mod.
SDL_Surface* shapeSurface(bool ring);
// An ellipse placeholder w x h pixels: the disc in `fill` and its outline in `line` over it, shaped as the
// disc and ring stretched to that size.
SDL_Surface* ellipseSurface(int w, int h, Color3 fill, Color3 line);
// `white` (text in white on clear) stretched to w x h and coloured.
SDL_Surface* tintedCopy(SDL_Surface* white, int w, int h, Color3 color);

// The whole pixels an unturned, unmirrored transform puts `local` on; false otherwise, or when too large to
// be worth a texture of its own.
bool pixelBox(const Affine& m, Rect local, SDL_Rect* box);

// `src` of `texture` on the box `local`, tinted and faded by `color`. On an offscreen target a blended,
// stretched, upright copy is stretched into the scratch texture first and blended from there unscaled:
// the software renderer blends a stretched copy pixel by pixel through its generic path, which rounds
// differently (and is three times as slow).
void copy(const Target& target, const Affine& m, Rect local, SDL_Texture* texture, SDL_Rect src,
          SDL_Color color, bool flipX);
void fill(const Target& target, const Affine& m, Rect local, SDL_Color color);
void outline(const Target& target, const Affine& m, Rect local, SDL_Color color);

}  // namespace eng::primitives
