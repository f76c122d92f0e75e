// The hub: choose one of four characters on the board panel, then one of five activities. The cash counter
// is locked behind a rewarded video until that video has been watched once.
#pragma once

#include <memory>

#include "base/loadAd.h"
#include "engine/core/events.h"
#include "engine/draw/sprite.h"
#include "engine/draw/widgets.h"
#include "engine/formats/timeline.h"

class GamePlaySceneSelection : public loadAd {
 public:
  static constexpr const char* kSceneName = "GamePlaySceneSelection";
  static eng::Scene* createScene();
  static GamePlaySceneSelection* create();
  bool init() override;
  void onEnterStage() override;
  void onEntered() override;

  // The poll of the rewarded-video keys while the cash counter is locked.
  void collectData();

  eng::Node* selectionRoot = nullptr;
  std::unique_ptr<eng::Timeline> selectionTimeline;
  eng::Node* homeButton = nullptr;
  eng::Node* boards[4] = {};
  eng::Node* faces[4] = {};
  std::unique_ptr<eng::Timeline> faceTimelines[4];
  eng::Node* panelClose = nullptr;
  eng::Node* dressUpButton = nullptr;
  eng::Node* cafeButton = nullptr;
  eng::Node* cashButton = nullptr;
  eng::Node* cakeButton = nullptr;
  eng::Node* marketButton = nullptr;
  eng::Node* cashierGirl = nullptr;
  eng::Node* walkingBoy = nullptr;
  eng::Node* cafeBoy = nullptr;
  eng::Node* cakeGirl = nullptr;
  eng::Node* car = nullptr;
  eng::Node* basket = nullptr;
  std::unique_ptr<eng::Timeline> cashierGirlTimeline;
  std::unique_ptr<eng::Timeline> walkingBoyTimeline;
  std::unique_ptr<eng::Timeline> cafeBoyTimeline;
  std::unique_ptr<eng::Timeline> cakeGirlTimeline;
  std::unique_ptr<eng::Timeline> carTimeline;
  eng::ParticleSystem* touchSparkle = nullptr;
  eng::Sprite* cashLock = nullptr;
  bool videoWatched = false;
  bool panelCloseArmed = false;
  bool boardArmed[4] = {};

 private:
  enum class Interstitial { None, BeforeLeaving, AfterLeaving };
  bool onTouchBegan(eng::Touch& touch);
  bool touchControls(eng::Vec2 p);
  void chooseCharacter(int board);
  void openDressUp();
  void openCashCounter();
  void closePanel();
  void armPanel();
  void leaveTo(eng::Scene* (*scene)(), Interstitial interstitial, bool soundFirst = false);
  void startStreet();
};
