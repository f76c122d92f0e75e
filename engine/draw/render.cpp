// The renderers that draw nothing themselves: the null one and the one that makes a real one on demand.
#include "engine/draw/render.h"

#include <memory>

#include "engine/core/log.h"

namespace eng {
namespace {

// Draws nothing until pixels are asked for (a shot, a capture, an overlay drawn over the frame): then the
// real renderer is made and the last frame asked for is drawn, as it would have been at once. Headless runs
// that never look at a frame make no renderer at all.
class OnDemandRenderer : public Renderer {
 public:
  OnDemandRenderer(int w, int h, std::function<Renderer*(int, int)> make)
      : w_(w), h_(h), make_(std::move(make)) {}
  void drawFrame() override { pending_ = true; }
  bool savePNG(const std::string& path) override {
    Renderer* real = pixels();
    return real ? real->savePNG(path) : (log("renderer: cannot write %s: no renderer", path.c_str()), false);
  }
  Renderer* pixels() override {
    if (!real_ && !failed_) {
      real_.reset(make_ ? make_(w_, h_) : nullptr);
      failed_ = !real_;
    }
    if (real_ && pending_) real_->drawFrame();
    pending_ = false;
    return real_ ? real_->pixels() : nullptr;
  }

 private:
  int w_, h_;
  std::function<Renderer*(int, int)> make_;
  std::unique_ptr<Renderer> real_;
  bool pending_ = false, failed_ = false;
};

}  // namespace

bool NullRenderer::savePNG(const std::string& path) {
  log("renderer: cannot write %s: no renderer", path.c_str());
  return false;
}

Renderer* Renderer::createOnDemand(int w, int h, std::function<Renderer*(int w, int h)> make) {
  return new OnDemandRenderer(w, h, std::move(make));
}

}  // namespace eng
