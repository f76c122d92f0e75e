// The loading screen: an animated title over a loading bar; resets the stored promotion data of the last run.
#pragma once

#include <memory>

#include "base/loadAd.h"
#include "engine/draw/widgets.h"
#include "engine/formats/timeline.h"

class Splash : public loadAd {
 public:
  static constexpr const char* kSceneName = "Splash";
  static eng::Scene* createScene();
  static Splash* create();
  bool init() override;

  void showLoading();
  void makeLoad();  // one step of the bar; the last one opens the main menu

  eng::Node* loadingNode = nullptr;
  std::unique_ptr<eng::Timeline> loadingTimeline;
  eng::LoadingBar* loadingBarTop = nullptr;
  eng::ParticleSystem* titleParticle = nullptr;
};
