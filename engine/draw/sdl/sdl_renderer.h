// The SDL back end of drawing: a window's SDL renderer, or SDL's software renderer on an offscreen surface.
#pragma once

#include "engine/draw/render.h"

struct SDL_Renderer;

namespace eng {

// Offscreen software renderer of w x h pixels (headless shots and captures); null, with a line, when SDL
// cannot make one.
Renderer* createSdlOffscreenRenderer(int w, int h);
// On an existing SDL renderer (a window); not owned.
Renderer* wrapSdlRenderer(SDL_Renderer* sdl);
// The SDL renderer holding the pixels of `renderer` (drawing a frame it deferred), or null when it has none.
SDL_Renderer* sdlRendererOf(Renderer& renderer);

}  // namespace eng
