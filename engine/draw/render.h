// Drawing of the scene graph: the renderer the director draws each frame with. Back ends: the null one (draws
// nothing; what reads a frame is told there is none), one made on demand (headless), and SDL's (a window, or
// software on an offscreen surface: engine/draw/sdl/sdl_renderer.h).
#pragma once

#include <functional>
#include <string>

namespace eng {

class Renderer {
 public:
  // Headless without drawing: the renderer `make` gives is made, and a frame drawn, only when a frame's
  // pixels are read (savePNG, pixels()), so a run that never looks costs no drawing.
  static Renderer* createOnDemand(int w, int h, std::function<Renderer*(int w, int h)> make);
  virtual ~Renderer() = default;
  // Draws the running scene (and the fade of a scene change) into the target.
  virtual void drawFrame() = 0;
  // Writes the last drawn frame as a PNG; false on failure.
  virtual bool savePNG(const std::string& path) = 0;
  virtual void present() {}
  // The renderer that holds the last frame's pixels, drawn by now (a host draws its overlay on it); null
  // when there is none.
  virtual Renderer* pixels() { return this; }
};

class NullRenderer : public Renderer {
 public:
  void drawFrame() override {}
  bool savePNG(const std::string& path) override;  // false, with a line
  Renderer* pixels() override { return nullptr; }
};

// The font of labels and of the host's overlay: the one the page's file system carries on the web (a copy
// that goes with the assets), else the system's.
const char* labelFontPath();

}  // namespace eng
