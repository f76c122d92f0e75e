// Drawing of the scene graph with SDL2: a draw list built from the running scene each frame, sprites as
// (possibly transformed) texture copies, placeholders as labelled shapes, particles as small squares.
#include "engine/render.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/director.h"
#include "engine/internal.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/png.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "engine/widgets.h"

namespace eng {

namespace {

const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int kFontPixels = 18;       // label text height before it is fitted into its box
constexpr int kShapePixels = 64;      // size of the white disc and ring textures of ellipse placeholders
constexpr unsigned kSweepDraws = 60;  // textures unused for this many frames are given back
constexpr Uint32 kFormat = SDL_PIXELFORMAT_ARGB8888;  // one format for target and textures: fast blits

enum class DrawKind : uint8_t { Sprite, Bar, Particles };

struct Item {
  const Node* node;
  Affine toPixels;  // node space -> output pixels
  float globalZ;
  uint32_t order;  // tree order
  uint8_t alpha;   // cascaded opacity
  DrawKind kind;
};

struct CachedTexture {
  SDL_Texture* texture = nullptr;
  int w = 0, h = 0;
  unsigned lastUsed = 0;
};

// A texture made for one size in output pixels and one colour, so that it is drawn as an unscaled copy:
// the software renderer stretches blended or tinted copies pixel by pixel, its slowest path.
struct SizedKey {
  int w = 0, h = 0;
  uint32_t first = 0, second = 0;  // colours (0xRRGGBB) it was made in
  bool operator==(const SizedKey& o) const {
    return w == o.w && h == o.h && first == o.first && second == o.second;
  }
};

struct SizedKeyHash {
  size_t operator()(const SizedKey& k) const {
    uint64_t v = (uint64_t(uint32_t(k.w)) << 48) ^ (uint64_t(uint32_t(k.h)) << 32) ^
                 (uint64_t(k.first) << 8) ^ k.second;
    return std::hash<uint64_t>()(v);
  }
};

struct Label {
  std::string text;
  CachedTexture base;  // white, at the font's own size
  std::unordered_map<SizedKey, CachedTexture, SizedKeyHash> sized;
};

constexpr int kMaxSizedPixels = 1 << 20;  // larger boxes are stretched as they are drawn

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

// The software renderer blends every pixel of a blended copy, and stretches a blended one pixel by pixel:
// opaque images drawn fully opaque are plain copies.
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

// A white disc (ring = false) or circle outline, for ellipse placeholders drawn with a colour mod.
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

// An ellipse placeholder w x h pixels: the disc in `fill` and its outline in `line` over it, shaped as the
// 64-texel disc and ring stretched to that size.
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

// `white` (text in white on clear) stretched to w x h and coloured.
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

class SdlRenderer : public Renderer {
 public:
  SdlRenderer(SDL_Renderer* sdl, SDL_Surface* target, bool smooth);
  ~SdlRenderer() override;
  void drawFrame() override;
  bool savePNG(const std::string& path) override;
  void present() override {
    if (!target_) SDL_RenderPresent(sdl_);
  }
  SDL_Renderer* sdl() override { return sdl_; }

 private:
  // ---- draw list
  void collect(const Node* root);
  void visit(const Node* node, const Affine& parentToPixels, uint8_t parentAlpha);
  void addItem(const Node* node, const Affine& toPixels, uint8_t alpha);
  // ---- drawing
  void drawScene(const Node* scene);
  void drawItem(const Item& item);
  void drawSprite(const Item& item, float fraction);
  void drawPlaceholder(const Item& item, const Sprite& sprite, float fraction);
  void drawLabel(const Item& item, const std::string& label, Rect box, Color3 color);
  void drawParticles(const Item& item);
  void quad(const Affine& m, Rect local, SDL_Texture* texture, SDL_Rect src, SDL_Color color, bool flipX);
  bool stretchThenBlend(SDL_Texture* texture, SDL_Rect src, SDL_FRect dst, SDL_Color color);
  void turnedCopy(const Affine& m, Rect local, SDL_Texture* texture, SDL_Rect src, SDL_Color color,
                  bool flipX);
  void fill(const Affine& m, Rect local, SDL_Color color);
  void outline(const Affine& m, Rect local, SDL_Color color);
  // ---- caches
  CachedTexture* textureOf(const Texture* texture);
  Label* labelOf(const std::string& label);
  bool sizedLabel(Label& label, SDL_Rect box, Color3 color, uint8_t alpha);
  bool sizedEllipse(const Affine& m, Rect local, Color3 fill, Color3 line, uint8_t alpha);
  void copyUnscaled(CachedTexture& cached, SDL_Rect box, uint8_t alpha);
  SDL_Texture* makeTexture(SDL_Surface* surface);
  void sweep();

