// Fixture of the cash counter tests: the scene run at once on a clean director and store, every observed
// event with its game time, a finger that drags and rubs named nodes as the scenario runner does, and the
// stages played by touch so that a test can start at the stage it is about.
#pragma once

#include <gtest/gtest.h>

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
#include "scenes/cashcounter/GamePlayScenePayment.h"

namespace cash_testing {

struct Seen {
  double t;  // game seconds when it happened
  eng::Event e;
};

class CashTest : public ::testing::Test {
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

  GamePlayScenePayment* start() {
    eng::Scene* scene = GamePlayScenePayment::createScene();
    eng::director().runWithScene(scene);
    start_ = eng::director().time();
    return static_cast<GamePlayScenePayment*>(scene->children().at(0));
  }
  double now() const { return eng::director().time(); }

  void frames(int n) {
    for (int i = 0; i < n; ++i) eng::director().stepFrame();
  }
  void wait(double seconds) {
    double until = now() + seconds - 1e-6;
    while (now() < until) eng::director().stepFrame();
  }

  eng::Node* node(const std::string& name) const {
    eng::Node* n = eng::director().runningScene()->findDescendant(name);
    EXPECT_NE(n, nullptr) << "no node " << name;
    return n;
  }
  eng::Vec2 point(const std::string& name) const { return node(name)->worldBoundingBox().center(); }

  // ---- a finger (design units); one frame after each event, as the runner does
  void touch(eng::TouchPhase phase, eng::Vec2 at) {
    eng::director().dispatcher().dispatchTouch(phase, 0, eng::director().convertToUI(at));
    eng::director().stepFrame();
  }
  void down(eng::Vec2 at) { touch(eng::TouchPhase::Began, at); }
  void move(eng::Vec2 at) { touch(eng::TouchPhase::Moved, at); }
  void up(eng::Vec2 at) { touch(eng::TouchPhase::Ended, at); }
  void tap(const std::string& name) {
    down(point(name));
    up(point(name));
  }
  // Picks `name`, moves once onto `target` (the drop, if any, happens there) and lets go; returns the game
  // time of the move.
  double drop(const std::string& name, const std::string& target) {
    eng::Vec2 to = point(target);
    down(point(name));
    double at = now();
    move(to);
    up(to);
    return at;
  }

  // ---- what happened
  void mark() { seen_.clear(); }
  static std::string describe(const eng::Event& e) {
    switch (e.kind) {
      case eng::Ev::Send:
        return "send " + e.a;
      case eng::Ev::Effect:
        return "effect " + e.a;
      case eng::Ev::Anim:
        return "anim " + e.b;
      case eng::Ev::Log:
        return "log " + e.a;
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
  // Game time of the first such event since the mark, or -1.
  double timeOf(const std::string& line) const {
    for (const Seen& s : seen_)
      if (describe(s.e) == line) return s.t;
    return -1;
  }

  // ---- the stages by touch, each waiting until the next stage is open
  static std::string numbered(const char* prefix, int n) { return prefix + std::to_string(n); }
  void rub(int moves) {
    eng::Rect box = node("dust")->worldBoundingBox();
    eng::Vec2 at = point("towel");
    down(at);
    for (int i = 0; i < moves; ++i) {
      at = {box.minX() + box.size.width * (i % 2 == 0 ? 1.0f / 3 : 2.0f / 3), box.midY()};
      move(at);
    }
    up(at);
  }
  void playToChips() {
    wait(5.6 - (now() - start_));
    rub(246);
    wait(1.5);
    drop("key", "lockDummy");
    wait(0.1);
    drop("key2", "lock");
    wait(3.9);
    drop("chip", "machine");
    wait(1.5);
  }
  // Chips in the order given (1..4); returns the time of the last drop.
  double placeChips(std::vector<int> order = {1, 2, 3, 4}) {
    double last = 0;
    for (int n : order) last = drop(numbered("chip", n), "chipDummy");
    return last;
  }
  void playToButtons() {
    playToChips();
    placeChips();
    wait(2.3);
    tap("padBtn");
    wait(2.1);
  }
  double fitButtons(std::vector<int> order = {1, 2, 3, 4}) {
    double last = 0;
    for (int n : order) last = drop(numbered(" butn", n), "machine");
    return last;
  }
  // Customer c (0 or 1): three scans, then the notes are open.
  void scanThree() {
    for (int k = 0; k < 3; ++k) {
      tap("scanner");
      wait(k < 2 ? 4.1 : 5.6);
    }
  }
  std::string note(int c, int n) const { return numbered(c == 0 ? "money" : "money1", n); }
  std::string good(int c, int n) const { return numbered(c == 0 ? "fruit" : "fruit1", n); }
  double payNotes(int c, std::vector<int> order = {1, 2, 3, 4}) {
    double last = 0;
    for (int n : order) last = drop(note(c, n), "dummyr");
    return last;
  }
  void serveAfterNotes(int c) {
    wait(4.2);
    for (int n = 1; n <= 3; ++n) drop(good(c, n), "bagDummy");
    wait(3.3);
    drop(c == 0 ? "bag1" : "bag11", "charDummy");
    wait(3.3);
  }
  void playToNotes(int c) {
    playToButtons();
    fitButtons();
    wait(2.8);
    scanThree();
    if (c == 0) return;
    payNotes(0);
    serveAfterNotes(0);
    scanThree();
  }

  std::vector<Seen> seen_;
  eng::ObserverId observer_ = 0;
  double start_ = 0;
};

}  // namespace cash_testing
