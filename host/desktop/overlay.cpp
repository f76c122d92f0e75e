/*
 * Paints the banner, the ad cards and the notice as plain SDL rectangles with centred words, over
 * whatever the renderer already holds. draw works from the View it is handed and keeps nothing of
 * it, going from back to front: banner, dimmed screen with its card, then the notice on top. Words
 * pass through label, which makes and frees a texture at each call. The constructor's results,
 * ttf_ and font_, decide what the destructor undoes; without a font the shapes are still drawn.
 */
#include "host/desktop/overlay.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>

#include "engine/draw/render.h"

namespace host {
namespace {

constexpr int kFontPixels = 20;
constexpr int kNotePadding = 12, kNoteMargin = 8;  // pixels
constexpr SDL_Color kNoteColour{20, 20, 24, 220};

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
  // The font has to be closed while SDL_ttf is still running, so this comes before TTF_Quit.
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
    // The stripe is a twelfth of the banner, 5 pixels of 60, but at least 1, so that it does not
    // vanish on a banner under 12 pixels high.
    fill(sdl, {250, 200, 60, 255}, {0, bh - std::max(bh / 12, 1), w, std::max(bh / 12, 1)});
    label(sdl, "banner ad", w / 2, bh / 2);
  }
  for (const CardLook& look : kCards) {
    if (look.card != view.card) continue;
    fill(sdl, {0, 0, 0, 200}, {0, 0, w, h});
    SDL_Rect card{w / 6, h / 6, w * 2 / 3, h * 2 / 3};
    fill(sdl, look.colour, card);
    label(sdl, look.title, w / 2, h / 2);
    // The clamp keeps the bar inside the card. With an output 1200 wide the card is 800, so
    // cardLeft 0.25 gives a bar of 200.
    int barWidth = static_cast<int>(card.w * std::clamp(view.cardLeft, 0.0f, 1.0f));
    fill(sdl, {255, 255, 255, 220}, {card.x, card.y + card.h - card.h / 16, barWidth, card.h / 16});
  }
  if (!view.notice.empty())
    notice(sdl, view.notice.c_str(), w, view.banner ? std::min(view.bannerPixels, h) : 0);
}

// A dark band just wide enough for the line, at the top in the middle (below the banner when it shows):
// every scene keeps its buttons in the corners and along the bottom, and the note must not cover them.
void Overlay::notice(SDL_Renderer* sdl, const char* text, int w, int top) {
  // These sizes stand when there is no font, so the band still shows, a third of the output wide.
  int textWidth = w / 3, textHeight = kFontPixels;
  if (font_) TTF_SizeUTF8(font_, text, &textWidth, &textHeight);
  const int band = textHeight + kNotePadding, width = std::min(textWidth + 2 * kNotePadding, w);
  const SDL_Rect box{(w - width) / 2, top + kNoteMargin, width, band};
  fill(sdl, kNoteColour, box);
  label(sdl, text, w / 2, box.y + band / 2);
}

}  // namespace host