  SDL_Renderer* sdl_;
  SDL_Surface* target_;  // owned offscreen surface, or null for a window
  bool smooth_;
  bool ttf_ = false;
  TTF_Font* font_ = nullptr;
  SDL_Texture* disc_ = nullptr;
  SDL_Texture* ring_ = nullptr;
  SDL_Texture* stretched_ = nullptr;  // scratch of stretched copies, the size of the target
  std::unordered_map<unsigned, CachedTexture> textures_;  // by eng::Texture id (ids are never reused)
  std::unordered_map<std::string, Label> labels_;
  std::unordered_map<SizedKey, CachedTexture, SizedKeyHash> ellipses_;
  std::vector<Item> items_;
  std::vector<const Node*> scratch_;  // children being sorted, as a stack over the recursion
  std::vector<uint8_t> shot_;         // the last frame read back as RGB rows
  Affine designToPixels_;
  float pixelsPerUnit_ = 1;
  unsigned draws_ = 0;
  size_t lastCacheCount_ = 0;
};

SdlRenderer::SdlRenderer(SDL_Renderer* sdl, SDL_Surface* target, bool smooth)
    : sdl_(sdl), target_(target), smooth_(smooth) {
  ttf_ = TTF_Init() == 0;
  if (ttf_) {
    font_ = TTF_OpenFont(kFontPath, kFontPixels);
    if (!font_) log("renderer: no font %s, placeholder labels are not drawn", kFontPath);
  }
  for (bool ring : {false, true}) {
    SDL_Surface* s = shapeSurface(ring);
    (ring ? ring_ : disc_) = makeTexture(s);
    SDL_FreeSurface(s);
  }
  items_.reserve(512);
  scratch_.reserve(512);
}

SdlRenderer::~SdlRenderer() {
  for (auto& kv : textures_) SDL_DestroyTexture(kv.second.texture);
  for (auto& kv : labels_) {
    SDL_DestroyTexture(kv.second.base.texture);
    for (auto& sized : kv.second.sized) SDL_DestroyTexture(sized.second.texture);
  }
  for (auto& kv : ellipses_) SDL_DestroyTexture(kv.second.texture);
  SDL_DestroyTexture(disc_);
  SDL_DestroyTexture(ring_);
  if (stretched_) SDL_DestroyTexture(stretched_);
  if (font_) TTF_CloseFont(font_);
  if (ttf_) TTF_Quit();
  if (target_) {
    SDL_DestroyRenderer(sdl_);
    SDL_FreeSurface(target_);
  }
}

SDL_Texture* SdlRenderer::makeTexture(SDL_Surface* surface) {
  if (!surface) return nullptr;
  // Decoded images come in the target's format already: only other formats are converted first.
  const bool same = surface->format->format == kFormat;
  SDL_Surface* converted = same ? surface : SDL_ConvertSurfaceFormat(surface, kFormat, 0);
  if (!converted) return nullptr;
  SDL_Texture* t = SDL_CreateTextureFromSurface(sdl_, converted);
  const bool opaque = t && everyPixelOpaque(converted);
  if (!same) SDL_FreeSurface(converted);
  if (!t) return nullptr;
  SDL_SetTextureUserData(t, opaque ? &kOpaqueMark : nullptr);
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, smooth_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  return t;
}

// ---- draw list

void SdlRenderer::collect(const Node* root) {
  items_.clear();
  scratch_.clear();
  visit(root, designToPixels_, 255);
  bool layered = std::any_of(items_.begin(), items_.end(),
                             [&](const Item& i) { return i.globalZ != items_[0].globalZ; });
  if (layered)  // global z first, tree order within; order is unique, so no stable sort is needed
    std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
      return a.globalZ != b.globalZ ? a.globalZ < b.globalZ : a.order < b.order;
    });
}

