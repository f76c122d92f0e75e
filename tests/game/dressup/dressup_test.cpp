// The dress-up scenes in process: the grid and its pages, the category buttons, dressing, the variants'
// parts and voices, the pulse after a choice, the next button and the photo card.
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "base/exitMenu.h"
#include "base/keys.h"
#include "engine/draw/render.h"
#include "engine/draw/sdl/sdl_renderer.h"
#include "engine/draw/texture.h"
#include "scenes/dressup/GamePlaySceneDressUp.h"
#include "tests/game/game_testing.h"

namespace {

// The array is indexed by DressUpScene's category constants, so its order must match theirs:
// dresses 0, trousers 1, caps 2. icon(2, 6) therefore looks up "capIcon6".
const std::string kIconNames[] = {"dressIcon", "pentIcon", "capIcon"};  // by category

// Touches are handed straight to the layer's onTouchBegan and onTouchEnded, and no frame passes
// unless a test calls frames(). What is checked right after a tap is therefore what the handlers
// did by themselves; flights, fades and captures need frames to be stepped first.
class DressUpTest : public game_testing::GameTest {
 protected:
  // The base fixture is set up first, then the writable path is pointed at the temporary
  // directory, because the photo is saved under that path.
  void SetUp() override {
    GameTest::SetUp();
    eng::files().setWritablePath(::testing::TempDir());
  }
  // Runs a dress-up layer of class T; entered at once unless `fade` (then the enter transition is under way).
  template <class T>
  T* start(bool fade = false) {
    T* layer = T::create();
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(layer);
    if (fade) {
      // An empty scene is run first so that replaceScene has something to fade from. Only one
      // frame of the 0.5 s fade has passed when the layer is returned.
      eng::director().runWithScene(eng::Scene::create());
      eng::director().replaceScene(scene, 0.5f);
    } else {
      eng::director().runWithScene(scene);
    }
    frames(1);
    return layer;
  }
  // A touch that begins at the centre of node's box (world space) and ends there.
  static eng::Vec2 centreOf(eng::Node* node) {
    // A bounding box is in the parent's coordinates, so its centre is converted through the
    // parent. A node without a parent has no conversion to make.
    eng::Rect box = node->boundingBox();
    return node->parent() ? node->parent()->convertToWorldSpace(box.center()) : box.center();
  }
  static void tap(DressUpScene* layer, eng::Vec2 world) {
    eng::Touch touch(0, world, world, world);
    layer->onTouchBegan(touch);
    layer->onTouchEnded(touch);
  }
  static void tap(DressUpScene* layer, eng::Node* node) { tap(layer, centreOf(node)); }
  // The scene's pieces, found in the running scene's tree by the names the scene gives them.
  eng::Node* categoryButton(int category) const {
    // The search goes through "girlBtns" because the scene's root has children of its own called
    // "btn0" and "btn1", which OnePulseAtATimeOnTheRootButtons looks up. A search of the whole
    // tree could return the wrong pair.
    return node("girlBtns")->getChildByName("btn" + std::to_string(category));
  }
  eng::Node* sceneRoot() const { return node("girlBtns")->parent(); }
  eng::Node* icon(int category, int item) const { return node(kIconNames[category] + std::to_string(item)); }
  // The cast gives null when the node is of another class, so callers must not take the result for
  // granted.
  eng::ParticleSystem* particles(const std::string& name) const {
    return dynamic_cast<eng::ParticleSystem*>(node(name));
  }
  eng::Sprite* sprite(const std::string& name) const { return dynamic_cast<eng::Sprite*>(node(name)); }
  // A null sprite or one without a texture gives an empty string, so a wrong node shows up as a
  // failed comparison and not as a crash.
  static std::string image(const eng::Sprite* sprite) {
    return sprite && sprite->texture() ? sprite->texture()->file() : "";
  }
  // Names come out category by category and, within one, by item number from 1. Expected lists
  // must be written in that order, since the vectors are compared element by element.
  std::vector<std::string> visibleIcons() const {
    std::vector<std::string> out;
    for (int c = 0; c < DressUpScene::kCategories; ++c)
      for (int item = 1; item <= DressUpScene::kItems; ++item)
        if (icon(c, item)->isVisible()) out.push_back(icon(c, item)->name());
    return out;
  }
  // Effects started since `from` (an index into seen_), in order.
  std::vector<std::string> effectsSince(size_t from) const {
    std::vector<std::string> out;
    for (size_t i = from; i < seen_.size(); ++i)
      if (seen_[i].e.kind == eng::Ev::Effect) out.push_back(seen_[i].e.a);
    return out;
  }
  // Chooses item `item` (1 to 6) of a category by touch and lets it arrive.
  void dress(DressUpScene* layer, int category, int item) {
    // The category is opened first, since its button keeps the page of the previous choice. An
    // arrow is tapped only when that page is not the item's: items 4 to 6 are on page 1, so item 5
    // with page 0 showing needs a tap, and with page 1 showing it needs none. With two pages, "up"
    // leads to the other one from either side. No frame is stepped here, so the caller runs the
    // flight with frames(16).
    tap(layer, categoryButton(category));
    if ((item > 3) != (layer->shownPage() == 1)) tap(layer, node("up"));
    tap(layer, icon(category, item));
  }
};

TEST_F(DressUpTest, CategoryButtonsAnswerOnlyOnceTheEnterTransitionHasFinished) {
  auto* layer = start<GamePlaySceneDressUp>(/*fade=*/true);
  // This touch comes while the fade is still running, so the handler must ignore it and leave the
  // grid closed.
  tap(layer, categoryButton(DressUpScene::kCaps));
  EXPECT_FALSE(node("itemsGrid")->isVisible());
  EXPECT_TRUE(visibleIcons().empty());

  frames(20);  // the fade ends; the flags are set by a call-back in the next frame
  tap(layer, categoryButton(DressUpScene::kCaps));
  EXPECT_TRUE(node("itemsGrid")->isVisible());
  EXPECT_EQ(visibleIcons(), (std::vector<std::string>{"capIcon1", "capIcon2", "capIcon3"}));
  EXPECT_EQ(layer->shownCategory(), DressUpScene::kCaps);
}

TEST_F(DressUpTest, ArrowsToggleThePageAndChangingCategoryKeepsIt) {
  // The steps share one layer and each starts from the page the one before left, so their order
  // matters. "up" on page 1 leads back to page 0 and "down" on page 0 leads to page 1, which shows
  // that both arrows toggle and neither stops at an end.
  auto* layer = start<GamePlaySceneDressUp>();
  frames(2);
  struct Step {
    const char* what;  // "dress", "pent", "cap": a category button; "up", "down": an arrow
    std::vector<std::string> shown;
  };
  const Step steps[] = {
      {"dress", {"dressIcon1", "dressIcon2", "dressIcon3"}},
      {"up", {"dressIcon4", "dressIcon5", "dressIcon6"}},
      {"pent", {"pentIcon4", "pentIcon5", "pentIcon6"}},
      {"up", {"pentIcon1", "pentIcon2", "pentIcon3"}},
      {"down", {"pentIcon4", "pentIcon5", "pentIcon6"}},
      {"down", {"pentIcon1", "pentIcon2", "pentIcon3"}},
      {"cap", {"capIcon1", "capIcon2", "capIcon3"}},
  };
  for (const Step& step : steps) {
    std::string what = step.what;
    // A name that is none of "up", "down", "dress" and "pent" falls through to category 2, the
    // caps.
    eng::Node* target = what == "up"     ? node("up")
                        : what == "down" ? node("down")
                                         : categoryButton(what == "dress"  ? 0
                                                          : what == "pent" ? 1
                                                                           : 2);
    tap(layer, target);
    EXPECT_EQ(visibleIcons(), step.shown) << "after " << what;
  }
}

TEST_F(DressUpTest, AnArrowGivesNoTouchBurstButOtherTouchesDo) {
  auto* layer = start<GamePlaySceneDressUp>();
  frames(2);
  tap(layer, categoryButton(DressUpScene::kDresses));
  // The touch is built by hand so that the burst can be checked between its beginning and its end.
  // The arrow comes before the other touch, because a burst already started elsewhere would make
  // the inactive check fail.
  eng::Touch onArrow(0, centreOf(node("up")), centreOf(node("up")), {});
  layer->onTouchBegan(onArrow);
  EXPECT_FALSE(particles("touchBurst")->isActive());
  layer->onTouchEnded(onArrow);
  eng::Touch elsewhere(0, {480, 600}, {480, 600}, {});
  layer->onTouchBegan(elsewhere);
  EXPECT_TRUE(particles("touchBurst")->isActive());
  EXPECT_EQ(node("touchBurst")->position(), eng::Vec2(480, 600));
}

TEST_F(DressUpTest, PageOneSlotTwoOfCapsDressesItemSixAndArmsTheCamera) {
  auto* layer = start<GamePlaySceneDressUp>();
  frames(2);
  tap(layer, categoryButton(DressUpScene::kCaps));
  tap(layer, node("up"));
  // A fixed point is touched instead of the icon's centre, so the place of the slot is tested as
  // well. Page and slot count from 0, which makes the item 1 * 3 + 2 + 1 = 6.
  tap(layer, eng::Vec2(880, 148));
  EXPECT_TRUE(layer->busyDressing());
  EXPECT_TRUE(layer->cameraArmed());
  EXPECT_EQ(node("camera")->numberOfRunningActions(), 1);  // its pulse
  // The explosion belongs to the arrival, so it must still be off while the cap flies, although
  // the camera is already armed.
  EXPECT_FALSE(particles("explosion")->isActive());
  EXPECT_EQ(image(sprite("selecCap")), "dressUp/caps/6.png");
  EXPECT_TRUE(visibleIcons().empty());
  EXPECT_FALSE(node("itemsGrid")->isVisible());

  frames(16);  // 0.5 s of flight, then the arrival call-back
  eng::Sprite* cap = sprite("hairCatcher");
  ASSERT_NE(cap, nullptr);
  EXPECT_TRUE(cap->isVisible());
  EXPECT_EQ(image(cap), "dressUp/caps/6.png");
  EXPECT_FALSE(layer->busyDressing());
  // The flying sprite and the worn one are separate nodes. After landing the first is hidden and
  // stands at (880, 290), while "hairCatcher" shows the picture.
  EXPECT_FALSE(node("selecCap")->isVisible());
  EXPECT_EQ(node("selecCap")->position(), eng::Vec2(880, 290));
  EXPECT_TRUE(particles("explosion")->isActive());
  EXPECT_EQ(node("explosion")->position(), eng::Vec2(480, 320));
}

TEST_F(DressUpTest, CategoryButtonsWaitForTheFlyingItem) {
  auto* layer = start<GamePlaySceneDressUp>();
  frames(2);
  // With no frame stepped after the choice, the item is still in flight when the next button is
  // tapped.
  dress(layer, DressUpScene::kTrousers, 2);
  ASSERT_TRUE(layer->busyDressing());
  tap(layer, categoryButton(DressUpScene::kCaps));
  EXPECT_FALSE(node("itemsGrid")->isVisible());
  frames(16);
  tap(layer, categoryButton(DressUpScene::kCaps));
  EXPECT_TRUE(node("itemsGrid")->isVisible());
}

TEST_F(DressUpTest, TheFourthVariantsDressSetsFiveImagesAndShowsOnlyTheJacket) {
  auto* layer = start<GamePlaySceneDressUp4>();
  frames(2);
  struct Part {
    const char* node;
    const char* image;
    bool visible;
  };
  const Part parts[] = {
      {"jacket", "dressUp4/dress/2.png", true},
      {"rightSleve1", "dressUp4/dress/rightSleve/2.png", true},
      {"leftSleve1", "dressUp4/dress/leftSleve/2.png", true},
      {"rightJ", "dressUp4/dress/rightSleve/12.png", true},
      {"lefJ", "dressUp4/dress/leftSleve/12.png", true},
  };
  // Before: the jacket hidden, the others visible but empty (the scene file's own visibility).
  EXPECT_FALSE(node("jacket")->isVisible());
  // The item number goes into every part's file name: item 2 gives 2.png for the jacket and the
  // first two sleeves, and 12.png for "rightJ" and "lefJ".
  dress(layer, DressUpScene::kDresses, 2);
  frames(16);
  for (size_t i = 0; i < std::size(parts); ++i) {
    eng::Sprite* part = sprite(parts[i].node);
    // The assertion ends the test on a missing part, because isVisible() below would dereference
    // the null pointer; image() alone would tolerate it.
    ASSERT_NE(part, nullptr) << parts[i].node;
    EXPECT_EQ(image(part), parts[i].image) << parts[i].node;
    EXPECT_EQ(part->isVisible(), parts[i].visible) << parts[i].node;
  }
}

TEST_F(DressUpTest, BoysWearTheirCapOnCapAndGirlsHaveNoCapNode) {
  auto* boy = start<GamePlaySceneDressUp3>();
  frames(2);
  dress(boy, DressUpScene::kCaps, 2);
  frames(16);
  EXPECT_EQ(image(sprite("cap")), "dressUp3/caps/2.png");
  // Only the character's own subtree is searched, so a node of that name elsewhere in the scene
  // would not count. The character node is called "girl1ForDress" in the boy's scene too.
  EXPECT_EQ(node("girl1ForDress")->findDescendant("hairCatcher"), nullptr);
  restart();
  auto* girl = start<GamePlaySceneDressUp2>();
  frames(2);
  dress(girl, DressUpScene::kCaps, 2);
  frames(16);
  EXPECT_EQ(image(sprite("hairCatcher")), "dressUp2/caps/2.png");
  EXPECT_EQ(node("girl1ForDress")->findDescendant("cap"), nullptr);
}

TEST_F(DressUpTest, ArrivalVoicesFollowTheVariant) {
  struct Case {
    // A plain function pointer lets the table choose the class at run time, which the start
    // template cannot do. The lambdas capture nothing, and they spell out the base return type
    // because the conversion needs the exact signature.
    DressUpScene* (*make)();
    int category;
    std::vector<std::string> voices;  // started in the arrival frame, in order
  };
  const Case cases[] = {
      {[]() -> DressUpScene* { return GamePlaySceneDressUp3::create(); },
       DressUpScene::kCaps,
       {"sounds/dressUp3/speaking/2.mp3", "sounds/dressUp/speaking/Boy-Expressions/2.mp3"}},
      {[]() -> DressUpScene* { return GamePlaySceneDressUp3::create(); },
       DressUpScene::kDresses,
       {"sounds/dressUp3/speaking/1.mp3", "sounds/dressUp/speaking/Boy-Expressions/2.mp3"}},
      {[]() -> DressUpScene* { return GamePlaySceneDressUp4::create(); },
       DressUpScene::kCaps,
       {"sounds/dressUp3/speaking/2.mp3", "sounds/dressUp/speaking/Boy-Expressions/3.mp3"}},
      {[]() -> DressUpScene* { return GamePlaySceneDressUp2::create(); },
       DressUpScene::kDresses,
       {"sounds/dressUp2/speaking/1.mp3"}},
      {[]() -> DressUpScene* { return GamePlaySceneDressUp::create(); },
       DressUpScene::kTrousers,
       {"sounds/dressUp/speaking/Girl-Expressions/2.mp3"}},
  };
  for (const Case& c : cases) {
    restart();
    DressUpScene* layer = c.make();
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(layer);
    eng::director().runWithScene(scene);
    // Three frames match the one inside start() plus the two that the other tests step after it.
    frames(3);
    dress(layer, c.category, 1);
    frames(14);  // one frame before the flight ends
    // The index is taken just before the landing, so sounds started by the taps are left out. The
    // 14 frames before it and the 2 after it make up the usual 16.
    size_t from = seen_.size();
    frames(2);
    std::vector<std::string> voices;
    for (const std::string& effect : effectsSince(from))
      if (effect.find("speaking") != std::string::npos) voices.push_back(effect);
    EXPECT_EQ(voices, c.voices) << "category " << c.category;
  }
}

// Every choice restarts the pulse of the root's "btn0" and "btn1"; the earlier one must not keep running.
TEST_F(DressUpTest, OnePulseAtATimeOnTheRootButtons) {
  auto* layer = start<GamePlaySceneDressUp>();
  frames(2);
  for (int round = 0; round < 3; ++round) {
    // Items 1 to 3 are all on page 0, so no arrow is tapped. A pulse that was not stopped would
    // leave more than one action running on each button after three rounds.
    dress(layer, DressUpScene::kCaps, round + 1);
    frames(16);
  }
  eng::Node* pulsing[] = {sceneRoot()->getChildByName("btn0"), sceneRoot()->getChildByName("btn1")};
  for (eng::Node* pulse : pulsing) {
    ASSERT_NE(pulse, nullptr);
    EXPECT_EQ(pulse->numberOfRunningActions(), 1) << pulse->name();
  }
  // The pulse runs 0.5 s up to 0.6, 0.5 s back to 0.5, then rests 3 s.
  dress(layer, DressUpScene::kDresses, 1);
  // One way up and back takes 1 s, or 30 frames, and one more lets the pulse start. The scale
  // changes by about 0.007 a frame, so the tolerance of 0.02 allows for about three frames.
  frames(31);
  EXPECT_NEAR(pulsing[0]->scaleX(), 0.5f, 0.02f);
  // Frame 91 falls in the 3 s rest, so the scale must stand still. A pulse left from the first
  // round would be 48 frames older: at 139 frames, 19 into its second cycle of 120, it would be
  // scaling the button again.
  frames(60);
  EXPECT_NEAR(pulsing[0]->scaleX(), 0.5f, 1e-4f);
}

TEST_F(DressUpTest, NextStoresEnableCakeMakingAsTheVariantSaysAndGoesToTheMarket) {
  struct Case {
    DressUpScene* (*make)();
    bool enableCakeMaking;
  };
  const Case cases[] = {
      {[]() -> DressUpScene* { return GamePlaySceneDressUp::create(); }, true},
      {[]() -> DressUpScene* { return GamePlaySceneDressUp2::create(); }, false},
      {[]() -> DressUpScene* { return GamePlaySceneDressUp3::create(); }, false},
      {[]() -> DressUpScene* { return GamePlaySceneDressUp4::create(); }, false},
  };
  for (const Case& c : cases) {
    restart();
    // The store is emptied so that a value saved by the previous case cannot satisfy this one.
    eng::store().clearForTests();
    DressUpScene* layer = c.make();
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(layer);
    eng::director().runWithScene(scene);
    frames(2);
    mark();
    tap(layer, node("next"));
    // The default passed is the opposite of the expected value, so a key that was never written
    // fails the check. For the second variant, an absent key would read true where false is
    // expected.
    EXPECT_EQ(eng::store().getBool(keys::enableCakeMaking, !c.enableCakeMaking), c.enableCakeMaking);
    std::vector<std::string> scenes;
    for (const eng::Event& e : events())
      if (e.kind == eng::Ev::Scene) scenes.push_back(e.a);
    // Comparing the whole list also proves that the tap started exactly one scene.
    EXPECT_EQ(scenes, std::vector<std::string>{"GamePlaySceneShopping"});
    // Touch is locked before the market is built (whose base chain opens it again).
    std::vector<std::string> order;
    for (const eng::Event& e : events()) {
      if (e.kind == eng::Ev::Scene) order.push_back("scene");
      // Only writes of false are collected, so a later write that opens touch again does not
      // disturb the order being compared.
      if (e.kind == eng::Ev::Store && e.a == keys::touchState && e.c == "false") order.push_back("locked");
    }
    EXPECT_EQ(order, (std::vector<std::string>{"locked", "scene"}));
  }
}

// What the scene adds to its layer when it enters, and at which z-order.
TEST_F(DressUpTest, TheSceneStacksItsPiecesAtTheirZOrders) {
  auto* layer = start<GamePlaySceneDressUp>();
  struct Piece {
    eng::Node* node;
    int z;
  };
  const Piece pieces[] = {
      {sceneRoot(), 1},        {icon(DressUpScene::kCaps, 6), 2},
      {node("home"), 1},       {node("camera"), 1},
      {node("next"), 1},       {node("photoBorder"), 5},
      {node("photoCard"), 5},  {node("explosion"), 5},
      {node("touchBurst"), 6},
  };
  for (const Piece& piece : pieces) {
    // Local z-orders rank siblings only, so the numbers mean something together only if every
    // piece is a direct child of the layer.
    EXPECT_EQ(piece.node->parent(), layer) << piece.node->name();
    EXPECT_EQ(piece.node->localZOrder(), piece.z) << piece.node->name();
  }
  int exitLayers = 0;
  for (eng::Node* child : layer->children()) {
    // The exit popup is found by its class, as the cast gives null for other children. The counter
    // fails the test if there is none or more than one.
    if (!dynamic_cast<exitMenu*>(child)) continue;
    ++exitLayers;
    EXPECT_EQ(child->localZOrder(), 100);
    EXPECT_EQ(child->globalZOrder(), 10);
  }
  EXPECT_EQ(exitLayers, 1);
}

// The popup's title is set when the scene enters, whatever the scene file's "text" sprite shows.
TEST_F(DressUpTest, EveryVariantTitlesItsPopupWhenItEnters) {
  DressUpScene* (*const makers[])() = {
      []() -> DressUpScene* { return GamePlaySceneDressUp::create(); },
      []() -> DressUpScene* { return GamePlaySceneDressUp2::create(); },
      []() -> DressUpScene* { return GamePlaySceneDressUp3::create(); },
      []() -> DressUpScene* { return GamePlaySceneDressUp4::create(); },
  };
  for (auto make : makers) {
    restart();
    DressUpScene* layer = make();
    ASSERT_NE(layer->activityFrame().popupText, nullptr);
    // Another picture is put in before the scene runs, so the expected title can only have been
    // set on entering and not while the layer was created.
    layer->activityFrame().popupText->setTexture("popUp/popBg.png");
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(layer);
    eng::director().runWithScene(scene);
    EXPECT_EQ(layer->activityFrame().popupText->texture()->file(), "popUp/3.png")
        << layer->variantShown().sceneFile;
  }
}

// The card loads the photo by file name; every photo overwrites that file, so a second photo must not show
// the first one's cached picture.
TEST_F(DressUpTest, ASecondPhotoShowsTheNewPictureNotTheCachedOne) {
  // A capture succeeds only with a renderer. The director gets a bare pointer and the test keeps
  // ownership, so the renderer must outlive its use by the director.
  std::unique_ptr<eng::Renderer> renderer(eng::createSdlOffscreenRenderer(960, 640));
  eng::director().setRenderer(renderer.get());
  auto* layer = start<GamePlaySceneDressUp>();
  frames(2);
  eng::Sprite* card = sprite("photoCard");
  dress(layer, DressUpScene::kCaps, 1);
  frames(16);
  tap(layer, node("camera"));
  frames(2);
  // The card at the centre shows that the capture succeeded; after a failed one it stays parked at
  // (480, -400). The assertion stops the test there, since the texture checks below would mean
  // nothing.
  ASSERT_EQ(card->position(), eng::Vec2(480, 320));
  eng::Texture* first = card->texture();
  ASSERT_NE(first, nullptr);
  first->retain();  // keeps its address from being reused by the next picture
  EXPECT_EQ(first->file(), eng::files().writablePath() + "GalleryImageName.png");

  // A photo disarms the camera, so another item has to be chosen before the second one. It also
  // makes the two pictures differ.
  dress(layer, DressUpScene::kDresses, 2);
  frames(16);
  tap(layer, node("camera"));
  frames(2);
  // A different texture object with the same file name means that the file was loaded again and
  // not taken from the cache.
  EXPECT_NE(card->texture(), first);
  EXPECT_EQ(card->texture()->file(), first->file());
  first->release();
  // The renderer is a local and is destroyed when the body ends, before TearDown runs, so the
  // director is reset while it still exists.
  eng::director().reset();
}

TEST_F(DressUpTest, AFailedCaptureRestoresTheSceneAndLeavesTheCardParked) {
  auto* layer = start<GamePlaySceneDressUp>();  // no renderer: the capture fails
  frames(2);
  tap(layer, node("camera"));  // before any item: nothing
  frames(2);
  EXPECT_TRUE(texts(eng::Ev::Capture).empty());
  dress(layer, DressUpScene::kTrousers, 4);
  frames(16);
  tap(layer, node("camera"));
  // The buttons are hidden and the border shown within the touch, before the capture is taken. The
  // frames that follow let it fail and bring the scene back.
  EXPECT_FALSE(node("girlBtns")->isVisible());
  EXPECT_TRUE(node("photoBorder")->isVisible());
  frames(2);
  // Exactly one capture was requested in the whole test, so the tap before any choice asked for
  // none.
  EXPECT_EQ(texts(eng::Ev::Capture).size(), 1u);
  EXPECT_TRUE(node("girlBtns")->isVisible());
  EXPECT_TRUE(node("home")->isVisible());
  EXPECT_FALSE(node("photoBorder")->isVisible());
  EXPECT_EQ(node("photoCard")->position(), eng::Vec2(480, -400));
  // A failed photo uses up the arming just as a good one does, but touch must be open again. The
  // default of false means only a stored true passes.
  EXPECT_FALSE(layer->cameraArmed());
  EXPECT_TRUE(eng::store().getBool(keys::touchState, false));
}

// Without its scene files and images the scene still builds, enters and answers touches: each missing
// file and node gives its log line, and the stand-ins take the touches.
TEST_F(DressUpTest, MissingSceneFilesAreLoggedAndThePlayGoesOn) {
  // The root is changed before the layer is created, because its scene files are loaded while it
  // is being built.
  eng::files().setAssetsRoot(::testing::TempDir() + "no-such-assets");
  auto* layer = start<GamePlaySceneDressUp4>();
  frames(2);
  tap(layer, categoryButton(DressUpScene::kDresses));
  tap(layer, icon(DressUpScene::kDresses, 1));
  frames(16);
  tap(layer, node("camera"));
  frames(3);
  tap(layer, node("photoCard")->getChildByName("save"));
  frames(30);
  // The log is copied before "next" is tapped, so the lines searched come from building and
  // playing this scene and not from the market.
  std::vector<std::string> logs = texts(eng::Ev::Log);
  auto logged = [&logs](const std::string& part) {
    for (const std::string& line : logs)
      if (line.find(part) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(logged("dressUp4.csb"));
  EXPECT_TRUE(logged("boy2ForDress.csb"));
  // The quotes are part of the text searched for: they mark a node's name in the log, as distinct
  // from a file's name.
  EXPECT_TRUE(logged("\"girl1ForDress\""));
  tap(layer, node("next"));
  frames(20);
  // With true as the default, only a stored false passes, so "next" must have saved the variant's
  // setting even without its files.
  EXPECT_EQ(eng::store().getBool(keys::enableCakeMaking, true), false);
}

}  // namespace
