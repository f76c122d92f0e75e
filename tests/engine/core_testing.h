// Fixture of the engine-core tests: a clean director at 30 frames a second, the observed events, and
// touches given in design units as a finger would.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/director.h"
#include "engine/core/events.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/observe.h"
#include "engine/core/ref.h"

namespace core_testing {

constexpr float kFrame = 1.0f / 30;  // 0.033333335, the game's frame interval

class CoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::setLogEcho(false);
    eng::director().reset();
    eng::director().setAnimationInterval(kFrame);
    observer_ = eng::addObserver([this](const eng::Event& e) { events_.push_back(e); });
  }
  void TearDown() override {
    eng::removeObserver(observer_);
    eng::director().reset();
    eng::drainAutoreleasePool();
  }

  // A running scene whose only child is `layer` (a plain layer when null).
  eng::Scene* stage(eng::Node* layer = nullptr) {
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(layer ? layer : eng::Layer::create());
    eng::director().runWithScene(scene);
    return scene;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) eng::director().stepFrame();
  }
  void touch(eng::TouchPhase phase, eng::Vec2 design, int id = 0) {
    eng::director().dispatcher().dispatchTouch(phase, id, eng::director().convertToUI(design));
  }
  void tap(eng::Vec2 design) {
    touch(eng::TouchPhase::Began, design);
    touch(eng::TouchPhase::Ended, design);
  }
  std::vector<std::string> texts(eng::Ev kind) const {
    std::vector<std::string> out;
    for (const eng::Event& e : events_) {
      if (e.kind == kind) out.push_back(e.a);
    }
    return out;
  }

  std::vector<eng::Event> events_;

 private:
  eng::ObserverId observer_ = 0;
};

// A node that tells when it is freed.
class Watched : public eng::Node {
 public:
  explicit Watched(bool* freed) : freed_(freed) {}
  ~Watched() override { *freed_ = true; }

 private:
  bool* freed_;
};

}  // namespace core_testing
