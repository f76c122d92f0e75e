// Offscreen drawing: what ends up in the written PNG, read back pixel by pixel.
#include <gmock/gmock.h>

#include <memory>

#include "engine/core/internal.h"
#include "engine/draw/render.h"
#include "engine/draw/sprite.h"
#include "engine/draw/widgets.h"
#include "render_testing.h"

namespace {

using render_testing::describe;
using render_testing::near;
using render_testing::Picture;
using render_testing::RenderTest;
using render_testing::Rgb;
using render_testing::Scratch;
using ::testing::Contains;
using ::testing::StartsWith;

// Pure colours differ by a full 255 in at least one channel, so a swapped quadrant or channel
// can't pass as rounding. Black also stands for places where nothing was drawn.
constexpr Rgb kBlack{0, 0, 0}, kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kYellow{255, 255, 0},
    kWhite{255, 255, 255};

// Builds a scene from box() and image() sprites, draws it with shoot(), which goes through a real
// PNG file, and checks colours with expectProbes(). Positions are design units, so one list of
// probes fits outputs of different sizes.
class DrawTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    renderer.reset(eng::Renderer::createOffscreen(960, 640));
    ASSERT_NE(renderer, nullptr);
    scene = stage(nullptr);
  }
  void TearDown() override {
    // The base goes first, while the renderer still exists: one of the tests hands the director a
    // bare pointer to it.
    RenderTest::TearDown();
    renderer.reset();
  }

  // Takes the renderer as an argument so that the same running scene can be drawn at a second
  // size. Calls overwrite one frame.png, so a Picture kept for comparison has to hold its own
  // pixels. No frame is stepped here: actions, particles and fades stay where they are.
  Picture shoot(eng::Renderer& r) {
    r.drawFrame();
    std::string path = scratch.file("frame.png");
    EXPECT_TRUE(r.savePNG(path));
    return Picture(path);
  }
  Picture shoot() { return shoot(*renderer); }

  // `at` is the centre of the box, measured in the parent's space: a child at (50, 50) of a 100 x
  // 100 box sits in its middle. The sprite is returned so that callers can change it further.
  eng::Sprite* box(eng::Node* parent, eng::Vec2 at, eng::Size size, eng::Color3 fill, int z = 0) {
    eng::PlaceholderLook look;
    look.size = size;
    look.fill = fill;
    eng::Sprite* s = eng::Sprite::createPlaceholder(look);
    s->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    s->setPosition(at);
    parent->addChild(s, z);
    return s;
  }
  // The image goes directly on the scene, centred on `at`. The scale applies to both axes until a
  // caller's own setScale replaces it.
  eng::Sprite* image(const char* file, eng::Vec2 at, float scale) {
    eng::Sprite* s = eng::Sprite::create(file);
    s->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    s->setPosition(at);
    s->setScale(scale);
    scene->addChild(s);
    return s;
  }

  struct Probe {
    const char* what;
    eng::Vec2 at;  // design units
    Rgb color;
  };
  // The assertion ends this helper alone; the calling test carries on. Probes are compared one by
  // one without stopping, so one run lists every wrong spot.
  void expectProbes(const Picture& picture, const std::vector<Probe>& probes, int tolerance = 8) {
    ASSERT_TRUE(picture.ok());
    for (const Probe& p : probes) {
      Rgb got = picture.atDesign(p.at.x, p.at.y);
      EXPECT_TRUE(near(got, p.color, tolerance))
          << p.what << " at (" << p.at.x << ", " << p.at.y << "): expected " << describe(p.color) << ", got "
          << describe(got);
    }
  }

  Scratch scratch;
  std::unique_ptr<eng::Renderer> renderer;
  // Not owned here: the running scene belongs to the director. Once a test replaces the scene,
  // this pointer must no longer be used.
  eng::Scene* scene = nullptr;
};

