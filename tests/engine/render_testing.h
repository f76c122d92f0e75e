// Fixture of the scene-file, timeline and drawing tests: test data as the assets root, a clean director at
// 30 frames a second, the observed events, and pixel reads of written PNGs.
#pragma once

#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/observe.h"
#include "engine/core/ref.h"
#include "engine/draw/texture.h"
#include "engine/services/files.h"
#include "tests/support/scratch_dir.h"

namespace render_testing {

constexpr float kFrame = 1.0f / 30;

struct Rgb {
  int r, g, b;
};

class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::setLogEcho(false);
    eng::director().reset();
    eng::director().setAnimationInterval(kFrame);
    eng::files().setAssetsRoot(std::string(MARKETDAY_TEST_DATA) + "/engine/data");
    eng::files().clearSearchPaths();
    observer_ = eng::addObserver([this](const eng::Event& e) { events_.push_back(e); });
  }
  void TearDown() override {
    eng::removeObserver(observer_);
    eng::director().setRenderer(nullptr);
    eng::director().reset();
    eng::drainAutoreleasePool();
    eng::TextureCache::instance().removeAllTextures();
  }

  // A running scene holding `content`.
  eng::Scene* stage(eng::Node* content) {
    eng::Scene* scene = eng::Scene::create();
    if (content) scene->addChild(content);
    eng::director().runWithScene(scene);
    return scene;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) eng::director().stepFrame();
  }
  std::vector<eng::Event> of(eng::Ev kind) const {
    std::vector<eng::Event> out;
    for (const eng::Event& e : events_)
      if (e.kind == kind) out.push_back(e);
    return out;
  }
  std::vector<std::string> logs() const {
    std::vector<std::string> out;
    for (const eng::Event& e : of(eng::Ev::Log)) out.push_back(e.a);
    return out;
  }

  std::vector<eng::Event> events_;

 private:
  eng::ObserverId observer_ = 0;
};

// A decoded PNG, read at pixel coordinates (origin top-left).
class Picture {
 public:
  explicit Picture(const std::string& path) {
    if (SDL_Surface* raw = IMG_Load(path.c_str())) {
      pixels_ = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
      SDL_FreeSurface(raw);
    }
  }
  ~Picture() { SDL_FreeSurface(pixels_); }
  bool ok() const { return pixels_ != nullptr; }
  int width() const { return pixels_ ? pixels_->w : 0; }
  int height() const { return pixels_ ? pixels_->h : 0; }
  Rgb at(int x, int y) const {
    const Uint8* p = static_cast<const Uint8*>(pixels_->pixels) + y * pixels_->pitch + x * 4;
    return Rgb{p[0], p[1], p[2]};
  }
  // The pixel under a point of the 960 x 640 design area (origin bottom-left).
  Rgb atDesign(float x, float y) const {
    return at(static_cast<int>(x * width() / 960), static_cast<int>(height() - 1 - y * height() / 640));
  }

 private:
  SDL_Surface* pixels_ = nullptr;
};

inline bool near(Rgb a, Rgb b, int tolerance = 8) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance;
}

inline std::string describe(Rgb c) {
  return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

// A scratch folder removed at the end of the test.
using Scratch = test_support::ScratchDir;

}  // namespace render_testing
