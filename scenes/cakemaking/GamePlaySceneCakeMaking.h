// Cake making: ingredients into the bowl, batter into the tin, the tin into the oven, then decorations.
#pragma once

#include <memory>
#include <string>

#include "base/loadAd.h"
#include "engine/events.h"
#include "engine/timeline.h"
#include "scenes/frame/ActivityFrame.h"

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

  // Step state: a drag step may start / its item is held.
  bool stepEnabled[kSteps] = {};
  bool stepDragging[kSteps] = {};
  bool ovenEnabled = false;
  int decorationNumber = 0;  // place in its grid (from 0) of the last decoration tapped

  // One entry of a baking sequence (defined with the tables).
  struct BakingEntry;

 private:
  eng::ActionPtr sequenceOf(const BakingEntry* entries, size_t count, int stepToEnable);
  eng::ActionPtr entryAction(const BakingEntry& entry, int stepToEnable);
  void lookUpNodes();
  bool touchBegan(eng::Touch& touch);
  void touchMoved(eng::Touch& touch);
  void touchEnded(eng::Touch& touch);
  void pickUpSteps(eng::Vec2 p);
  bool tryOven(eng::Vec2 p);
  void tryDecorationButtons(eng::Vec2 world);
  void tryDecorations(eng::Vec2 p);
  void decorate(int group, int index, eng::Vec2 p);
  void succeed(int step);
  void explode();

  ActivityFrame frame;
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
