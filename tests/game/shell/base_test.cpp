// The launch sequence and the scene base chain: banner squeeze, touch lock, sound button, pulses, eyes.
#include <algorithm>
#include <cmath>
#include <iterator>

#include "app/AppDelegate.h"
#include "base/exitMenu.h"
#include "base/keys.h"
#include "base/loadAd.h"
#include "engine/audio/audio.h"
#include "engine/draw/menu.h"
#include "shell_testing.h"

namespace {

using shell_testing::ShellTest;

// The smallest scene layer of the game: the base chain and nothing else.
class PlainLayer : public loadAd {};

class BaseTest : public ShellTest {
 protected:
  PlainLayer* layer() {
    PlainLayer* l = createLayer<PlainLayer>();
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(l);
    eng::director().runWithScene(scene);
    return l;
  }
  // The sound button a layer added, found in the tree.
  eng::MenuItemImage* soundButton() const {
    auto* item = dynamic_cast<eng::MenuItemImage*>(node("soundButton"));
    EXPECT_NE(item, nullptr) << "no sound button";
    return item;
  }
  static float musicVolume() { return eng::Audio::instance().backgroundMusicVolume(); }
  void knownBanner(int pixels, float screenHeight) {
    eng::director().setFrameSize({960, screenHeight});
    eng::store().setBool(keys::scaleY, true);
    eng::store().setInt(keys::adData, pixels);
    mark();
  }
};

TEST_F(BaseTest, LaunchBuildsTheFirstSceneThenWritesItsKeysAndAsksForABanner) {
  android_app_init();
  ASSERT_NE(appDelegate(), nullptr);
  appDelegate()->applicationDidFinishLaunching();
  const std::vector<std::string> expected = {
      "touchState=true",  // the base chain of the first scene
      "scaleY=false",
      "adData=0",
      "soundState=true",
      "effectState=true",
      "firstStart=true",
      "touchState=true",
      "bannerAllowed=false",
      "useCase=2",
      "load=5",
      "show=1",
      "unityAdHaveSceen=false",
      "isAdLoaded=false",
      "unityAdLoaded=false",
  };
  EXPECT_EQ(writes(), expected);
  EXPECT_EQ(sent_, std::vector<std::string>{R"({"calling_method_name":"loadAdMobBanner"})"});
  EXPECT_EQ(texts(eng::Ev::Scene), std::vector<std::string>{"Policy"});
  EXPECT_FLOAT_EQ(eng::director().animationInterval(), 1.0f / 30);
  EXPECT_EQ(eng::director().viewName(), "thisGame");
  EXPECT_FALSE(eng::director().displayStats());

  // The keys of the application come after the first scene's, the banner request after both, and the first
  // scene is run last.
  std::vector<std::string> order;
  for (const eng::Event& e : events()) {
    if (e.kind == eng::Ev::Store && (e.a == keys::isAdLoaded || e.a == keys::unityAdLoaded))
      order.push_back(e.a);
    if (e.kind == eng::Ev::Store && e.a == keys::unityAdHaveSceen)
      order.push_back(e.a);  // the first scene's last
    if (e.kind == eng::Ev::Send) order.push_back("send");
    if (e.kind == eng::Ev::Scene) order.push_back("run " + e.a);
  }
  const std::vector<std::string> expectedOrder = {"unityAdHaveSceen", "isAdLoaded", "unityAdLoaded", "send",
                                                  "run Policy"};
  EXPECT_EQ(order, expectedOrder);

  // Background and foreground touch neither audio nor keys.
  mark();
  appDelegate()->applicationDidEnterBackground();
  appDelegate()->applicationWillEnterForeground();
  EXPECT_TRUE(seen_.empty());
}

TEST_F(BaseTest, TheStartHookReplacesAnOlderApplicationObject) {
  android_app_init();
  android_app_init();
  ASSERT_NE(appDelegate(), nullptr);
  EXPECT_EQ(eng::Application::instance(), appDelegate()) << "the new object outlives the deleted old one";
  EXPECT_EQ(texts(eng::Ev::Log), (std::vector<std::string>{"android_app_init", "android_app_init"}));
  appDelegate()->initGLContextAttrs();
  const eng::GLContextAttrs a = eng::Application::glContextAttrs();
  const int got[] = {a.red, a.green, a.blue, a.alpha, a.depth, a.stencil, a.multisamplingCount};
  const int want[] = {8, 8, 8, 8, 24, 8, 0};
  EXPECT_TRUE(std::equal(std::begin(got), std::end(got), std::begin(want)));
}

TEST_F(BaseTest, BannerSqueezeScalesTheLayerBelowTheBanner) {
  struct Case {
    int banner;
    float screen;
    float scale;
  };
  // The last three cannot leave a positive scale: the layer stays unsqueezed.
  const Case cases[] = {{100, 1000, 0.9f}, {0, 1000, 1.0f},    {64, 640, 0.9f},
                        {-20, 1000, 1.0f}, {1000, 1000, 1.0f}, {1500, 1000, 1.0f}};
  for (const Case& c : cases) {
    PlainLayer* l = layer();
    knownBanner(c.banner, c.screen);
    l->setSceneScale(l);
    EXPECT_FLOAT_EQ(l->scaleY(), c.scale) << c.banner << " on " << c.screen;
    EXPECT_FLOAT_EQ(l->scaleX(), 1.0f);
    EXPECT_EQ(l->anchorPoint(), eng::Vec2(0, 0));
    EXPECT_EQ(sent_.back(), R"({"calling_method_name":"showAd"})");
  }
  EXPECT_EQ(texts(eng::Ev::Log).front(), "ad size form java 1500.000000");
}

TEST_F(BaseTest, BeforeTheBannerIsKnownTheSqueezeOnlyAsksWhenAllowed) {
  PlainLayer* l = layer();
  l->setSceneScale(l);
  EXPECT_TRUE(sent_.empty());
  EXPECT_FLOAT_EQ(l->scaleY(), 1.0f);

  eng::store().setBool(keys::bannerAllowed, true);
  l->setSceneScale(l);
  l->loadBannerAd(l);
  const std::string ask =
      R"({"calling_method_name":"loadAdMobBanner","calling_method_params":{"bundleid":"loadADMob"}})";
  EXPECT_EQ(sent_, (std::vector<std::string>{ask, ask}));
}

TEST_F(BaseTest, OnAFreshInstallTouchesAreAllowedAndTheMusicIsOff) {
  eng::Audio::instance().setBackgroundMusicVolume(1.0f);
  Music helper;  // no scene built yet: every key is absent
  EXPECT_FALSE(helper.musicOn);
  EXPECT_FLOAT_EQ(eng::Audio::instance().backgroundMusicVolume(), 0.0f);
  PlainLayer* l = layer();
  eng::store().clearForTests();  // the lock key absent again: it reads as allowed
  EXPECT_TRUE(l->isSceneTouchEnable());
}

TEST_F(BaseTest, EveryLayerStartsWithTouchesAllowedAndTheStoredMusicSwitch) {
  EXPECT_TRUE(layer()->isSceneTouchEnable()) << "fresh install";
  EXPECT_FLOAT_EQ(eng::Audio::instance().backgroundMusicVolume(), 0.0f) << "soundState absent: music off";
  layer()->playbackGroundMusic("bg.mp3");
  EXPECT_TRUE(texts(eng::Ev::Music).empty()) << "with the music off the track is not started at all";

  layer()->disableSceneTouch();
  eng::store().setBool(keys::soundState, true);
  PlainLayer* next = layer();
  EXPECT_TRUE(next->isSceneTouchEnable());
  EXPECT_FLOAT_EQ(musicVolume(), 1.0f) << "the stored switch is on";
  next->playbackGroundMusic("bg.mp3");
  ASSERT_EQ(texts(eng::Ev::Music), std::vector<std::string>{"bg.mp3"});
  const std::vector<eng::Event> events = this->events();
  auto music = std::find_if(events.begin(), events.end(),
                            [](const eng::Event& e) { return e.kind == eng::Ev::Music; });
  EXPECT_TRUE(music->flag) << "background music loops";
}

TEST_F(BaseTest, SoundButtonSwitchesTheMusicOnlyWhileTouchesAreAllowed) {
  eng::store().setBool(keys::soundState, true);
  PlainLayer* l = layer();
  l->showSoundBtn();  // before the button exists: nothing
  l->addSoundButton(900, 600, l);
  eng::MenuItemImage* item = soundButton();
  ASSERT_NE(item, nullptr);

  l->disableSceneTouch();
  mark();
  l->toggleSound();
  frames(14);
  EXPECT_TRUE(writes().empty());
  EXPECT_FLOAT_EQ(musicVolume(), 1.0f) << "the music stays on";
  EXPECT_EQ(item->normalImage(), "soundOn.png");
  EXPECT_FLOAT_EQ(item->scale(), 1.0f) << "the press feedback plays anyway";

  l->enableSceneTouch();
  l->toggleSound();
  EXPECT_FALSE(eng::store().getBool(keys::soundState, true));
  EXPECT_FLOAT_EQ(eng::Audio::instance().backgroundMusicVolume(), 0.0f);
  l->playEffect("sounds/click.mp3", false);
  EXPECT_EQ(texts(eng::Ev::Effect).back(), "sounds/click.mp3") << "effects are never muted";
}

TEST_F(BaseTest, SoundButtonPressDipsToFourFifthsAndBackWithCubicEasing) {
  eng::store().setBool(keys::soundState, true);
  PlainLayer* l = layer();
  l->addSoundButton(eng::Vec2(900, 600), l);
  eng::MenuItemImage* item = soundButton();
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->position(), eng::Vec2(900, 600));
  EXPECT_EQ(item->normalImage(), "soundOn.png");
  l->toggleSound();
  EXPECT_EQ(item->normalImage(), "soundOff.png");
  EXPECT_EQ(item->selectedImage(), "soundOff.png");
  // Frame -> scale: 0.2 s down to 0.8, 0.2 s back to 1.0, each eased cubic in-out (slow start: 4 t^3).
  // Frames count from the one that starts the press's clock.
  const std::pair<int, float> samples[] = {
      {1, 1.0f - 0.2f * 4 / 216}, {3, 0.9f}, {6, 0.8f}, {9, 0.9f}, {12, 1.0f}};
  frames(1);
  int stepped = 0;
  for (const auto& [frame, scale] : samples) {
    frames(frame - stepped);
    stepped = frame;
    EXPECT_NEAR(item->scale(), scale, 1e-4) << "frame " << frame;
  }
  l->toggleSound();
  EXPECT_EQ(item->normalImage(), "soundOn.png");
  EXPECT_TRUE(eng::store().getBool(keys::soundState, false));

