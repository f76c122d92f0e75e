/*
 * Builds the title screen, plays its intro and answers its taps. Nodes and timelines are loaded in
 * init, bound to each other in onEnterStage, and first played by the timed steps that onEntered
 * starts. Touches are acted on at touch down, and only while scene touch is on and the stored ad
 * flag is clear. The way out is play(), which takes the listeners and the layer's running actions
 * away before it asks for the next scene.
 */
#include "scenes/front/MainMenu.h"

#include "base/keys.h"
#include "bridge/Messages.h"
#include "bridge/NDKHelper.h"
#include "engine/core/action.h"
#include "engine/core/director.h"
#include "engine/core/hit.h"
#include "engine/core/log.h"
#include "engine/draw/texture.h"
#include "engine/formats/scenefile.h"
#include "engine/services/store.h"
#include "engine/services/url.h"
#include "promo/mainAd.h"

using eng::hitsNode;

namespace {
constexpr const char* kMenuFile = "main.csb";
constexpr const char* kMusic = "bg.mp3";
constexpr const char* kWelcome = "sounds/welcome.mp3";
constexpr const char* kTitleWelcome = "welcome.mp3";
constexpr const char* kSelection = "sounds/selection.mp3";
constexpr const char* kMoreGames = "market://search?q=pub:Pebblewick";
constexpr eng::Vec2 kSoundButtonAt{920, 190};
constexpr int kOverlayZ = 30;

// The black strip behind the banner: anchored at the top edge of the design area and stretched over it.
constexpr const char* kBackdropImage = "black.png";
// The sprite's anchor is its lower left corner, so from y 640 the strip extends upward, out of the
// play area.
constexpr eng::Vec2 kBackdropAt{0, 640};
constexpr float kBackdropScaleX = 9.8f, kBackdropScaleY = 10;
constexpr int kBackdropZ = 20;

// Intro, once (seconds from the end of the enter transition).
constexpr double kWelcomeAt = 1.0, kTitleComesAt = 1.4, kTitleLoopsAt = 3.06;
// Girl loop: one cycle of 12.6666 s.
constexpr float kGirlWaveDelay = 1.0f, kGirlPickDelay = 8.0f, kGirlRestDelay = 3.6666f;
// Title tap reaction.
constexpr int kTitleTouchFrame = 70;
constexpr float kTitleTouchSeconds = 1.3f;
}  // namespace

eng::Scene* MainMenu::createScene() { return createSceneWith<MainMenu>(); }

MainMenu* MainMenu::create() { return createLayer<MainMenu>(); }

bool MainMenu::init() {
  if (!loadAd::init()) return false;
  // Emptied before the scene file is loaded, so that the images dropped are those of earlier
  // scenes and not this one's.
  eng::TextureCache::instance().removeAllTextures();

  auto began = [this](eng::Touch& touch) { return onTouchBegan(touch); };
  auto ignore = [](eng::Touch&) {};
  swallowTouches(this, began, ignore, ignore);

  adShowing = false;
  eng::store().setBool(keys::enableCakeMaking, false);

  menuRoot = eng::loadSceneFile(kMenuFile);
  menuTimeline = eng::Timeline::load(kMenuFile);
  playButton = menuRoot->need("playBtn");
  moreGamesButton = menuRoot->need("moreFun");
  titleNode = menuRoot->need("title");
  playBurst = dynamic_cast<eng::ParticleSystem*>(menuRoot->need("Particle_1"));
  if (playBurst) {
    // Kept still until play() restarts it with resetSystem.
    playBurst->stopSystem();
  } else {
    eng::log("%s: \"Particle_1\" is not a particle system: the play button shows no burst", kMenuFile);
  }
  girlNode = menuRoot->need("girl");
  playTimeline = eng::Timeline::load("playBtn.csb");
  moreGamesTimeline = eng::Timeline::load("morGames.csb");
  titleTimeline = eng::Timeline::load("title.csb");
  girlTimeline = eng::Timeline::load("girlForMain.csb");
  return true;
}

