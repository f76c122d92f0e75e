// Nodes drawn far larger than the target (a damaged or hostile scene file's scale) cost no more memory than
// a few targets, and the frame goes on.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "engine/draw/render.h"
#include "engine/draw/sdl/sdl_renderer.h"
#include "engine/draw/sprite.h"
#include "engine/formats/scenefile.h"
#include "render_testing.h"

namespace {

using render_testing::RenderTest;

// SDL's allocations, watched for the largest single one while a frame is drawn.
size_t gLargest = 0;
// Keeps the largest single request rather than a running total, so one oversized buffer stands
// out. The block comes from std::malloc, which lets plain std::free serve as SDL's free function.
void* watchedMalloc(size_t n) {
  gLargest = std::max(gLargest, n);
  return std::malloc(n);
}
void* watchedCalloc(size_t count, size_t n) {
  gLargest = std::max(gLargest, count * n);
  return std::calloc(count, n);
}
// Counts the full new size, not the growth, since the block may have to exist at that size in one
// piece.
void* watchedRealloc(void* p, size_t n) {
  gLargest = std::max(gLargest, n);
  return std::realloc(p, n);
}

// Swaps SDL's allocator for the watched one around the whole life of the renderer. Set-up and
// tear-down mirror each other: hooks in, base, renderer; then base, renderer, hooks out.
class BoundsTest : public RenderTest {
 protected:
  void SetUp() override {
    SDL_GetMemoryFunctions(&malloc_, &calloc_, &realloc_, &free_);
    // Comes before the base set-up and the renderer, so that the blocks they take from SDL are
    // counted and are later freed by the matching function.
    SDL_SetMemoryFunctions(watchedMalloc, watchedCalloc, watchedRealloc, std::free);
    RenderTest::SetUp();
    renderer.reset(eng::createSdlOffscreenRenderer(960, 640));
    ASSERT_NE(renderer, nullptr);
    eng::director().setRenderer(renderer.get());
  }
  void TearDown() override {
    // The director holds a bare pointer to the renderer, so the base tears down while the renderer
    // still exists. SDL's own functions return last, after the renderer has given back its blocks.
    RenderTest::TearDown();
    renderer.reset();
    SDL_SetMemoryFunctions(malloc_, calloc_, realloc_, free_);
  }
  std::unique_ptr<eng::Renderer> renderer;

