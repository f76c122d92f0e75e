// Fixture of the front-screen tests: a clean director, store and Java part, every observed event with the
// game time it happened at, and touches and keys as a finger and the back key would give them.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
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
#include "engine/store.h"

namespace front_testing {

struct Seen {
  double t;  // game seconds when it happened
  eng::Event e;
};

class FrontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::setLogEcho(false);
    restart();
    eng::files().setAssetsRoot(MARKETDAY_ASSETS);
    eng::files().clearSearchPaths();
    for (const char* path : {"Armatures", "misc", "scenes", "sounds", "starsPop", "promotion"})
      eng::files().addSearchPath(path);
    eng::store().clearForTests();
    eng::registerJavaStaticMethod("co/pebblewick/marketday/AndroidNDKHelper", "RecieveCppMessage",
                                  "(Ljava/lang/String;)V", [](const std::string&) {});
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

  // A clean director with the game's settings (a reset restores the engine's defaults).
  void restart() {
    eng::director().reset();
    eng::director().setAnimationInterval(1.0f / 30);
    eng::director().setDesignResolution({960, 640}, eng::ResolutionPolicy::ExactFit);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) eng::director().stepFrame();
  }
  void wait(double seconds) { frames(static_cast<int>(std::lround(seconds * 30))); }
  // Runs a scene at once, as the launch does with the first one.
  template <class T>
  T* run() {
    eng::Scene* scene = T::createScene();
    eng::director().runWithScene(scene);
    return static_cast<T*>(scene->children().at(0));
  }
  std::string running() const { return eng::sceneClassName(eng::director().runningScene()); }

  void touch(eng::TouchPhase phase, eng::Vec2 at) {
    eng::director().dispatcher().dispatchTouch(phase, 0, eng::director().convertToUI(at));
    eng::director().stepFrame();
  }
  void tap(eng::Vec2 at) {
    touch(eng::TouchPhase::Began, at);
    touch(eng::TouchPhase::Ended, at);
  }
  void tap(const eng::Node* node) { tap(node->worldBoundingBox().center()); }
  void backKey() {
    eng::director().dispatcher().dispatchKey(eng::KeyCode::Back, true);
    eng::director().dispatcher().dispatchKey(eng::KeyCode::Back, false);
    eng::director().stepFrame();
  }

  // What happened from now on (or since the last mark()).
  void mark() { seen_.clear(); }
  // One line per event of the kinds the front screens are judged by, in order: "send showAd",
  // "effect sounds/selection.mp3", "store firstLoad=false", "anim title titleCome", "scene MainMenu", ...
  std::vector<std::string> lines() const {
    std::vector<std::string> out;
    for (const Seen& s : seen_) {
      std::string line = describe(s.e);
      if (!line.empty()) out.push_back(line);
    }
    return out;
  }
  bool saw(const std::string& line) const { return count(line) > 0; }
  int count(const std::string& line) const {
    int n = 0;
    for (const Seen& s : seen_) n += describe(s.e) == line;
    return n;
  }
  // Game time of the first event described as `line`, or -1.
  double timeOf(const std::string& line) const {
    for (const Seen& s : seen_)
      if (describe(s.e) == line) return s.t;
    return -1;
  }
  std::vector<double> timesOf(const std::string& line) const {
    std::vector<double> out;
    for (const Seen& s : seen_)
      if (describe(s.e) == line) out.push_back(s.t);
    return out;
  }

  static std::string describe(const eng::Event& e) {
    switch (e.kind) {
      case eng::Ev::Scene:
        return "scene " + e.a;
      case eng::Ev::Entered:
        return "entered " + e.a;
      case eng::Ev::Send:
        return "send " + e.a;
      case eng::Ev::Store:
        return "store " + e.a + "=" + e.c;
      case eng::Ev::Music:
        return "music " + e.a;
      case eng::Ev::Effect:
        return "effect " + e.a;
      case eng::Ev::StopEffects:
        return "stop-effects";
      case eng::Ev::Anim:
        return "anim " + e.a + " " + e.b;
      case eng::Ev::Pause:
        return "pause " + e.a + " " + std::to_string(static_cast<int>(e.number));
      case eng::Ev::Url:
        return "url " + e.a;
      case eng::Ev::Http:
        return "http " + e.a;
      case eng::Ev::Exit:
        return "exit";
      default:
        return "";
    }
  }

  std::vector<Seen> seen_;
  eng::ObserverId observer_ = 0;
};

// The message text the bridge sends for a message without parameters.
inline std::string sent(const std::string& name) { return "send {\"calling_method_name\":\"" + name + "\"}"; }

}  // namespace front_testing