void MainMenu::onEnterStage() {
  loadAd::onEnterStage();
  playbackGroundMusic(kMusic);
  addSoundButton(kSoundButtonAt, this);

  addChild(menuRoot, 0);
  // Each timeline is tied to its node here, ahead of the play calls that onEntered schedules.
  menuTimeline->runOn(menuRoot);
  playTimeline->runOn(playButton);
  moreGamesTimeline->runOn(moreGamesButton);
  titleTimeline->runOn(titleNode);
  girlTimeline->runOn(girlNode);

  setSceneScale(this);

  bannerBackdrop = eng::Sprite::create(kBackdropImage);
  bannerBackdrop->setName("bannerBackdrop");
  bannerBackdrop->setAnchorPoint(eng::Vec2(0, 0));
  bannerBackdrop->setScale(kBackdropScaleX, kBackdropScaleY);
  bannerBackdrop->setPosition(kBackdropAt);
  addChild(bannerBackdrop, kBackdropZ);

  overlay = mainAd::createmainAd(nullptr, this);
  // The menu works without the overlay, so the pointer may stay null and play() tests it again.
  if (overlay) {
    addChild(overlay, kOverlayZ);
  } else {
    eng::log("main menu: the promotion overlay could not be built");
  }
}

void MainMenu::onEntered() {
  loadAd::onEntered();
  using eng::TimedStep;
  runAction(eng::at({
      {kWelcomeAt, [this] { playEffect(kWelcome, false); }},
      {kTitleComesAt,
       [this] {
         titleTimeline->play("titleCome", false);
         menuTimeline->play("catMove", true);
         moreGamesTimeline->play("moreFunAni", true);
         playTimeline->play("playAni", true);
       }},
      {kTitleLoopsAt,
       [this] {
         // The loop takes over 1.66 s after titleCome began (3.06 - 1.4). titleReady is set only
         // now, so a tap cannot break into the title's entrance.
         titleTimeline->play("titleAni", true);
         titleReady = true;
       }},
  }));
  // Runs beside the intro as an action of its own. ani1 starts at 1 s and pickFruit at 9 s; the
  // cycle ends at 12.6666 s, so the next ani1 comes at 13.6666 s, after the rest and the first
  // wait.
  runAction(eng::repeatForever(
      eng::seq(eng::delay(kGirlWaveDelay), eng::call([this] { girlTimeline->play("ani1", false); }),
               eng::delay(kGirlPickDelay), eng::call([this] { girlTimeline->play("pickFruit", false); }),
               eng::delay(kGirlRestDelay))));
}

bool MainMenu::onTouchBegan(eng::Touch& touch) {
  // Read from the store on every touch, so a change made elsewhere counts at once; a key that is
  // not there reads as no ad.
  adShowing = eng::store().getBool(keys::isAdShowing, false);
  if (!isSceneTouchEnable() || adShowing) return false;
  eng::Vec2 p = touch.location();
  // A hit here does not end the search: where boxes overlap, the same touch goes on to the title
  // and the play button.
  if (hitsNode(moreGamesButton, p)) {
    stopAllEffect();
    playEffect(kSelection, false);
    eng::openURL(kMoreGames);
  }
  if (titleReady && hitsNode(titleNode, p)) touchTitle();
  if (hitsNode(playButton, p)) {
    play();
    return false;  // the scene is being left: nothing claims this touch
  }
  return true;
}

void MainMenu::touchTitle() {
  // Cleared at once, so further taps on the title do nothing until the last step below sets it
  // again, about 1.3 s later.
  titleReady = false;
  // Holds the title on frame 70 until the sequence's first step starts onTouch.
  titleTimeline->gotoFrameAndPause(kTitleTouchFrame);
  playEffect(kTitleWelcome, false);
  titleNode->runAction(eng::seq(eng::call([this] { titleTimeline->play("onTouch", false); }),
                                eng::delay(kTitleTouchSeconds), eng::call([this] { titleReady = true; })));
}

void MainMenu::play() {
  stopAllEffect();
  playEffect(kSelection, false);
  adShowing = true;
  if (playBurst) playBurst->resetSystem();
  eng::store().setBool(keys::firstLoad, false);
  // The overlay's listeners go too: no back key may open a dialog on a menu that is fading out.
  eng::director().dispatcher().removeListenersFor(this);
  if (overlay) overlay->removeListeners();
  // Ends the intro table and the girl loop, which both run on this layer. Without it, a tap on
  // play within the first second would let the welcome voice start while the menu is being left.
  stopAllActions();
  stopAllEffect();
  loadBannerAd(this);
  eng::store().setBool(keys::isOnMain, false);
  SendMessageWithParams(msg::showAd, nullptr);
  SendMessageWithParams(msg::requestAdMobInterstitial, nullptr);
  // The stopAllEffect above also cut the selection sound started at the top of this method, so it
  // is started again here.
  playEffect(kSelection, false);
  runScene("GamePlaySceneSelection");
}
