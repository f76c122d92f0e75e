// Cake making: ingredients into the bowl, batter into the tin, the tin into the oven, then decorations.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/loadAd.h"
#include "engine/core/action.h"
#include "engine/core/events.h"
#include "engine/formats/timeline.h"
#include "scenes/frame/ActivityFrame.h"
#include "scenes/frame/DragItems.h"

class GamePlaySceneCakeMaking : public loadAd {
 public:
  static constexpr const char* kSceneName = "GamePlaySceneCakeMaking";
  static constexpr int kSteps = 7;
  static constexpr int kGroups = 5;
  static constexpr int kDecorationsPerGroup = 6;
  static constexpr int kPlateLayers = 7;

  static eng::Scene* createScene();
  static GamePlaySceneCakeMaking* create();
  GamePlaySceneCakeMaking();
  bool init() override;
  void onEnterStage() override;
  void onEntered() override;
  void onScreenShot(bool succeeded, const std::string& path);
  // What tests may read of the play: a drag step's row (enabled: the step may start, dragged: its item is
  // held), the oven button's flag, the place in its grid (from 0) of the last decoration tapped.
  const DragItem& step(int s) const { return items[s]; }
  bool ovenEnabled() const { return ovenEnabled_; }
  int decorationNumber() const { return decorationNumber_; }

 private:
  std::vector<eng::TimedStep> successSteps(int step);
  std::vector<eng::TimedStep> ovenSteps();
  void openStep(int step);
  void addStepRow(int step);
  void play(const char* animation) { sceneTimeline->play(animation, false); }
  void lookUpNodes();
  bool touchBegan(eng::Touch& touch);
  void touchMoved(eng::Touch& touch);
  void touchEnded(eng::Touch& touch);
  bool tryOven(eng::Vec2 p);
  void tryDecorationButtons(eng::Vec2 world);
  void tryDecorations(eng::Vec2 p);
  void decorate(int group, int index, eng::Vec2 p);
  void succeed(int step);
  void explode();

  ActivityFrame frame;
  DragItems items;  // one row a drag step, in table order
  bool ovenEnabled_ = false;
  int decorationNumber_ = 0;
  eng::Node* root = nullptr;
  std::unique_ptr<eng::Timeline> sceneTimeline, girlTimeline, buttonsTimeline;
  eng::Node* girl = nullptr;
  eng::Node* stepNodes[kSteps] = {};
  eng::Node* dropZones[kSteps] = {};
  eng::Node* ovenButton = nullptr;
  eng::Node* buttonsPanel = nullptr;
  eng::Node* decorationButtons[kGroups] = {};
  eng::Node* decorations[kGroups][kDecorationsPerGroup] = {};
  eng::Node* flyingCopies[kGroups] = {};
  eng::Node* plate = nullptr;
  eng::Node* plateLayers[kPlateLayers] = {};
};
