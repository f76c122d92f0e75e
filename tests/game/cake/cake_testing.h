// Fixture of the cake tests: the shared game fixture, with waits by game time and the events the cake scenes
// are judged by.
#pragma once

#include <cmath>
#include <functional>
#include <string>

#include "engine/draw/sprite.h"
#include "tests/game/game_testing.h"

namespace cake_testing {

using game_testing::Seen;

class CakeTest : public game_testing::GameTest {
 protected:
  void wait(double seconds) { frames(static_cast<int>(std::lround(seconds * 30))); }
  // Steps frames until `done` holds; false when `seconds` of game time pass first.
  bool waitFor(const std::function<bool()>& done, double seconds = 60) {
    for (int i = 0; i < std::lround(seconds * 30); ++i) {
      if (done()) return true;
      eng::director().stepFrame();
    }
    return done();
  }

  // One line per event of the kinds the cake scenes are judged by; a looped effect reads "loop ...".
  std::string describe(const eng::Event& e) const override {
    switch (e.kind) {
      case eng::Ev::Scene:
      case eng::Ev::Send:
      case eng::Ev::StopEffects:
      case eng::Ev::Anim:
      case eng::Ev::Pause:
        return GameTest::describe(e);
      case eng::Ev::Effect:
        return std::string(e.flag ? "loop " : "effect ") + e.a;
      default:
        return "";
    }
  }
  static std::string imageOf(eng::Node* node) {
    auto* sprite = dynamic_cast<eng::Sprite*>(node);
    return sprite ? sprite->imageFile() : "(not a sprite)";
  }
};

// Game times are multiples of a 1/30 s frame: equal within half a frame.
constexpr double kHalfFrame = 0.5 / 30;

}  // namespace cake_testing
