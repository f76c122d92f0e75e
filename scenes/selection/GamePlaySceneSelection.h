// The hub: choose one of four characters on the board panel, then one of five activities. The cash counter
// is locked behind a rewarded video until that video has been watched once.
#pragma once

#include <memory>
#include <vector>

#include "base/loadAd.h"
#include "engine/core/events.h"
#include "engine/draw/sprite.h"
#include "engine/draw/widgets.h"
#include "engine/formats/timeline.h"

class GamePlaySceneSelection : public loadAd {
 public:
  enum class Interstitial { None, BeforeLeaving, AfterLeaving };
  // What an activity button asks before its scene goes on.
  enum class Gate { None, ChosenCharacter, RewardedVideo };
  struct Activity {
    const char* node;
    const char* scene;  // by name; nullptr: the chosen character's dress-up scene
    Gate gate = Gate::None;
    Interstitial ad = Interstitial::None;
    bool soundFirst = false;
  };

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
  std::vector<eng::Node*> activityButtons;  // in the order of the activity table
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
  bool onTouchBegan(eng::Touch& touch);
  bool touchControls(eng::Vec2 p);
  void chooseCharacter(int board);
  void openActivity(const Activity& activity);
  void openDressUp(const Activity& activity);
  void openCashCounter(const Activity& activity);
  eng::Node* activityButton(const char* node) const;
  void closePanel();
  void armPanel();
  void leaveTo(const char* scene, Interstitial interstitial, bool soundFirst = false);
  void startStreet();
};