  auto* menu = dynamic_cast<eng::Menu*>(item->parent());
  ASSERT_NE(menu, nullptr);
  l->hideSoundBtn();
  EXPECT_FALSE(menu->isVisible());
  EXPECT_FALSE(menu->isEnabled());
  l->showSoundBtn();
  EXPECT_TRUE(menu->isVisible());
  EXPECT_TRUE(menu->isEnabled());
}

TEST_F(BaseTest, ShakesSwingToTheOffsetAndBackEachCycle) {
  PlainLayer* l = layer();
  struct Case {
    bool eased;
    int frames;        // of 1/30 s after the frame that starts the shake, with a 0.3 s step
    eng::Vec2 offset;  // from the start position
  };
  // Eased, the whole 0.6 s swing is exponential in-out: a sixth of it in covers 2^-6.67 / 2 of the time,
  // and a cycle that has just begun is already 2^-11 in (the ease jumps there from 0).
  const float early = std::pow(2.0f, 10 * (2.0f / 6 - 1)) / 2 * 2;
  const float restart = std::pow(2.0f, -10);
  const Case cases[] = {
      {false, 3, {10.0f / 3, 4.0f / 3}},
      {false, 9, {10, 4}},
      {false, 18, {0, 0}},
      {false, 27, {10, 4}},
      {true, 3, {10 * early, 4 * early}},
      {true, 9, {10, 4}},
      {true, 18, {10 * restart, 4 * restart}},
      {true, 27, {10, 4}},
  };
  for (const Case& c : cases) {
    eng::Node* node = eng::Node::create();
    l->addChild(node);
    node->setPosition(100, 200);
    if (c.eased) {
      l->shakeNodeEase(node, 10, 4, 0.3f);
    } else {
      l->shakeNode(node, 10, 4, 0.3f);
    }
    frames(1 + c.frames);
    EXPECT_NEAR(node->position().x, 100 + c.offset.x, 1e-3) << c.eased << " after " << c.frames;
    EXPECT_NEAR(node->position().y, 200 + c.offset.y, 1e-3) << c.eased << " after " << c.frames;
    node->removeFromParent();
  }
}

