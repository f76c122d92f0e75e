// Drawing of the scene graph with SDL2 (a window renderer, or software on an offscreen surface).
#pragma once

#include <string>

struct SDL_Renderer;
struct SDL_Surface;

namespace eng {

class Renderer {
 public:
  // Offscreen software renderer of w x h pixels (headless).
  static Renderer* createOffscreen(int w, int h);
  // Headless without drawing: the offscreen renderer is made, and a frame drawn, only when a frame's pixels
  // are read (savePNG, sdl()), so a run that never looks costs no drawing.
  static Renderer* createOnDemand(int w, int h);
  // On an existing SDL renderer (a window); not owned.
  static Renderer* wrap(SDL_Renderer* sdl);
  virtual ~Renderer() = default;
  // Draws the running scene (and the fade of a scene change) into the target.
  virtual void drawFrame() = 0;
  // Writes the last drawn frame as a PNG; false on failure.
  virtual bool savePNG(const std::string& path) = 0;
  virtual void present() {}
  // Overlay drawn after the scene (the desktop host's banner strip and ad cards); null when there is none.
  virtual SDL_Renderer* sdl() = 0;
};

// The font of labels and of the host's overlay: the one the page's file system carries on the web (a copy
// that goes with the assets), else the system's.
const char* labelFontPath();

}  // namespace eng
