// What the stand-in for the Java part shows over the game: the banner strip along the top edge, the
// full-screen cards of an interstitial and of a rewarded video, and a short note (where a photo went, the
// volume, where a store link opens). Drawn
// after the game's frame, so the game's own screen captures never contain it (as on the phone, where the ads
// are views of their own).
#pragma once

#include "host/desktop/java_standin.h"

struct SDL_Renderer;
typedef struct _TTF_Font TTF_Font;

namespace host {

class Overlay {
 public:
  Overlay();
  Overlay(const Overlay&) = delete;
  Overlay& operator=(const Overlay&) = delete;
  ~Overlay();
  void draw(SDL_Renderer* sdl, const JavaStandIn::View& view);

 private:
  void label(SDL_Renderer* sdl, const char* text, int centreX, int centreY);
  void notice(SDL_Renderer* sdl, const char* text, int w, int top);
  bool ttf_ = false;
  TTF_Font* font_ = nullptr;
};

}  // namespace host
