// Fixture of the cash counter tests: the shared game fixture with the scene run at once, waits by game time,
// a finger that drops and rubs named nodes as the scenario runner does, and the stages played by touch so
// that a test can start at the stage it is about.
#pragma once

#include <string>
#include <vector>

#include "scenes/cashcounter/GamePlayScenePayment.h"
#include "tests/game/game_testing.h"

namespace cash_testing {

using game_testing::Seen;

class CashTest : public game_testing::GameTest {
 protected:
  GamePlayScenePayment* start() {
    eng::Scene* scene = GamePlayScenePayment::createScene();
    eng::director().runWithScene(scene);
    start_ = eng::director().time();
    return static_cast<GamePlayScenePayment*>(scene->children().at(0));
  }

  void wait(double seconds) {
    double until = now() + seconds - 1e-6;
    while (now() < until) eng::director().stepFrame();
  }

  // ---- a finger: the shared one, and a drop. Picks `name`, moves once onto `target` (the drop, if any,
  // happens there) and lets go; returns the game time of the move.
  double drop(const std::string& name, const std::string& target) {
    eng::Vec2 to = point(target);
    down(point(name));
    double at = now();
    move(to);
    up(to);
    return at;
  }

  // ---- what happened: an animation by its name alone, and the log lines
  std::string describe(const eng::Event& e) const override {
    switch (e.kind) {
      case eng::Ev::Send:
      case eng::Ev::Effect:
        return GameTest::describe(e);
      case eng::Ev::Anim:
        return "anim " + e.b;
      case eng::Ev::Log:
        return "log " + e.a;
      default:
        return "";
    }
  }

  // ---- the stages by touch, each waiting until the next stage is open
  static std::string numbered(const char* prefix, int n) { return prefix + std::to_string(n); }
  void rub(int moves) { rubnode("towel", "dust", moves); }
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

  double start_ = 0;
};

}  // namespace cash_testing