// Tree order: children of negative local z before the node, the others after it, ties by arrival.
void SdlRenderer::visit(const Node* node, const Affine& parentToPixels, uint8_t parentAlpha) {
  if (!node->isVisible()) return;
  const uint8_t alpha = static_cast<uint8_t>(parentAlpha * node->opacity() / 255);
  if (alpha == 0) return;
  const Affine toPixels = node->nodeToParent().then(parentToPixels);
  const size_t base = scratch_.size();
  for (const Node* child : node->children()) scratch_.push_back(child);
  std::sort(scratch_.begin() + base, scratch_.end(), [](const Node* a, const Node* b) {
    return a->localZOrder() != b->localZOrder() ? a->localZOrder() < b->localZOrder()
                                                : a->arrival() < b->arrival();
  });
  size_t i = base;
  for (; i < scratch_.size() && scratch_[i]->localZOrder() < 0; ++i) visit(scratch_[i], toPixels, alpha);
  addItem(node, toPixels, alpha);
  for (; i < scratch_.size(); ++i) visit(scratch_[i], toPixels, alpha);
  scratch_.resize(base);
}

void SdlRenderer::addItem(const Node* node, const Affine& toPixels, uint8_t alpha) {
  DrawKind kind;
  if (dynamic_cast<const ParticleSystem*>(node)) {
    kind = DrawKind::Particles;
  } else if (dynamic_cast<const LoadingBar*>(node)) {
    kind = DrawKind::Bar;
  } else if (dynamic_cast<const Sprite*>(node)) {
    kind = DrawKind::Sprite;
  } else {
    return;  // plain nodes, layers and menus draw nothing of their own
  }
  items_.push_back(
      Item{node, toPixels, node->globalZOrder(), static_cast<uint32_t>(items_.size()), alpha, kind});
}

// ---- primitives

bool axisAligned(const Affine& m) { return std::fabs(m.b) < 1e-6f && std::fabs(m.c) < 1e-6f; }

// The whole pixels an unturned, unmirrored transform puts `local` on; false otherwise, or when too large
// to be worth a texture of its own.
bool pixelBox(const Affine& m, Rect local, SDL_Rect* box) {
  if (!axisAligned(m) || m.a <= 0 || m.d >= 0) return false;
  const Vec2 p0 = m.apply(Vec2(local.minX(), local.maxY())), p1 = m.apply(Vec2(local.maxX(), local.minY()));
  const long x0 = std::lround(p0.x), y0 = std::lround(p0.y), x1 = std::lround(p1.x), y1 = std::lround(p1.y);
  if (x1 <= x0 || y1 <= y0 || (x1 - x0) * (y1 - y0) > kMaxSizedPixels) return false;
  *box = SDL_Rect{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0),
                  static_cast<int>(y1 - y0)};
  return true;
}

// Rotated and scaled, but not sheared: the texture's axes stay at right angles.
bool orthogonal(const Affine& m) {
  return std::fabs(m.a * m.c + m.b * m.d) < 1e-3f * (std::fabs(m.a * m.d) + std::fabs(m.b * m.c));
}