// The 4 x 4 test image has red, green, blue and yellow quadrants (top-left, top-right, bottom-left,
// bottom-right); at scale 25 each quadrant is 50 x 50 design units.
TEST_F(DrawTest, SpritesShowTheirImageTransformedAtAnyOutputSize) {
  // 100 units wide around (150, 500), so quadrant centres lie 25 units off on both axes: red at
  // (125, 525), yellow at (175, 475).
  image("render_quads.png", {150, 500}, 25);
  // Clockwise, blue moves from bottom-left to top-left, red to top-right and green to
  // bottom-right.
  image("render_quads.png", {400, 500}, 25)->setRotation(90);  // clockwise
  image("render_quads.png", {650, 500}, 25)->setFlippedX(true);
  // Columns 2 and 3 of the top two rows, which is the green quadrant: the rectangle counts y from
  // the top of the image. At scale 50 the 2 x 2 cell is 100 units wide.
  image("render_quads.png", {850, 500}, 50)->setTextureRect(eng::Rect(2, 0, 2, 2));
  image("render_quads.png", {150, 200}, 25)->setScale(-25, 25);  // a mirrored node
  image("render_quads.png", {650, 200}, 25)->setRotation(45);    // quadrant centres 35 units out
  // Green's corner swings up and to the left. The probe at (409, 251) is 9 right of and 51 above
  // the centre; turned back by 30 degrees that is about (33, 40), inside green. An upright image
  // would end at 50 above, and a turn the other way would show red there.
  image("render_quads.png", {400, 200}, 25)->setRotation(-30);   // the top-right corner turns up
  const std::vector<Probe> probes = {
      {"plain top-left", {125, 525}, kRed},
      {"plain top-right", {175, 525}, kGreen},
      {"plain bottom-left", {125, 475}, kBlue},
      {"plain bottom-right", {175, 475}, kYellow},
      {"turned top-left", {375, 525}, kBlue},
      {"turned top-right", {425, 525}, kRed},
      {"turned bottom-right", {425, 475}, kGreen},
      {"flipped top-left", {625, 525}, kGreen},
      {"flipped bottom-right", {675, 475}, kBlue},
      {"cell", {850, 500}, kGreen},
      {"mirrored top-left", {125, 225}, kGreen},
      {"outside", {300, 300}, kBlack},
      {"tilted top", {650, 230}, kRed},
      {"tilted right", {680, 200}, kGreen},
      {"tilted bottom", {650, 170}, kYellow},
      {"tilted left", {620, 200}, kBlue},
      {"tipped upper corner", {409, 251}, kGreen},
      {"tipped lower corner", {391, 149}, kBlue},
  };
  expectProbes(shoot(), probes);
  // At 480 x 320 a design unit is half a pixel. The probes stay the same because atDesign() takes
  // design units.
  std::unique_ptr<eng::Renderer> small(eng::Renderer::createOffscreen(480, 320));
  Picture half = shoot(*small);
  EXPECT_EQ(half.width(), 480);
  expectProbes(half, probes);
}

TEST_F(DrawTest, DrawingFollowsZOrdersOpacityAndVisibility) {
  eng::Sprite* under = box(scene, {100, 100}, {100, 100}, {255, 0, 0});
  // Drawn before its parent and smaller than it, so it is covered completely and the probe at the
  // centre stays red.
  box(under, {50, 50}, {40, 40}, {0, 0, 255}, -1);  // behind its parent
  eng::Sprite* over = box(scene, {300, 100}, {100, 100}, {255, 0, 0});
  box(over, {50, 50}, {40, 40}, {0, 0, 255}, 1);
  // These two overlap from x = 470 to 550 and are probed at 510. By arrival the red one would win;
  // the global z-order overrides that.
  box(scene, {500, 100}, {100, 100}, {0, 255, 0})->setGlobalZOrder(1);  // on top of a later sibling
  box(scene, {520, 100}, {100, 100}, {255, 0, 0});
  box(scene, {700, 100}, {100, 100}, {255, 0, 0}, 2);
  box(scene, {720, 100}, {100, 100}, {0, 0, 255}, 1);  // added later, lower local z
  // A black parent on a black background adds no light, so what shows is the child: white at full
  // opacity of its own, cut by the parent's 128 to 255 * 128 / 255 = 128.
  eng::Sprite* faded = box(scene, {100, 400}, {100, 100}, {0, 0, 0});
  faded->setOpacity(128);
  box(faded, {50, 50}, {40, 40}, {255, 255, 255})->setOpacity(255);
  eng::Sprite* hidden = box(scene, {300, 400}, {100, 100}, {255, 0, 0});
  hidden->setVisible(false);
  // Visible in its own right; it must vanish because its parent is hidden.
  box(hidden, {50, 50}, {40, 40}, {0, 255, 0});
  expectProbes(shoot(), {
                            {"child behind its parent", {100, 100}, kRed},
                            {"child over its parent", {300, 100}, kBlue},
                            {"global z wins", {510, 100}, kGreen},
                            {"local z wins", {710, 100}, kRed},
                            {"cascaded opacity", {100, 400}, {128, 128, 128}},
                            {"hidden with its children", {300, 400}, kBlack},
                        });
}

