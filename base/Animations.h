// Second link of the scene base chain: animation helpers, scene changes and the scene touch lock.
#pragma once

#include <string_view>

#include "base/Music.h"
#include "base/loadBanner.h"
#include "engine/core/node.h"

class Animations : public loadBanner {
 public:
  Animations();  // builds `sound` first, then writes "touchState" = true

  void enableSceneTouch();
  void disableSceneTouch();
  bool isSceneTouchEnable();
  void scaleUpDown(eng::Node* node, float duration, float scaleA, float scaleB);
  void shakeNodeEase(eng::Node* node, float dx, float dy, float duration);
  void shakeNode(eng::Node* node, float dx, float dy, float duration);
  void iMover(float maxShift, eng::Node* eye, eng::Vec2 restPosition, eng::Vec2 target);
  void runScene(eng::Scene* scene);
  void runWithInterScene(eng::Scene* scene);
  // The same by the scene's declared name (base/SceneRegistry.h); an unknown name is logged and nothing runs.
  void runScene(std::string_view name);
  void runWithInterScene(std::string_view name);

  Music sound;  // the helper's own sound helper (scenes play through the one of loadAd)
};
