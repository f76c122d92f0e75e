// The launch sequence and the scene base chain: banner squeeze, touch lock, sound button, pulses, eyes.
#include <cmath>

#include "app/AppDelegate.h"
#include "base/exitMenu.h"
#include "base/keys.h"
#include "base/loadAd.h"
#include "engine/audio.h"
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
  void knownBanner(int pixels, float screenHeight) {
    eng::director().setFrameSize({960, screenHeight});
    eng::store().setBool(keys::scaleY, true);
    eng::store().setInt(keys::adData, pixels);
    events_.clear();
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
  EXPECT_EQ(received_, std::vector<std::string>{R"({"calling_method_name":"loadAdMobBanner"})"});
  EXPECT_EQ(texts(eng::Ev::Scene), std::vector<std::string>{"Policy"});
  EXPECT_FLOAT_EQ(eng::director().animationInterval(), 1.0f / 30);

  // Background and foreground touch neither audio nor keys.
  events_.clear();
  appDelegate()->applicationDidEnterBackground();
  appDelegate()->applicationWillEnterForeground();
  EXPECT_TRUE(events_.empty());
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
    EXPECT_EQ(received_.back(), R"({"calling_method_name":"showAd"})");
  }
  EXPECT_EQ(texts(eng::Ev::Log).front(), "ad size form java 1500.000000");
}

TEST_F(BaseTest, BeforeTheBannerIsKnownTheSqueezeOnlyAsksWhenAllowed) {
  PlainLayer* l = layer();
  l->setSceneScale(l);
  EXPECT_TRUE(received_.empty());
  EXPECT_FLOAT_EQ(l->scaleY(), 1.0f);

  eng::store().setBool(keys::bannerAllowed, true);
  l->setSceneScale(l);
  l->loadBannerAd(l);
  const std::string ask =
      R"({"calling_method_name":"loadAdMobBanner","calling_method_params":{"bundleid":"loadADMob"}})";
  EXPECT_EQ(received_, (std::vector<std::string>{ask, ask}));
}

TEST_F(BaseTest, EveryLayerStartsWithTouchesAllowedAndTheStoredMusicSwitch) {
  EXPECT_TRUE(layer()->isSceneTouchEnable()) << "fresh install";
  EXPECT_FLOAT_EQ(eng::Audio::instance().backgroundMusicVolume(), 0.0f) << "soundState absent: music off";

  layer()->disableSceneTouch();
  eng::store().setBool(keys::soundState, true);
  PlainLayer* next = layer();
  EXPECT_TRUE(next->isSceneTouchEnable());
  EXPECT_TRUE(next->musicOn);
  EXPECT_FLOAT_EQ(eng::Audio::instance().backgroundMusicVolume(), 1.0f);
}

TEST_F(BaseTest, SoundButtonSwitchesTheMusicOnlyWhileTouchesAreAllowed) {
  eng::store().setBool(keys::soundState, true);
  PlainLayer* l = layer();
  l->showSoundBtn();  // before the button exists: nothing
  l->addSoundButton(900, 600, l);
  ASSERT_NE(l->soundItem, nullptr);
  EXPECT_EQ(l->soundItem->name(), "soundButton");

  l->disableSceneTouch();
  events_.clear();
  l->toggleSound();
  frames(14);
  EXPECT_TRUE(writes().empty());
  EXPECT_TRUE(l->musicOn);
  EXPECT_FLOAT_EQ(l->soundItem->scale(), 1.0f) << "the press feedback plays anyway";

  l->enableSceneTouch();
  l->toggleSound();
  EXPECT_FALSE(eng::store().getBool(keys::soundState, true));
  EXPECT_FLOAT_EQ(eng::Audio::instance().backgroundMusicVolume(), 0.0f);
  l->playEffect("sounds/click.mp3", false);
  EXPECT_EQ(texts(eng::Ev::Effect).back(), "sounds/click.mp3") << "effects are never muted";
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
  };
  for (const Case& c : cases) {
    eye->setPosition(rest);
    events_.clear();
    l->iMover(3, eye, rest, c.target);
    EXPECT_NEAR(eye->position().x, c.expected.x, 1e-3);
    EXPECT_NEAR(eye->position().y, c.expected.y, 1e-3);
    EXPECT_EQ(texts(eng::Ev::Log),
              (std::vector<std::string>{"eye position  = 480.000000,320.000000", c.quadrant}));
  }
}

TEST_F(BaseTest, ExitLayerSqueezesItsHostOnceMore) {
  PlainLayer* l = layer();
  knownBanner(100, 1000);
  exitMenu* exit = exitMenu::createExitMenu(nullptr, l);
  ASSERT_NE(exit, nullptr);
  EXPECT_EQ(exit->hostLayer, l);
  EXPECT_FLOAT_EQ(l->scaleY(), 0.9f);
  EXPECT_EQ(received_, std::vector<std::string>{R"({"calling_method_name":"showAd"})"});
}

}  // namespace