TEST_F(DrawTest, PlaceholdersShowTheirShapeOutlineAndLabel) {
  eng::PlaceholderLook look;
  look.size = eng::Size(300, 100);
  look.fill = eng::Color3{255, 255, 255};
  // Wide letters, so that enough dark pixels turn up in the strip counted below.
  look.label = "WWWWWWWW";
  eng::Sprite* labelled = eng::Sprite::createPlaceholder(look);
  labelled->setAnchorPoint(eng::Vec2(0, 0));
  labelled->setPosition(100, 100);
  scene->addChild(labelled);
  // The probe at (795, 495) is 95 off on both axes, inside the upright square. Turned by 45
  // degrees, the square reaches points where the two offsets add up to at most 141, and 190 is
  // outside.
  box(scene, {700, 400}, {200, 200}, {0, 0, 255})->setRotation(45);
  eng::Sprite* ellipse = box(scene, {300, 450}, {200, 200}, {0, 255, 0});
  // Copies the look that box() made and changes the shape alone, keeping size and fill.
  look = ellipse->placeholder();
  look.shape = eng::PlaceholderLook::Shape::Ellipse;
  ellipse->setPlaceholder(look);
  Picture picture = shoot();
  expectProbes(picture, {{"fill beside the label", {110, 190}, kWhite},
                         {"turned box, centre", {700, 400}, kBlue},
                         {"turned box, old corner", {795, 495}, kBlack},
                         {"ellipse centre", {300, 450}, kGreen},
                         {"ellipse box corner", {205, 355}, kBlack}});
  // On the left edge of the white box. A value between 0 and 200 means an outline darker than the
  // fill but not black.
  Rgb edge = picture.atDesign(100, 150);
  EXPECT_TRUE(edge.r < 200 && edge.r > 0) << "outline " << describe(edge);
  int dark = 0;
  // A 200 x 20 strip around the centre (250, 150) of the labelled box, away from the outline. The
  // fill is white, so dark pixels there belong to the letters.
  for (int x = 150; x < 350; ++x)
    for (int y = 140; y < 160; ++y) dark += picture.atDesign(x, y).r < 100;
  EXPECT_GT(dark, 50) << "the label's letters";
}

TEST_F(DrawTest, ALoadingBarFillsFromTheLeft) {
  eng::LoadingBar* drawn = eng::LoadingBar::create("");
  drawn->setContentSize(eng::Size(400, 40));
  // Both bars are 400 wide and centred on 480, so they start at 280. A quarter ends at 380,
  // between the probes at 300 and 400; a half ends at 480, between 460 and 500.
  drawn->setPosition(480, 100);
  drawn->setPercent(25);
  scene->addChild(drawn);
  eng::LoadingBar* pictured = eng::LoadingBar::create("render_white.png");
  pictured->setScale(50, 5);  // 400 x 40
  pictured->setPosition(480, 300);
  pictured->setPercent(50);
  scene->addChild(pictured);
  Rgb grey{200, 200, 200};
  expectProbes(shoot(), {{"placeholder, filled part", {300, 100}, grey},
                         {"placeholder, empty part", {400, 100}, kBlack},
                         {"image, filled part", {460, 300}, kWhite},
                         {"image, empty part", {500, 300}, kBlack}});
}

TEST_F(DrawTest, ParticlesAreDrawnWhereTheyWereEmitted) {
  eng::ParticleSystem* burst = eng::ParticleSystem::create("render_burst.plist");
  burst->setPosition(600, 200);
  scene->addChild(burst);
  frames(2);
  ASSERT_FALSE(burst->particles().empty());
  // No frame is stepped after the move, so nothing new is emitted at (100, 100). Green there could
  // only come from particles dragged along with the emitter.
  burst->setPosition(100, 100);  // free particles stay behind
  Picture picture = shoot();
  Rgb c = picture.atDesign(600, 200);
  EXPECT_TRUE(c.g > 150 && c.r < 40 && c.b < 40) << describe(c);
  EXPECT_TRUE(near(picture.atDesign(100, 100), kBlack)) << describe(picture.atDesign(100, 100));
}

