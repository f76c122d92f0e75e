// Drawing of the scene graph with SDL2: a draw list built from the running scene each frame, sprites as
// (possibly transformed) texture copies, placeholders as labelled shapes, particles as tinted copies of their
// system's image (small squares without one).
#include "engine/draw/sdl/sdl_renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/director.h"
#include "engine/core/internal.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/draw/png.h"
#include "engine/draw/render_list.h"
#include "engine/draw/sdl/render_primitives.h"
#include "engine/draw/sprite.h"
#include "engine/draw/texture.h"
#include "engine/draw/widgets.h"

namespace eng {

namespace {

using namespace primitives;

const char* const kSystemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int kFontPixels = 18;          // label text height before it is fitted into its box
constexpr unsigned kSweepDraws = 60;     // textures unused for this many frames are given back
constexpr float kParticleFadeIn = 0.1f;  // of a particle's life: it swells in rather than popping up
// Pixels of images decoded ahead in one frame (at least one image), a few milliseconds of decoding: the first
// half of a half-second fade holds about seven frames, 1.8 million pixels.
constexpr long kAheadPixelsPerFrame = 1 << 18;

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

class SdlRenderer : public Renderer {
 public:
  SdlRenderer(SDL_Renderer* sdl, SDL_Surface* target, bool smooth);
  ~SdlRenderer() override;
  void drawFrame() override;
  bool savePNG(const std::string& path) override;
  void present() override {
    if (!offscreen_) SDL_RenderPresent(sdl_);
  }
  SDL_Renderer* sdl() { return sdl_; }

 private:
  // ---- drawing
  void drawScene(const Node* scene);
  void decodeAhead(const Node* scene);
  bool prepare(const Node* node, long* pixelsLeft);
  void drawItem(const DrawItem& item);
  void drawSprite(const DrawItem& item, float fraction);
  void drawPlaceholder(const DrawItem& item, const Sprite& sprite, float fraction);
  void drawLabel(const DrawItem& item, const std::string& label, Rect box, Color3 color);
  void drawParticles(const DrawItem& item);
  // ---- caches
  CachedTexture* textureOf(const Texture* texture);
  Label* labelOf(const std::string& label);
  bool sizedLabel(Label& label, SDL_Rect box, Color3 color, uint8_t alpha);
  bool sizedEllipse(const Affine& m, Rect local, Color3 fill, Color3 line, uint8_t alpha);
  void copyUnscaled(CachedTexture& cached, SDL_Rect box, uint8_t alpha);
  SDL_Texture* makeTexture(SDL_Surface* surface);
  void sweep();