TEST_F(BaseTest, PulseCycleLastsFourTimesItsStepAndEndsAtTheSecondScale) {
  PlainLayer* l = layer();
  eng::Node* node = eng::Node::create();
  l->addChild(node);
  l->scaleUpDown(node, 0.5f, 1.1f, 1.0f);
  frames(1);
  float largest = 1.0f;
  for (int i = 0; i < 60; ++i) {
    frames(1);
    largest = std::max(largest, node->scale());
  }
  EXPECT_NEAR(node->scale(), 1.0f, 1e-4) << "end of the first 2 s cycle";
  EXPECT_NEAR(largest, 1.1f, 0.02f);
  frames(30);
  EXPECT_GT(node->scale(), 1.05f) << "the next cycle has started";
}

TEST_F(BaseTest, PulseIsBounceEasedOverTheWholeCycle) {
  PlainLayer* l = layer();
  eng::Node* node = eng::Node::create();
  l->addChild(node);
  l->scaleUpDown(node, 0.5f, 1.1f, 1.0f);
  // Frame -> scale. Eased over the cycle, 0.8 s in is 0.6975 s of the steps (linear or eased step by step
  // it would read 1.06 or 1.065), and 1.5 s in is 1.7656 s. Frames count from the one that starts the clock.
  const std::pair<int, float> samples[] = {{24, 1.0395f}, {30, 1.1f}, {45, 1.046875f}, {60, 1.0f}};
  frames(1);
  int stepped = 0;
  for (const auto& [frame, scale] : samples) {
    frames(frame - stepped);
    stepped = frame;
    EXPECT_NEAR(node->scale(), scale, 1e-3) << "frame " << frame;
  }
}

