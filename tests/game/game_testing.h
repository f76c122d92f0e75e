// What every game test fixture starts from: a clean director with the game's settings, the asset folders,
// an empty store, the Java part's receiver, every observed event with the game time it happened at, and a
// finger that touches in design units, one frame after each event as the scenario runner does. The area
// fixtures extend it with their own waits, stages and event descriptions.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "base/JavaReplies.h"
#include "engine/core/director.h"
#include "engine/core/events.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/observe.h"
#include "engine/core/ref.h"
#include "engine/services/files.h"
#include "engine/services/java.h"
#include "engine/services/store.h"
#include "scenes/SceneTable.h"

namespace game_testing {

constexpr const char* kJavaClass = "co/pebblewick/marketday/AndroidNDKHelper";
// One frame of game time: what every action run anew (a link of a chain of call-backs) adds to its times,
// since its first frame starts its clock.
constexpr double kFrame = 1.0 / 30;

struct Seen {
  double t;  // game seconds when it happened
  eng::Event e;
};

class GameTest : public ::testing::Test {
 protected:
  // searchPaths: the game's asset search folders, as the launch adds them; without, names are taken as they
  // stand below the assets root.
  explicit GameTest(bool searchPaths = true) : searchPaths_(searchPaths) {}

  void SetUp() override {
    eng::setLogEcho(false);
    restart();
    eng::files().setAssetsRoot(MARKETDAY_ASSETS);
    if (searchPaths_) {
      eng::files().clearSearchPaths();
      for (const char* path : searchPaths()) eng::files().addSearchPath(path);
    }
    eng::store().clearForTests();
    registerJavaReplies();  // as the start hook does
    useGameScenes();
    eng::registerJavaStaticMethod(kJavaClass, "RecieveCppMessage", "(Ljava/lang/String;)V",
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

  // A clean director with the game's settings (a reset restores the engine's defaults).
  static void restart() {
    eng::director().reset();
    eng::director().setAnimationInterval(1.0f / 30);
    eng::director().setFrameSize({960, 640});
    eng::director().setDesignResolution({960, 640}, eng::ResolutionPolicy::ExactFit);
  }
  // Runs a scene at once, as the launch does with the first one; returns its layer.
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

  // The first node of that name in the running scene (depth first, in child order); fails the test if none.
  eng::Node* node(const std::string& name) const {
    eng::Node* found = eng::director().runningScene()->findDescendant(name);
    EXPECT_NE(found, nullptr) << "no node " << name;
    return found;
  }
  // Where a finger touches a node: the centre of its box on screen.
  eng::Vec2 point(const std::string& name) const { return node(name)->worldBoundingBox().center(); }

  // ---- a finger (design units)
  void touch(eng::TouchPhase phase, eng::Vec2 at, int id = 0) {
    eng::director().dispatcher().dispatchTouch(phase, id, eng::director().convertToUI(at));
    eng::director().stepFrame();
  }
  void down(eng::Vec2 at, int id = 0) { touch(eng::TouchPhase::Began, at, id); }
  void move(eng::Vec2 at, int id = 0) { touch(eng::TouchPhase::Moved, at, id); }
  void up(eng::Vec2 at, int id = 0) { touch(eng::TouchPhase::Ended, at, id); }
  void tap(eng::Vec2 at) {
    down(at);
    up(at);
  }
  void tap(const std::string& name) { tap(point(name)); }
  void tap(const eng::Node* node) { tap(node->worldBoundingBox().center()); }
  // Down at `from`, `steps` moves evenly spaced ending at `to`, up at `to`.
  void drag(eng::Vec2 from, eng::Vec2 to, int steps = 10) {
    down(from);
    for (int i = 1; i <= steps; ++i) move(from + (to - from) * (static_cast<float>(i) / steps));
    up(to);
  }
  void drag(const std::string& from, const std::string& to, int steps = 10) {
    drag(point(from), point(to), steps);
  }
  // Down at `name`, then `count` moves alternating between 1/3 and 2/3 of target's box width, then up.
  void rubnode(const std::string& name, const std::string& target, int count, bool lift = true) {
    eng::Rect box = node(target)->worldBoundingBox();
    eng::Vec2 at = point(name);
    down(at);
    for (int i = 0; i < count; ++i) {
      at = {box.minX() + box.size.width * (i % 2 == 0 ? 1.0f / 3 : 2.0f / 3), box.midY()};
      move(at);
    }
    if (lift) up(at);
  }

  // ---- what happened from the start (or since the last mark())
  void mark() { seen_.clear(); }
  // One line per event of the kinds a fixture judges by ("send showAd", "effect sounds/selection.mp3",
  // "anim title titleCome", ...), empty for the others. This one knows every kind the game produces.
  virtual std::string describe(const eng::Event& e) const {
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
  std::vector<std::string> lines() const {
    std::vector<std::string> out;
    for (const Seen& s : seen_) {
      std::string line = describe(s.e);
      if (!line.empty()) out.push_back(line);
    }
    return out;
  }
  int count(const std::string& line) const {
    int n = 0;
    for (const Seen& s : seen_) n += describe(s.e) == line;
    return n;
  }
  bool saw(const std::string& line) const { return count(line) > 0; }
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
  // The events without their times.
  std::vector<eng::Event> events() const {
    std::vector<eng::Event> out;
    for (const Seen& s : seen_) out.push_back(s.e);
    return out;
  }
  // The `a` texts of every event of one kind, in order.
  std::vector<std::string> texts(eng::Ev kind) const {
    std::vector<std::string> out;
    for (const Seen& s : seen_)
      if (s.e.kind == kind) out.push_back(s.e.a);
    return out;
  }
  // Stored-key writes as "key=value".
  std::vector<std::string> writes() const {
    std::vector<std::string> out;
    for (const Seen& s : seen_)
      if (s.e.kind == eng::Ev::Store) out.push_back(s.e.a + "=" + s.e.c);
    return out;
  }

  std::vector<Seen> seen_;
  std::vector<std::string> sent_;  // what the Java part got, in order
  eng::ObserverId observer_ = 0;

 private:
  bool searchPaths_;
};

}  // namespace game_testing
