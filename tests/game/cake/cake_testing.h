// Fixture of the cake tests: a clean director, store and Java part, the events the scenes produce with the
// game time they happened at, and a finger that taps and drags named nodes.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/events.h"
#include "engine/files.h"
#include "engine/java.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/observe.h"
#include "engine/ref.h"
#include "engine/sprite.h"
#include "engine/store.h"

namespace cake_testing {

class CakeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::setLogEcho(false);
    eng::director().reset();
    eng::director().setAnimationInterval(1.0f / 30);
    eng::director().setDesignResolution({960, 640}, eng::ResolutionPolicy::ExactFit);
    eng::files().setAssetsRoot(MARKETDAY_ASSETS);
    eng::files().clearSearchPaths();
    for (const char* path : {"Armatures", "misc", "scenes", "sounds", "starsPop", "promotion"})
      eng::files().addSearchPath(path);
    eng::store().clearForTests();
    eng::registerJavaStaticMethod("co/pebblewick/marketday/AndroidNDKHelper", "RecieveCppMessage",
                                  "(Ljava/lang/String;)V",
                                  [this](const std::string& text) { sent_.push_back(text); });
    observer_ = eng::addObserver([this](const eng::Event& e) {
      seen_.push_back({eng::director().time(), e});
    });
  }
  void TearDown() override {
    eng::removeObserver(observer_);
    eng::director().reset();
    eng::drainAutoreleasePool();
    eng::clearJavaStaticMethods();
    eng::store().clearForTests();
  }

  template <class T>
  T* run() {
    eng::Scene* scene = T::createScene();
    eng::director().runWithScene(scene);
    return static_cast<T*>(scene->children().at(0));
  }
  std::string running() const { return eng::sceneClassName(eng::director().runningScene()); }
  double now() const { return eng::director().time(); }

  void frames(int n) {
    for (int i = 0; i < n; ++i) eng::director().stepFrame();
  }
  void wait(double seconds) { frames(static_cast<int>(std::lround(seconds * 30))); }
  // Steps frames until `done` holds; false when `seconds` of game time pass first.
  bool waitFor(const std::function<bool()>& done, double seconds = 60) {
    for (int i = 0; i < std::lround(seconds * 30); ++i) {
      if (done()) return true;
      eng::director().stepFrame();
    }
    return done();
  }

  // The first node of that name in the running scene (depth first, in child order); fails the test if none.
  eng::Node* node(const std::string& name) {
    eng::Node* found = eng::director().runningScene()->findDescendant(name);
    EXPECT_NE(found, nullptr) << "no node " << name;
    return found;
  }
  // Where a finger touches a node: the centre of its box on screen.
  eng::Vec2 at(const std::string& name) { return node(name)->worldBoundingBox().center(); }

  void touch(eng::TouchPhase phase, eng::Vec2 p) {
    eng::director().dispatcher().dispatchTouch(phase, 0, eng::director().convertToUI(p));
    eng::director().stepFrame();
  }
  void down(eng::Vec2 p) { touch(eng::TouchPhase::Began, p); }
  void move(eng::Vec2 p) { touch(eng::TouchPhase::Moved, p); }
  void up(eng::Vec2 p) { touch(eng::TouchPhase::Ended, p); }
  void tap(eng::Vec2 p) {
    down(p);
    up(p);
  }
  void tap(const std::string& name) { tap(at(name)); }
  // Down on `from`, `steps` moves evenly spaced ending on `to`, up there.
  void drag(eng::Vec2 from, eng::Vec2 to, int steps = 10) {
    down(from);
    for (int i = 1; i <= steps; ++i) move(from + (to - from) * (static_cast<float>(i) / steps));
    up(to);
  }
  void drag(const std::string& from, const std::string& to) { drag(at(from), at(to)); }

  // ---- what happened since the last mark(): one line per event of the kinds the scenes are judged by
  void mark() { seen_.clear(); }
  static std::string describe(const eng::Event& e) {
    switch (e.kind) {
      case eng::Ev::Scene:
        return "scene " + e.a;
      case eng::Ev::Send:
        return "send " + e.a;
      case eng::Ev::Effect:
        return std::string(e.flag ? "loop " : "effect ") + e.a;
      case eng::Ev::StopEffects:
        return "stop-effects";
      case eng::Ev::Anim:
        return "anim " + e.a + " " + e.b;
      case eng::Ev::Pause:
        return "pause " + e.a + " " + std::to_string(static_cast<int>(e.number));
      default:
        return "";
    }
  }
  int count(const std::string& line) const {
    int n = 0;
    for (const Seen& s : seen_) n += describe(s.e) == line;
    return n;
  }
  bool saw(const std::string& line) const { return count(line) > 0; }
  // Game time of the first event described as `line` since the mark, or -1.
  double timeOf(const std::string& line) const {
    for (const Seen& s : seen_)
      if (describe(s.e) == line) return s.t;
    return -1;
  }
  std::vector<std::string> lines() const {
    std::vector<std::string> out;
    for (const Seen& s : seen_) {
      std::string line = describe(s.e);
      if (!line.empty()) out.push_back(line);
    }
    return out;
  }
  static std::string imageOf(eng::Node* node) {
    auto* sprite = dynamic_cast<eng::Sprite*>(node);
    return sprite ? sprite->imageFile() : "(not a sprite)";
  }

  struct Seen {
    double t;
    eng::Event e;
  };
  std::vector<Seen> seen_;
  std::vector<std::string> sent_;
  eng::ObserverId observer_ = 0;
};

// Game times are multiples of a 1/30 s frame: equal within half a frame.
constexpr double kHalfFrame = 0.5 / 30;

}  // namespace cake_testing
