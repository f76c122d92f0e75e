// The four dress-up scenes, one per selectable character; the selection scene starts each by name. They
// share one implementation (DressUpScene) and differ only in the variant table each one picks.
#pragma once

#include "scenes/dressup/DressUpScene.h"

// The first girl ("selecGirl1").
class GamePlaySceneDressUp : public DressUpScene {
 public:
  static constexpr const char* kSceneName = "GamePlaySceneDressUp";
  GamePlaySceneDressUp();
  static eng::Scene* createScene();
  static GamePlaySceneDressUp* create();
};

// The second girl ("selecGirl2").
class GamePlaySceneDressUp2 : public DressUpScene {
 public:
  static constexpr const char* kSceneName = "GamePlaySceneDressUp2";
  GamePlaySceneDressUp2();
  static eng::Scene* createScene();
  static GamePlaySceneDressUp2* create();
};

// The first boy ("selecBoy1").
class GamePlaySceneDressUp3 : public DressUpScene {
 public:
  static constexpr const char* kSceneName = "GamePlaySceneDressUp3";
  GamePlaySceneDressUp3();
  static eng::Scene* createScene();
  static GamePlaySceneDressUp3* create();
};

// The second boy ("selecBoy2").
class GamePlaySceneDressUp4 : public DressUpScene {
 public:
  static constexpr const char* kSceneName = "GamePlaySceneDressUp4";
  GamePlaySceneDressUp4();
  static eng::Scene* createScene();
  static GamePlaySceneDressUp4* create();
};