 private:
  SDL_malloc_func malloc_;
  SDL_calloc_func calloc_;
  SDL_realloc_func realloc_;
  SDL_free_func free_;
};

// Anything but "image" gives a placeholder; "rect" and "label" share the rectangle and differ in
// the text alone. The size is left to the caller.
eng::Sprite* make(const std::string& what) {
  if (what == "image") return eng::Sprite::create("render_quads.png");
  eng::PlaceholderLook look;
  look.shape = what == "ellipse" ? eng::PlaceholderLook::Shape::Ellipse : eng::PlaceholderLook::Shape::Rect;
  look.label = what == "label" ? "a label" : "";
  return eng::Sprite::createPlaceholder(look);
}

TEST_F(BoundsTest, AnAbsurdScaleDrawsWithinTheTargetsMemory) {
  const char* kinds[] = {"image", "rect", "ellipse", "label"};
  // Mirrored, quarter-turned and tilted sprites are all covered, then scales that overflow when
  // multiplied out, and values that are no finite number.
  const struct {
    float sx, sy, degrees;
  } scales[] = {
      {20, 20, 0},        {-20, 20, 0},  {-50, 50, 0},           {50, -50, 0},      {-1e6f, -1e6f, 0},
      {20, 20, 90},       {-50, 50, 90}, {30, 30, 30},           {-1e6f, 1e6f, 45}, {1e30f, 1e30f, 0},
      {1e30f, 1e30f, 30}, {NAN, 1, 0},   {INFINITY, INFINITY, 0}};
  // 2,457,600 bytes, one target at four bytes a pixel. The limit of eight is 19,660,800, while a
  // 100 x 80 box drawn in full at scale 50 would take 5000 * 4000 * 4 = 80,000,000.
  constexpr size_t kTargetBytes = 960 * 640 * 4;
  for (const char* kind : kinds)
    for (const auto& s : scales) {
      eng::Scene* scene = stage(nullptr);
      eng::Sprite* sprite = make(kind);
      sprite->setContentSize(eng::Size(100, 80));
      sprite->setPosition(480, 320);
      sprite->setScale(s.sx, s.sy);
      sprite->setRotation(s.degrees);
      scene->addChild(sprite);
      // Zeroed right before the draw, so that loading the image and building the sprite don't
      // count.
      gLargest = 0;
      renderer->drawFrame();
      EXPECT_LE(gLargest, 8 * kTargetBytes) << kind << " at " << s.sx << " x " << s.sy << ", " << s.degrees;
      eng::director().reset();
      eng::drainAutoreleasePool();
    }
}

// As a damaged scene file gives them: scales and sizes far out of range, negative ones among them.
TEST_F(BoundsTest, ASceneFileOfAbsurdNumbersDrawsWithinTheTargetsMemory) {
  render_testing::Scratch scratch;
  const std::string path = scratch.file("absurd.csb");
  // The stream is a temporary, closed at the end of this statement, so the text is on disk before
  // the loader opens it. Scales multiply down the tree: "e" under "d" reaches 3,000,000 by
  // 500,000.
  std::ofstream(path) << R"({"root": {"name": "root", "children": [
      {"name": "a", "kind": "sprite", "size": [960, 640], "pos": [480, 320], "scale": [-20, 20],
       "look": {"shape": "ellipse"}},
      {"name": "b", "kind": "sprite", "pos": [-3e9, 2e9], "size": [-1e9, -1e9], "scale": [-50, 50], "rot": 33,
       "look": {"shape": "ellipse", "label": "x"}},
      {"name": "c", "kind": "loadingbar", "size": [9e8, 9e8], "percent": 50, "scale": -1e6},
      {"name": "d", "kind": "node", "scale": [1e6, -1e6], "rot": 45, "children": [
        {"name": "e", "kind": "sprite", "image": "render_white.png", "scale": [3, 0.5]}]}]}})";
  eng::Node* root = eng::loadSceneFile(path);
  ASSERT_NE(root, nullptr);
  stage(root);
  gLargest = 0;
  renderer->drawFrame();
  EXPECT_LE(gLargest, 8 * size_t(960 * 640 * 4));
}

// Clipped rather than left out: an upright image far larger than the target still covers what it overlaps,
// mirrored or not.
TEST_F(BoundsTest, AnAbsurdlyLargeUprightImageStillCoversTheTarget) {
  render_testing::Scratch scratch;
  // Both signs are tried because a negative scale swaps the left and right edges, and clipping
  // must still find an overlap.
  for (float scale : {1e5f, -1e5f}) {
    eng::Scene* scene = stage(nullptr);
    eng::Sprite* sprite = eng::Sprite::create("render_white.png");
    sprite->setPosition(480, 320);
    sprite->setScale(scale);
    scene->addChild(sprite);
    renderer->drawFrame();
    ASSERT_TRUE(renderer->savePNG(scratch.file("big.png")));
    render_testing::Picture picture(scratch.file("big.png"));
    ASSERT_TRUE(picture.ok());
    // One unit in from either side and the middle: an image clipped too tightly would leave an
    // edge black even with the centre covered.
    for (float x : {1.0f, 480.0f, 959.0f})
      EXPECT_TRUE(render_testing::near(picture.atDesign(x, 320), {255, 255, 255}))
          << scale << " at " << x << ": " << render_testing::describe(picture.atDesign(x, 320));
    eng::director().reset();
    eng::drainAutoreleasePool();
  }
}

}  // namespace
