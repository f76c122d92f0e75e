// The title screen: intro animation over the background track, play, more games, the sound button and the
// promotion overlay.
#pragma once

#include <memory>

#include "base/loadAd.h"
#include "engine/core/events.h"
#include "engine/draw/sprite.h"
#include "engine/draw/widgets.h"
#include "engine/formats/timeline.h"

class mainAd;

class MainMenu : public loadAd {
 public:
  static constexpr const char* kSceneName = "MainMenu";
  static eng::Scene* createScene();
  static MainMenu* create();
  bool init() override;
  void onEnterStage() override;
  void onEntered() override;

  eng::Node* menuRoot = nullptr;
  std::unique_ptr<eng::Timeline> menuTimeline;
  eng::Node* playButton = nullptr;
  std::unique_ptr<eng::Timeline> playTimeline;
  eng::Node* moreGamesButton = nullptr;
  std::unique_ptr<eng::Timeline> moreGamesTimeline;
  eng::Node* titleNode = nullptr;
  std::unique_ptr<eng::Timeline> titleTimeline;
  eng::Node* girlNode = nullptr;
  std::unique_ptr<eng::Timeline> girlTimeline;
  eng::ParticleSystem* playBurst = nullptr;  // null when "Particle_1" is not a particle system
  eng::Sprite* bannerBackdrop = nullptr;
  mainAd* overlay = nullptr;
  bool adShowing = false;
  bool titleReady = false;  // the title answers a tap (armed when the intro has ended)

 private:
  bool onTouchBegan(eng::Touch& touch);
  void touchTitle();
  void play();
};