// A rotated copy. The software renderer's triangle path maps texels of small images off by up to half a
// texel and turns quarter-turned quads into mirrored ones, so rotations go through its rotating blit.
void SdlRenderer::turnedCopy(const Affine& m, Rect local, SDL_Texture* texture, SDL_Rect src, SDL_Color color,
                             bool flipX) {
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
  SDL_RenderCopyExF(sdl_, texture, &src, &dst, degrees, nullptr,
                    mirrored ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
}

// The software renderer blends a stretched copy pixel by pixel through its generic path, three times as
// slow as a plain stretch followed by an unscaled blend: so a blended, stretched copy is stretched into a
// scratch texture first.
bool SdlRenderer::stretchThenBlend(SDL_Texture* texture, SDL_Rect src, SDL_FRect dst, SDL_Color color) {
  // The renderer cuts its rectangles to whole pixels so; the copy below lands where the direct one would.
  const int w = static_cast<int>(dst.w), h = static_cast<int>(dst.h);
  SDL_BlendMode mode = SDL_BLENDMODE_NONE;
  SDL_GetTextureBlendMode(texture, &mode);
  if (!target_ || mode == SDL_BLENDMODE_NONE || (w == src.w && h == src.h) || w <= 0 || h <= 0 ||
      w > target_->w || h > target_->h)
    return false;
  if (!stretched_) {
    stretched_ = SDL_CreateTexture(sdl_, kFormat, SDL_TEXTUREACCESS_TARGET, target_->w, target_->h);
    if (!stretched_) return false;
    SDL_SetTextureBlendMode(stretched_, SDL_BLENDMODE_BLEND);
  }
  const SDL_Rect part{0, 0, w, h};
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);  // a plain stretch keeps the image's own alpha
  SDL_SetTextureColorMod(texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(texture, 255);
  SDL_SetRenderTarget(sdl_, stretched_);
  SDL_RenderCopy(sdl_, texture, &src, &part);
  SDL_SetRenderTarget(sdl_, nullptr);
  SDL_SetTextureBlendMode(texture, mode);
  SDL_SetTextureColorMod(stretched_, color.r, color.g, color.b);
  SDL_SetTextureAlphaMod(stretched_, color.a);
  const SDL_FRect at{dst.x, dst.y, static_cast<float>(w), static_cast<float>(h)};
  SDL_RenderCopyF(sdl_, stretched_, &part, &at);
  return true;
}

void SdlRenderer::quad(const Affine& m, Rect local, SDL_Texture* texture, SDL_Rect src, SDL_Color color,
                       bool flipX) {
  if (axisAligned(m)) {
    Vec2 p0 = m.apply(local.origin);
    Vec2 p1 = m.apply(Vec2(local.maxX(), local.maxY()));
    SDL_FRect dst{std::min(p0.x, p1.x), std::min(p0.y, p1.y), std::fabs(p1.x - p0.x), std::fabs(p1.y - p0.y)};
    int flip = ((m.a < 0) != flipX ? SDL_FLIP_HORIZONTAL : 0) | (m.d > 0 ? SDL_FLIP_VERTICAL : 0);
    SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(texture, color.a);
    setCopyMode(texture, color.a);
    if (flip)
      SDL_RenderCopyExF(sdl_, texture, &src, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
    else if (!stretchThenBlend(texture, src, dst, color))
      SDL_RenderCopyF(sdl_, texture, &src, &dst);
    return;
  }
  if (orthogonal(m)) {
    turnedCopy(m, local, texture, src, color, flipX);
    return;
  }
  int tw = 1, th = 1;
  SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
  float u0 = static_cast<float>(src.x) / tw, u1 = static_cast<float>(src.x + src.w) / tw;
  float v0 = static_cast<float>(src.y) / th, v1 = static_cast<float>(src.y + src.h) / th;
  if (flipX) std::swap(u0, u1);
  // Corners counter-clockwise from the bottom-left; the image's top row is the content's top edge.
  const Vec2 corners[4] = {
      local.origin, {local.maxX(), local.minY()}, {local.maxX(), local.maxY()}, {local.minX(), local.maxY()}};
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
  SDL_RenderGeometry(sdl_, texture, v, 4, kIndices, 6);
}

void SdlRenderer::fill(const Affine& m, Rect local, SDL_Color color) {
  if (axisAligned(m)) {
    Vec2 p0 = m.apply(local.origin);
    Vec2 p1 = m.apply(Vec2(local.maxX(), local.maxY()));
    SDL_FRect r{std::min(p0.x, p1.x), std::min(p0.y, p1.y), std::fabs(p1.x - p0.x), std::fabs(p1.y - p0.y)};
    // An opaque fill is a plain fill: the software renderer blends every pixel otherwise.
    if (color.a == 255) SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(sdl_, color.r, color.g, color.b, color.a);
    SDL_RenderFillRectF(sdl_, &r);
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
    return;
  }
  const Vec2 corners[4] = {
      local.origin, {local.maxX(), local.minY()}, {local.maxX(), local.maxY()}, {local.minX(), local.maxY()}};
  SDL_Vertex v[4];
  for (int i = 0; i < 4; ++i) {
    Vec2 p = m.apply(corners[i]);
    v[i] = SDL_Vertex{{p.x, p.y}, color, {0, 0}};
  }
  static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
  SDL_RenderGeometry(sdl_, nullptr, v, 4, kIndices, 6);
}

void SdlRenderer::outline(const Affine& m, Rect local, SDL_Color color) {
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
  SDL_SetRenderDrawColor(sdl_, color.r, color.g, color.b, color.a);
  SDL_RenderDrawLinesF(sdl_, points, 5);
}

// ---- items

void SdlRenderer::drawItem(const Item& item) {
  switch (item.kind) {
    case DrawKind::Sprite:
      drawSprite(item, 1);
      break;
    case DrawKind::Bar:
      drawSprite(item, static_cast<const LoadingBar*>(item.node)->percent() / 100);
      break;
    case DrawKind::Particles:
      drawParticles(item);
      break;
  }
}

// A sprite, or the left `fraction` of it (loading bars).
void SdlRenderer::drawSprite(const Item& item, float fraction) {
  const auto& sprite = static_cast<const Sprite&>(*item.node);
  CachedTexture* cached = sprite.texture() ? textureOf(sprite.texture()) : nullptr;
  if (!cached) {
    drawPlaceholder(item, sprite, fraction);
    return;
  }
  Rect texels = sprite.textureRect();
  if (texels.size.width <= 0 || texels.size.height <= 0) texels = Rect(0, 0, cached->w, cached->h);
  Size size = sprite.contentSize();
  SDL_Rect src{static_cast<int>(texels.origin.x), static_cast<int>(texels.origin.y),
               static_cast<int>(std::lround(texels.size.width * fraction)),
               static_cast<int>(texels.size.height)};
  if (src.w <= 0 || src.h <= 0) return;
  quad(item.toPixels, Rect(0, 0, size.width * fraction, size.height), cached->texture, src,
       rgba(sprite.color(), item.alpha), sprite.isFlippedX());
}

void SdlRenderer::drawPlaceholder(const Item& item, const Sprite& sprite, float fraction) {
  const PlaceholderLook& look = sprite.placeholder();
  const Size size = sprite.contentSize();
  const Rect box(0, 0, size.width, size.height);
  const Rect part(0, 0, size.width * fraction, size.height);
  const Color3 color = tint(look.fill, sprite.color());
  const SDL_Color line = rgba(darker(color), item.alpha);
  if (look.shape == PlaceholderLook::Shape::Rect) {
    if (part.size.width > 0) fill(item.toPixels, part, rgba(color, item.alpha));
    outline(item.toPixels, box, line);
  } else if (look.shape == PlaceholderLook::Shape::Ellipse &&
             !(fraction >= 1 && sizedEllipse(item.toPixels, box, color, darker(color), item.alpha))) {
    SDL_Rect all{0, 0, static_cast<int>(std::lround(kShapePixels * fraction)), kShapePixels};
    if (all.w > 0) quad(item.toPixels, part, disc_, all, rgba(color, item.alpha), false);
    quad(item.toPixels, box, ring_, SDL_Rect{0, 0, kShapePixels, kShapePixels}, line, false);
  }
  // An image that could not be decoded shows its file name, as a missing one does.
  const std::string& label = look.label.empty() && sprite.texture() ? sprite.texture()->file() : look.label;
  if (!label.empty()) drawLabel(item, label, box, textColorOn(color));
}

void SdlRenderer::drawLabel(const Item& item, const std::string& label, Rect box, Color3 color) {
  Label* cached = labelOf(label);
  if (!cached || box.size.width <= 0 || box.size.height <= 0) return;
  const CachedTexture& text = cached->base;
  // Fitted into the box (only ever shrunk), so a small placeholder still shows its whole name.
  float k = std::min({1.0f, 0.9f * box.size.width / text.w, 0.9f * box.size.height / text.h});
  float w = text.w * k, h = text.h * k;
  Rect at(box.midX() - w / 2, box.midY() - h / 2, w, h);
  SDL_Rect pixels;
  if (pixelBox(item.toPixels, at, &pixels) && sizedLabel(*cached, pixels, color, item.alpha)) return;
  quad(item.toPixels, at, text.texture, SDL_Rect{0, 0, text.w, text.h}, rgba(color, item.alpha), false);
}

void SdlRenderer::copyUnscaled(CachedTexture& cached, SDL_Rect box, uint8_t alpha) {
  cached.lastUsed = draws_;
  SDL_SetTextureColorMod(cached.texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(cached.texture, alpha);
  setCopyMode(cached.texture, alpha);
  SDL_RenderCopy(sdl_, cached.texture, nullptr, &box);
}

bool SdlRenderer::sizedLabel(Label& label, SDL_Rect box, Color3 color, uint8_t alpha) {
  const SizedKey key{box.w, box.h, packed(color), 0};
  auto it = label.sized.find(key);
  if (it == label.sized.end()) {
    CachedTexture c;
    if (SDL_Surface* white =
            TTF_RenderUTF8_Blended(font_, label.text.c_str(), SDL_Color{255, 255, 255, 255})) {
      SDL_Surface* tinted = tintedCopy(white, box.w, box.h, color);
      c.texture = makeTexture(tinted);
      SDL_FreeSurface(tinted);
      SDL_FreeSurface(white);
    }
    if (!c.texture) return false;
    c.w = box.w;
    c.h = box.h;
    it = label.sized.emplace(key, c).first;
  }
  copyUnscaled(it->second, box, alpha);
  return true;
}

bool SdlRenderer::sizedEllipse(const Affine& m, Rect local, Color3 fill, Color3 line, uint8_t alpha) {
  SDL_Rect box;
  if (!pixelBox(m, local, &box)) return false;
  const SizedKey key{box.w, box.h, packed(fill), packed(line)};
  auto it = ellipses_.find(key);
  if (it == ellipses_.end()) {
    CachedTexture c;
    SDL_Surface* shape = ellipseSurface(box.w, box.h, fill, line);
    c.texture = makeTexture(shape);
    SDL_FreeSurface(shape);
    if (!c.texture) return false;
    c.w = box.w;
    c.h = box.h;
    it = ellipses_.emplace(key, c).first;
  }
  copyUnscaled(it->second, box, alpha);
  return true;
}

void SdlRenderer::drawParticles(const Item& item) {
  const auto& system = static_cast<const ParticleSystem&>(*item.node);
  for (const ParticleSystem::Particle& p : system.particles()) {
    const float life = p.life > 0 ? std::clamp(1 - p.age / p.life, 0.0f, 1.0f) : 0;
    const Uint8 a = static_cast<Uint8>(item.alpha * life);
    if (a == 0) continue;
    const Vec2 c = designToPixels_.apply(p.pos);
    const float half = std::max(p.size * pixelsPerUnit_ / 2, 0.5f);
    SDL_FRect r{c.x - half, c.y - half, 2 * half, 2 * half};
    SDL_SetRenderDrawColor(sdl_, p.color.r, p.color.g, p.color.b, a);
    SDL_RenderFillRectF(sdl_, &r);
  }
}

// ---- caches

CachedTexture* SdlRenderer::textureOf(const Texture* texture) {
  auto it = textures_.find(texture->id());
  if (it == textures_.end()) {
    SDL_Surface* pixels = texture->pixels();  // decoded on first draw
    if (!pixels) return nullptr;              // a damaged image: logged once where it was decoded
    CachedTexture c;
    c.texture = makeTexture(pixels);
    if (!c.texture) {
      log("renderer: cannot make a texture of %s: %s", texture->file().c_str(), SDL_GetError());
      return nullptr;
    }
    c.w = pixels->w;
    c.h = pixels->h;
    it = textures_.emplace(texture->id(), c).first;
  }
  it->second.lastUsed = draws_;
  return &it->second;
}

Label* SdlRenderer::labelOf(const std::string& label) {
  if (!font_) return nullptr;
  auto it = labels_.find(label);
  if (it == labels_.end()) {
    Label l;
    l.text = label;
    SDL_Surface* s = TTF_RenderUTF8_Blended(font_, label.c_str(), SDL_Color{255, 255, 255, 255});
    if (s) {
      l.base.texture = makeTexture(s);
      l.base.w = s->w;
      l.base.h = s->h;
      SDL_FreeSurface(s);
    }
    it = labels_.emplace(label, std::move(l)).first;  // a label that cannot be drawn is remembered as such
  }
  it->second.base.lastUsed = draws_;
  return it->second.base.texture ? &it->second : nullptr;
}

// Gives back what was not drawn lately: textures of released images never come back (ids are not reused).
void SdlRenderer::sweep() {
  const size_t cacheCount = TextureCache::instance().count();
  const bool emptied = cacheCount < lastCacheCount_;
  lastCacheCount_ = cacheCount;
  if (!emptied && draws_ % kSweepDraws != 0) return;
  const unsigned keepSince = emptied ? draws_ : draws_ - std::min(draws_, kSweepDraws);
  auto stale = [&](auto& map) {
    for (auto it = map.begin(); it != map.end();) {
      if (it->second.lastUsed < keepSince) {
        SDL_DestroyTexture(it->second.texture);
        it = map.erase(it);
      } else {
        ++it;
      }
    }
  };
  stale(textures_);
  stale(ellipses_);
  for (auto it = labels_.begin(); it != labels_.end();) {
    stale(it->second.sized);
    if (it->second.base.lastUsed < keepSince) {
      SDL_DestroyTexture(it->second.base.texture);
      it = labels_.erase(it);
    } else {
      ++it;
    }
  }
}

// ---- frame

void SdlRenderer::drawScene(const Node* scene) {
  if (!scene) return;
  collect(scene);
  for (const Item& item : items_) drawItem(item);
}

void SdlRenderer::drawFrame() {
  ++draws_;
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(sdl_, &w, &h);
  const Size design = director().winSize();
  const float sx = design.width > 0 ? w / design.width : 1, sy = design.height > 0 ? h / design.height : 1;
  designToPixels_ = Affine{sx, 0, 0, -sy, 0, static_cast<float>(h)};  // y up in design units, down in pixels
  pixelsPerUnit_ = std::sqrt(sx * sy);
  SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
  SDL_RenderClear(sdl_);
  const FadeState fade = currentFade();
  if (fade.active) {
    // First half: the old scene darkens to black; second half: the new one comes out of it.
    const bool first = fade.progress < 0.5f;
    drawScene(first ? fade.out : fade.in);
    const float dark = first ? 2 * fade.progress : 2 * (1 - fade.progress);
    SDL_SetRenderDrawColor(sdl_, 0, 0, 0,
                           static_cast<Uint8>(std::lround(std::clamp(dark, 0.0f, 1.0f) * 255)));
    SDL_RenderFillRect(sdl_, nullptr);
  } else {
    drawScene(director().runningScene());
  }
  if (target_) SDL_RenderFlush(sdl_);
  sweep();
}

bool SdlRenderer::savePNG(const std::string& path) {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(sdl_, &w, &h);
  const int pitch = w * 3;
  shot_.resize(static_cast<size_t>(pitch) * std::max(h, 0));  // kept: shots come often, at one size
  std::string error;
  bool ok =
      w > 0 && h > 0 && SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_RGB24, shot_.data(), pitch) == 0;
  if (!ok) error = SDL_GetError();
  ok = ok && writeRgbPng(path, w, h, shot_.data(), pitch, &error);
  if (!ok) log("renderer: cannot write %s: %s", path.c_str(), error.c_str());
  return ok;
}

}  // namespace

Renderer* Renderer::createOffscreen(int w, int h) {
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, std::max(w, 1), std::max(h, 1), 32, kFormat);
  SDL_Renderer* sdl = target ? SDL_CreateSoftwareRenderer(target) : nullptr;
  if (!sdl) {
    log("renderer: no offscreen %dx%d renderer: %s", w, h, SDL_GetError());
    SDL_FreeSurface(target);
    return nullptr;
  }
  return new SdlRenderer(sdl, target, false);
}

Renderer* Renderer::wrap(SDL_Renderer* sdl) { return sdl ? new SdlRenderer(sdl, nullptr, true) : nullptr; }

}  // namespace eng
