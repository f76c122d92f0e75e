#include "host/desktop/overlay.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>

#include "engine/draw/render.h"

namespace host {
namespace {

constexpr int kFontPixels = 20;

void fill(SDL_Renderer* sdl, SDL_Color c, SDL_Rect r) {
  SDL_SetRenderDrawColor(sdl, c.r, c.g, c.b, c.a);
  SDL_RenderFillRect(sdl, &r);
}

struct CardLook {
  JavaStandIn::Card card;
  const char* title;
  SDL_Color colour;
};

constexpr CardLook kCards[] = {
    {JavaStandIn::Card::Interstitial, "Advertisement", {70, 110, 200, 255}},
    {JavaStandIn::Card::Rewarded, "Rewarded video", {200, 120, 40, 255}},
};

}  // namespace

Overlay::Overlay() {
  ttf_ = TTF_Init() == 0;
  if (ttf_)
    font_ = TTF_OpenFont(eng::labelFontPath(), kFontPixels);  // no font: the overlay is drawn without words
}

Overlay::~Overlay() {
  if (font_) TTF_CloseFont(font_);
  if (ttf_) TTF_Quit();
}

void Overlay::label(SDL_Renderer* sdl, const char* text, int centreX, int centreY) {
  if (!font_) return;
  SDL_Surface* s = TTF_RenderUTF8_Blended(font_, text, SDL_Color{255, 255, 255, 255});
  SDL_Texture* t = s ? SDL_CreateTextureFromSurface(sdl, s) : nullptr;
  if (t) {
    SDL_Rect r{centreX - s->w / 2, centreY - s->h / 2, s->w, s->h};
    SDL_RenderCopy(sdl, t, nullptr, &r);
    SDL_DestroyTexture(t);
  }
  SDL_FreeSurface(s);
}

void Overlay::draw(SDL_Renderer* sdl, const JavaStandIn::View& view) {
  int w = 0, h = 0;
  if (!sdl || SDL_GetRendererOutputSize(sdl, &w, &h) != 0) return;
  SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
  if (view.banner) {
    int bh = std::min(view.bannerPixels, h);
    fill(sdl, {30, 30, 36, 255}, {0, 0, w, bh});
    fill(sdl, {250, 200, 60, 255}, {0, bh - std::max(bh / 12, 1), w, std::max(bh / 12, 1)});
    label(sdl, "banner ad", w / 2, bh / 2);
  }
  for (const CardLook& look : kCards) {
    if (look.card != view.card) continue;
    fill(sdl, {0, 0, 0, 200}, {0, 0, w, h});
    SDL_Rect card{w / 6, h / 6, w * 2 / 3, h * 2 / 3};
    fill(sdl, look.colour, card);
    label(sdl, look.title, w / 2, h / 2);
    int barWidth = static_cast<int>(card.w * std::clamp(view.cardLeft, 0.0f, 1.0f));
    fill(sdl, {255, 255, 255, 220}, {card.x, card.y + card.h - card.h / 16, barWidth, card.h / 16});
  }
  if (!view.notice.empty()) notice(sdl, view.notice.c_str(), w, h);
}

// A dark strip across the bottom with the line in the middle, like a phone's toast.
void Overlay::notice(SDL_Renderer* sdl, const char* text, int w, int h) {
  const int strip = kFontPixels * 2;
  fill(sdl, {20, 20, 24, 210}, {0, h - strip * 2, w, strip});
  label(sdl, text, w / 2, h - strip * 2 + strip / 2);
}

}  // namespace host
