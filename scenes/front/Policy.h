// The invisible first scene: resets the stored keys of this run and hands over to the splash.
#pragma once

#include "base/loadAd.h"

class Policy : public loadAd {
 public:
  static constexpr const char* kSceneName = "Policy";
  static eng::Scene* createScene();
  static Policy* create();
  bool init() override;
  void onEntered() override;
};