// A particle with an image is that image tinted (a disc: the corners of its square stay dark); one whose
// image is missing is logged once and drawn as a square.
TEST_F(DrawTest, ParticlesAreTheirImageTintedOrSquaresWithoutOne) {
  struct Case {
    const char* file;
    bool round;
  };
  for (const Case& c : {Case{"render_dots.plist", true}, Case{"render_lostdots.plist", false}}) {
    // Starts the log afresh, so a line about the missing image must come from this round.
    events_.clear();
    eng::ParticleSystem* burst = eng::ParticleSystem::create(c.file);
    EXPECT_EQ(burst->texture() != nullptr, c.round) << c.file;
    burst->setPosition(600, 200);
    scene->addChild(burst);
    frames(2);
    ASSERT_FALSE(burst->particles().empty()) << c.file;
    const float side = burst->particles().front().size;
    EXPECT_LT(side, 40) << c.file << ": the size runs from 40 towards endSize 20";
    Picture picture = shoot();
    // The corner probe is 0.4 of the side off on both axes: inside the square, whose half side is
    // 0.5, but 0.4 * 1.414 = 0.57 from the centre and so outside the disc. With a side of 30 that
    // is 17 against a radius of 15.
    Rgb centre = picture.atDesign(600, 200), corner = picture.atDesign(600 + side * 0.4f, 200 + side * 0.4f);
    EXPECT_TRUE(centre.g > 150 && centre.r < 40) << c.file << " centre " << describe(centre);
    EXPECT_EQ(near(corner, kBlack), c.round) << c.file << " corner " << describe(corner);
    if (!c.round) {
      EXPECT_THAT(logs(), Contains(::testing::HasSubstr("render_nowhere.png"))) << c.file;
    }
    // Both rounds draw at the same spot, so the old particles have to go before the next file is
    // checked.
    burst->removeFromParent();
  }
}

TEST_F(DrawTest, AFadeDarkensTheOldSceneThenBrightensTheNewOne) {
  box(scene, {480, 320}, {960, 640}, {255, 255, 255});
  eng::Scene* next = eng::Scene::create();
  box(next, {480, 320}, {960, 640}, {255, 0, 0});
  eng::director().replaceScene(next, 0.5f);
  int checked = 0;
  for (int i = 0; i < 20 && eng::currentFade().active; ++i) {
    frames(1);
    eng::FadeState fade = eng::currentFade();
    // The step just taken may have ended the fade, so its state is read again before the picture
    // is compared.
    if (!fade.active) break;
    Rgb got = shoot().atDesign(480, 320);
    // Light falls from 1 to 0 in the first half and rises again in the second: progress 0.25 shows
    // the white scene at 127, 0.5 is black, and 0.75 shows the red one at 127.
    float light = fade.progress < 0.5f ? 1 - 2 * fade.progress : 2 * fade.progress - 1;
    Rgb expected = fade.progress < 0.5f ? Rgb{int(255 * light), int(255 * light), int(255 * light)}
                                        : Rgb{int(255 * light), 0, 0};
    EXPECT_TRUE(near(got, expected, 4))
        << "progress " << fade.progress << ": expected " << describe(expected) << ", got " << describe(got);
    ++checked;
  }
  // Without this count, a fade that ended at once would pass with nothing compared.
  EXPECT_GT(checked, 5);
  frames(2);
  EXPECT_TRUE(near(shoot().atDesign(480, 320), kRed));
}

TEST_F(DrawTest, ARenewedTextureIsNeverShownWithTheOldPixels) {
  eng::Sprite* first = image("render_quads.png", {480, 320}, 50);
  expectProbes(shoot(), {{"first image", {430, 370}, kRed}});
  first->removeFromParent();
  // The sprite, the cache and the pool may each hold a reference; letting go of all three gives
  // the texture a chance to be freed and its address to be used again.
  eng::TextureCache::instance().removeAllTextures();
  eng::drainAutoreleasePool();
  for (int i = 0; i < 3; ++i) {  // new textures may reuse the memory of released ones
    // White comes first, after quadrants, and then they alternate, so old pixels shown under a
    // reused address would give the wrong colour.
    eng::Sprite* next = image(i % 2 ? "render_quads.png" : "render_white.png", {480, 320}, 50);
    expectProbes(shoot(), {{"renewed image", {430, 370}, i % 2 ? kRed : kWhite}});
    next->removeFromParent();
    eng::TextureCache::instance().removeAllTextures();
    eng::drainAutoreleasePool();
  }
}