TEST_F(BaseTest, EyesFollowTheFingerWithinTheirShift) {
  PlainLayer* l = layer();
  eng::Node* eye = eng::Node::create();
  l->addChild(eye);
  struct Case {
    eng::Vec2 target;
    eng::Vec2 expected;
    const char* quadrant;
  };
  const eng::Vec2 rest{480, 320};
  const Case cases[] = {
      {{960, 640}, {483, 323}, "1"}, {{0, 640}, {477, 323}, "2"}, {{0, 0}, {477, 317}, "3"},
      {{960, 0}, {483, 317}, "4"},   {{480, 0}, {480, 320}, "0"},  // straight below: stays where it is
      {{0, 320}, {480, 320}, "0"},                                 // level with it: stays too
  };
  for (const Case& c : cases) {
    eye->setPosition(rest);
    mark();
    l->iMover(3, eye, rest, c.target);
    EXPECT_NEAR(eye->position().x, c.expected.x, 1e-3);
    EXPECT_NEAR(eye->position().y, c.expected.y, 1e-3);
    EXPECT_EQ(texts(eng::Ev::Log),
              (std::vector<std::string>{"eye position  = 480.000000,320.000000", c.quadrant}));
  }
}

TEST_F(BaseTest, EyesInAMovedParentMeasureFromTheirWorldPosition) {
  PlainLayer* l = layer();
  eng::Node* head = eng::Node::create();
  head->setPosition(100, 50);
  l->addChild(head);
  eng::Node* eye = eng::Node::create();
  head->addChild(eye);
  const eng::Vec2 rest{380, 270};  // (480, 320) in the world
  eye->setPosition(rest);
  l->iMover(3, eye, rest, {720, 480});
  EXPECT_NEAR(eye->position().x, 381.5f, 1e-3) << "3 x (720 - 480) / (960 - 480)";
  EXPECT_NEAR(eye->position().y, 271.5f, 1e-3) << "3 x (480 - 320) / (640 - 320)";
  EXPECT_EQ(texts(eng::Ev::Log).back(), "1");

  // Straight above, the eye keeps its own position: neither the rest position nor the world point.
  eye->setPosition(381, 271);
  l->iMover(3, eye, rest, {481, 600});
  EXPECT_EQ(eye->position(), eng::Vec2(381, 271));
}

TEST_F(BaseTest, ExitLayerSqueezesItsHostOnceMore) {
  PlainLayer* l = layer();
  knownBanner(100, 1000);
  exitMenu* exit = exitMenu::createExitMenu(nullptr, l);
  ASSERT_NE(exit, nullptr);
  EXPECT_EQ(exit->hostLayer, l);
  EXPECT_FLOAT_EQ(l->scaleY(), 0.9f);
  EXPECT_EQ(sent_, std::vector<std::string>{R"({"calling_method_name":"showAd"})"});
}

}  // namespace