  SDL_Renderer* sdl_;
  SDL_Surface* offscreen_;  // owned offscreen surface, or null for a window
  bool smooth_;
  bool ttf_ = false;
  TTF_Font* font_ = nullptr;
  SDL_Texture* disc_ = nullptr;
  SDL_Texture* ring_ = nullptr;
  std::unordered_map<unsigned, CachedTexture> textures_;  // by eng::Texture id (ids are never reused)
  std::unordered_map<std::string, Label> labels_;
  std::unordered_map<SizedKey, CachedTexture, SizedKeyHash> ellipses_;
  DrawList list_;
  primitives::Target target_{nullptr, 0, 0};  // the output, sized each frame
  SDL_Texture* stretched_ = nullptr;          // scratch of stretched copies offscreen, the size of the target
  std::vector<uint8_t> shot_;                 // the last frame read back as RGB rows
  Affine designToPixels_;
  float pixelsPerUnit_ = 1;
  unsigned draws_ = 0;
  size_t lastCacheCount_ = 0;
};

SdlRenderer::SdlRenderer(SDL_Renderer* sdl, SDL_Surface* target, bool smooth)
    : sdl_(sdl), offscreen_(target), smooth_(smooth) {
  ttf_ = TTF_Init() == 0;
  if (ttf_) {
    font_ = TTF_OpenFont(labelFontPath(), kFontPixels);
    if (!font_) log("renderer: no font %s, placeholder labels are not drawn", labelFontPath());
  }
  for (bool ring : {false, true}) {
    SDL_Surface* s = shapeSurface(ring);
    (ring ? ring_ : disc_) = makeTexture(s);
    SDL_FreeSurface(s);
  }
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
  if (offscreen_) {
    SDL_DestroyRenderer(sdl_);
    SDL_FreeSurface(offscreen_);
  }
}

SDL_Texture* SdlRenderer::makeTexture(SDL_Surface* surface) {
  if (!surface) return nullptr;
  // Decoded images come in the target's format already: only other formats are converted first.
  const bool same = surface->format->format == kFormat;
  SDL_Surface* converted = same ? surface : SDL_ConvertSurfaceFormat(surface, kFormat, 0);
  if (!converted) return nullptr;
  SDL_Texture* t = SDL_CreateTextureFromSurface(sdl_, converted);
  if (t) markOpacity(t, converted);
  if (!same) SDL_FreeSurface(converted);
  if (!t) return nullptr;
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, smooth_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  return t;
}

// ---- items

void SdlRenderer::drawItem(const DrawItem& item) {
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
void SdlRenderer::drawSprite(const DrawItem& item, float fraction) {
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
  copy(target_, item.toPixels, Rect(0, 0, size.width * fraction, size.height), cached->texture, src,
       rgba(sprite.color(), item.alpha), sprite.isFlippedX());
}

void SdlRenderer::drawPlaceholder(const DrawItem& item, const Sprite& sprite, float fraction) {
  const PlaceholderLook& look = sprite.placeholder();
  const Size size = sprite.contentSize();
  const Rect box(0, 0, size.width, size.height);
  const Rect part(0, 0, size.width * fraction, size.height);
  const Color3 color = tint(look.fill, sprite.color());
  const SDL_Color line = rgba(darker(color), item.alpha);
  if (look.shape == PlaceholderLook::Shape::Rect) {
    if (part.size.width > 0) fill(target_, item.toPixels, part, rgba(color, item.alpha));
    outline(target_, item.toPixels, box, line);
  } else if (look.shape == PlaceholderLook::Shape::Ellipse &&
             !(fraction >= 1 && sizedEllipse(item.toPixels, box, color, darker(color), item.alpha))) {
    SDL_Rect all{0, 0, static_cast<int>(std::lround(kShapePixels * fraction)), kShapePixels};
    if (all.w > 0) copy(target_, item.toPixels, part, disc_, all, rgba(color, item.alpha), false);
    copy(target_, item.toPixels, box, ring_, SDL_Rect{0, 0, kShapePixels, kShapePixels}, line, false);
  }
  // An image that could not be decoded shows its file name, as a missing one does.
  const std::string& label = look.label.empty() && sprite.texture() ? sprite.texture()->file() : look.label;
  if (!label.empty()) drawLabel(item, label, box, textColorOn(color));
}

void SdlRenderer::drawLabel(const DrawItem& item, const std::string& label, Rect box, Color3 color) {
  Label* cached = labelOf(label);
  if (!cached || box.size.width <= 0 || box.size.height <= 0) return;
  const CachedTexture& text = cached->base;
  // Fitted into the box (only ever shrunk), so a small placeholder still shows its whole name.
  float k = std::min({1.0f, 0.9f * box.size.width / text.w, 0.9f * box.size.height / text.h});
  float w = text.w * k, h = text.h * k;
  Rect at(box.midX() - w / 2, box.midY() - h / 2, w, h);
  SDL_Rect pixels;
  if (pixelBox(item.toPixels, at, &pixels) && sizedLabel(*cached, pixels, color, item.alpha)) return;
  copy(target_, item.toPixels, at, text.texture, SDL_Rect{0, 0, text.w, text.h}, rgba(color, item.alpha),
       false);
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

// A particle fades in over the first tenth of its life and out over the rest, as its colour runs from start
// to end; with an image it is that image tinted, else a square.
void SdlRenderer::drawParticles(const DrawItem& item) {
  const auto& system = static_cast<const ParticleSystem&>(*item.node);
  CachedTexture* image = system.texture() ? textureOf(system.texture()) : nullptr;
  for (const ParticleSystem::Particle& p : system.particles()) {
    const float k = p.life > 0 ? std::clamp(p.age / p.life, 0.0f, 1.0f) : 1;
    const float fade = std::min(k / kParticleFadeIn, 1.0f) * (1 - k);
    const Uint8 a = static_cast<Uint8>(item.alpha * fade);
    if (a == 0 || p.size <= 0) continue;
    if (image) {
      const Rect box(p.pos.x - p.size / 2, p.pos.y - p.size / 2, p.size, p.size);
      copy(target_, designToPixels_, box, image->texture, SDL_Rect{0, 0, image->w, image->h},
           rgba(p.color, a), false);
      continue;
    }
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

// The images of a scene that fades in are decoded, and made textures, while the old scene darkens: a share
// a frame, so that no frame of the fade costs much and the new scene's first frame decodes nothing.
void SdlRenderer::decodeAhead(const Node* scene) {
  long pixelsLeft = kAheadPixelsPerFrame;
  if (scene) prepare(scene, &pixelsLeft);
}

// Every sprite under `node`, shown or not; false once this frame's share is used.
bool SdlRenderer::prepare(const Node* node, long* pixelsLeft) {
  const auto* sprite = dynamic_cast<const Sprite*>(node);
  const Texture* texture = sprite ? sprite->texture() : nullptr;
  if (texture && textures_.find(texture->id()) == textures_.end()) {
    if (textureOf(texture)) *pixelsLeft -= static_cast<long>(texture->size().width * texture->size().height);
    if (*pixelsLeft <= 0) return false;
  }
  for (const Node* child : node->children())
    if (!prepare(child, pixelsLeft)) return false;
  return true;
}

void SdlRenderer::drawScene(const Node* scene) {
  if (!scene) return;
  for (const DrawItem& item : list_.build(scene, designToPixels_)) drawItem(item);
}

void SdlRenderer::drawFrame() {
  ++draws_;
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(sdl_, &w, &h);
  target_ = primitives::Target{sdl_, w, h, offscreen_ ? &stretched_ : nullptr};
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
    if (first) decodeAhead(fade.in);
    const float dark = first ? 2 * fade.progress : 2 * (1 - fade.progress);
    SDL_SetRenderDrawColor(sdl_, 0, 0, 0,
                           static_cast<Uint8>(std::lround(std::clamp(dark, 0.0f, 1.0f) * 255)));
    SDL_RenderFillRect(sdl_, nullptr);
  } else {
    drawScene(director().runningScene());
  }
  if (offscreen_) SDL_RenderFlush(sdl_);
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

Renderer* createSdlOffscreenRenderer(int w, int h) {
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, std::max(w, 1), std::max(h, 1), 32, kFormat);
  SDL_Renderer* sdl = target ? SDL_CreateSoftwareRenderer(target) : nullptr;
  if (!sdl) {
    log("renderer: no offscreen %dx%d renderer: %s", w, h, SDL_GetError());
    SDL_FreeSurface(target);
    return nullptr;
  }
  return new SdlRenderer(sdl, target, false);
}

Renderer* wrapSdlRenderer(SDL_Renderer* sdl) { return sdl ? new SdlRenderer(sdl, nullptr, true) : nullptr; }

SDL_Renderer* sdlRendererOf(Renderer& renderer) {
  auto* sdl = dynamic_cast<SdlRenderer*>(renderer.pixels());
  return sdl ? sdl->sdl() : nullptr;
}

const char* labelFontPath() {
#ifdef __EMSCRIPTEN__
  const char* const kPageFont = "/fonts/DejaVuSans.ttf";
  if (access(kPageFont, R_OK) == 0)
    return kPageFont;  // the page; the node.js runner sees the machine's files
#endif
  return kSystemFont;
}

}  // namespace eng