TEST_F(DrawTest, ACaptureCallsBackWithARealPictureOfTheScreen) {
  eng::files().setWritablePath(scratch.path());
  image("render_quads.png", {480, 320}, 50);
  eng::director().setRenderer(renderer.get());
  bool called = false, ok = false;
  std::string path;
  eng::director().captureScreen(
      [&](bool success, const std::string& p) {
        called = true;
        ok = success;
        path = p;
      },
      "GalleryImageName.png");
  // The result is not expected within the call itself. Frames are stepped until it arrives, at
  // most five, so a lost call-back fails instead of hanging.
  for (int i = 0; i < 5 && !called; ++i) frames(1);
  ASSERT_TRUE(called);
  EXPECT_TRUE(ok);
  EXPECT_EQ(path, eng::files().writablePath() + "GalleryImageName.png");
  Picture picture(path);
  EXPECT_EQ(picture.width(), 960);
  expectProbes(picture,
               {{"top-left quadrant", {430, 370}, kRed}, {"bottom-right quadrant", {530, 270}, kYellow}});
  auto captures = of(eng::Ev::Capture);
  ASSERT_EQ(captures.size(), 1u);
  EXPECT_TRUE(captures[0].flag);
}

TEST_F(DrawTest, AnUnwritablePathFailsWithALogLine) {
  // A frame is drawn first, so that the missing folder is what makes the save fail.
  renderer->drawFrame();
  EXPECT_FALSE(renderer->savePNG(scratch.file("no/such/folder/x.png")));
  EXPECT_THAT(logs(), Contains(StartsWith("renderer: cannot write " + scratch.file("no/such/folder/x.png"))));
}

// A typical busy scene: a full-screen background and 200 half-transparent sprites, some scaled or turned. Its
// sprites show over the background, and drawing it again (from cached textures) gives the same picture. How
// fast it draws is measured by scripts/bench, not here.
TEST_F(DrawTest, ABusySceneDrawsTheSamePictureFromItsCachedTextures) {
  // Red grows to the right, green downwards and opacity along the diagonal up to 252, so sprites
  // blend with each other and the background. The index y * 64 + x relies on rows of exactly 64
  // four-byte pixels.
  SDL_Surface* pixels = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      static_cast<Uint32*>(pixels->pixels)[y * 64 + x] =
          SDL_MapRGBA(pixels->format, x * 4, y * 4, 128, (x + y) * 2);
  auto* texture = new eng::Texture(pixels, "busy");
  image("render_white.png", {480, 320}, 1)->setScale(120, 80);
  for (int i = 0; i < 200; ++i) {
    eng::Sprite* s = eng::Sprite::create("render_white.png");
    s->setTexture(texture);
    // Fixed steps scatter the centres over x 40 to 919 and y 40 to 599 identically in each run.
    // Sprite 0 lands on (40, 40), the first place probed.
    s->setPosition(40 + (i * 37) % 880, 40 + (i * 53) % 560);
    if (i % 4 == 1) s->setScale(1.5f);
    if (i % 10 == 3) s->setRotation(30);
    scene->addChild(s);
  }
  // Drops the test's own reference once the sprites have the texture; releasing before the loop
  // could free it while it is still being handed out.
  texture->release();
  Picture first = shoot();  // textures are made on first use
  ASSERT_TRUE(first.ok());
  EXPECT_FALSE(near(first.atDesign(40, 40), kWhite)) << describe(first.atDesign(40, 40));
  EXPECT_TRUE(near(first.atDesign(955, 635), kWhite)) << describe(first.atDesign(955, 635));
  for (int i = 0; i < 30; ++i) renderer->drawFrame();
  Picture later = shoot();
  ASSERT_TRUE(later.ok());
  int differing = 0;
  // Compares output pixels with tolerance 0, so even a one-step rounding difference between a
  // first and a repeated draw counts.
  for (int y = 0; y < first.height(); ++y)
    for (int x = 0; x < first.width(); ++x) differing += !near(first.at(x, y), later.at(x, y), 0);
  EXPECT_EQ(differing, 0);
}

}  // namespace
