// Fixture of the market tests: the market scene run at once on a clean director and store, every observed
// event with its game time, and a finger that touches, drags and rubs named nodes as the scenario runner
// does.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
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
#include "scenes/market/GamePlaySceneShopping.h"

namespace market_testing {

struct Seen {
  double t;  // game seconds when it happened
  eng::Event e;
};

class MarketTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::setLogEcho(false);
    eng::director().reset();
    eng::director().setAnimationInterval(1.0f / 30);
    eng::director().setFrameSize({960, 640});
    eng::director().setDesignResolution({960, 640}, eng::ResolutionPolicy::ExactFit);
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

  // Runs the market at once (its opening starts in this frame). With a banner height the layer is squeezed
  // below the banner first, as after "returnFromBanner".
  GamePlaySceneShopping* start(int bannerPixels = 0) {
    if (bannerPixels > 0) {
      eng::store().setBool("scaleY", true);
      eng::store().setInt("adData", bannerPixels);
    }
    eng::Scene* scene = GamePlaySceneShopping::createScene();
    eng::director().runWithScene(scene);
    start_ = eng::director().time();
    return static_cast<GamePlaySceneShopping*>(scene->children().at(0));
  }
  double sinceStart() const { return eng::director().time() - start_; }

  void frames(int n) {
    for (int i = 0; i < n; ++i) eng::director().stepFrame();
  }
  // Steps frames until `seconds` of game time have passed since the call.
  void wait(double seconds) {
    double until = eng::director().time() + seconds - 1e-6;
    while (eng::director().time() < until) eng::director().stepFrame();
  }
  // Steps until `seconds` have passed since the scene started.
  void waitUntil(double seconds) { wait(seconds - sinceStart()); }

  eng::Node* node(const std::string& name) const {
    eng::Node* n = eng::director().runningScene()->findDescendant(name);
    EXPECT_NE(n, nullptr) << "no node " << name;
    return n;
  }
  eng::Vec2 point(const std::string& name) const { return node(name)->worldBoundingBox().center(); }
  std::string image(const std::string& name) const {
    auto* s = dynamic_cast<eng::Sprite*>(node(name));
    return s ? s->imageFile() : "";
  }

  // ---- a finger (design units); the runner steps one frame after each event
  void touch(eng::TouchPhase phase, eng::Vec2 at, int id = 0) {
    eng::director().dispatcher().dispatchTouch(phase, id, eng::director().convertToUI(at));
    eng::director().stepFrame();
  }
  void down(eng::Vec2 at, int id = 0) { touch(eng::TouchPhase::Began, at, id); }
  void move(eng::Vec2 at, int id = 0) { touch(eng::TouchPhase::Moved, at, id); }
  void up(eng::Vec2 at, int id = 0) { touch(eng::TouchPhase::Ended, at, id); }
  void tap(const std::string& name) {
    down(point(name));
    up(point(name));
  }
  // Down at `from`, `steps` moves evenly spaced ending at `to`, up at `to`.
  void drag(eng::Vec2 from, eng::Vec2 to, int steps = 10) {
    down(from);
    for (int i = 1; i <= steps; ++i) move(from + (to - from) * (static_cast<float>(i) / steps));
    up(to);
  }
  void dragnode(const std::string& name, const std::string& target, int steps = 10) {
    drag(point(name), point(target), steps);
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

  // ---- what happened
  void mark() { seen_.clear(); }
  static std::string describe(const eng::Event& e) {
    switch (e.kind) {
      case eng::Ev::Scene:
        return "scene " + e.a;
      case eng::Ev::Send:
        return "send " + e.a;
      case eng::Ev::Store:
        return "store " + e.a + "=" + e.c;
      case eng::Ev::Effect:
        return "effect " + e.a;
      case eng::Ev::StopEffects:
        return "stop-effects";
      case eng::Ev::Anim:
        return "anim " + e.a + " " + e.b;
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
  // Seconds from the scene's start to the first such event, or -1.
  double timeOf(const std::string& line) const {
    for (const Seen& s : seen_)
      if (describe(s.e) == line) return s.t - start_;
    return -1;
  }
  // Log lines that tell of a missing or damaged node, animation, image or scene file (the sounds are
  // placeholders of their own and are not judged here).
  std::vector<std::string> faults() const {
    static const char* const kFaults[] = {"not found", "invalid JSON", "unknown kind", "no name", "not an object",
                                          "no \"root\"", "malformed", "no known", "no node", "no animation",
                                          "is not a", "could not be read"};
    std::vector<std::string> out;
    for (const Seen& s : seen_) {
      if (s.e.kind != eng::Ev::Log || s.e.a.rfind("audio:", 0) == 0) continue;
      for (const char* fault : kFaults) {
        if (s.e.a.find(fault) != std::string::npos) {
          out.push_back(s.e.a);
          break;
        }
      }
    }
    return out;
  }

  // ---- the stages played by touch, each waiting afterwards until the next stage is open
  static std::string numbered(const char* prefix, int n) { return prefix + std::to_string(n); }
  void playBin(std::vector<int> order = {1, 2, 3, 4}) {
    waitUntil(6.9);
    for (int n : order) dragnode(numbered("fruit", n), "dustBin");
    wait(3.6);
  }
  void playWebs() {
    rubnode("wiper", "spider1", 236);
    wait(1.5);
  }
  void playWater() {
    rubnode("towel", "waterDummyy", 236);
    wait(4.3);
  }
  void playShelves(std::vector<int> order = {1, 2, 3, 4}) {
    for (int n : order) dragnode(numbered("fruitN", n), numbered("dummy", n));
    wait(3.4);
  }
  // Gives the items from the touch areas in this order (1..3), waiting until the next item of a kind is out.
  void serve(const char* areaPrefix, const char* target, std::vector<int> areas) {
    for (int a : areas) {
      dragnode(numbered(areaPrefix, a), target);
      wait(3.7);
    }
  }
  void serveFirst(std::vector<int> areas = {1, 2, 2, 3, 3, 3}) {
    serve("dumyyF", "trali4", areas);
    wait(9.7 - 3.7);
  }
  void serveSecond(std::vector<int> areas = {1, 2, 2, 3, 3, 3}) {
    serve("dumyyFr", "trali6", areas);
    wait(4.1 - 3.7);
  }

  std::vector<Seen> seen_;
  eng::ObserverId observer_ = 0;
  double start_ = 0;
};

}  // namespace market_testing
