// The activity kit's one way to write a timed step: an item's legs, each starting where the last ended, and
// steps at absolute times from the start, run together as one action.
//
//     cake->runAction(TimedSteps()
//                         .leg(moveLeg(0.4f, kCakeOnTray))
//                         .at(0.4, [=, this] { cakeLanded(c); })
//                         .at(2.9, [=, this] { openCream(c); })
//                         .action());
//
// Time 0 is the first frame after the action is run, as for any action run now (docs/engine.md). Legs are
// table rows (Leg) or any action; a step after the legs runs in the frame the last leg ends.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/action.h"
#include "engine/core/geometry.h"

// One leg of an item's way, as a table row: a move, a scale or a turn (degrees, clockwise). A None leg is
// the unused rest of a fixed-size row.
struct Leg {
  enum class Kind { None, Move, Scale, Turn } kind = Kind::None;
  float seconds = 0;
  eng::Vec2 to = {};  // Move: the place; Scale: to.x is the factor; Turn: to.x is the angle
};
constexpr Leg moveLeg(float seconds, eng::Vec2 to) { return {Leg::Kind::Move, seconds, to}; }
constexpr Leg scaleLeg(float seconds, float factor) { return {Leg::Kind::Scale, seconds, {factor, 0}}; }
constexpr Leg turnLeg(float seconds, float degrees) { return {Leg::Kind::Turn, seconds, {degrees, 0}}; }

class TimedSteps {
 public:
  TimedSteps& leg(eng::ActionPtr action);
  TimedSteps& leg(const Leg& leg);
  template <class Legs>
  TimedSteps& legs(const Legs& rows) {
    for (const Leg& row : rows) leg(row);
    return *this;
  }
  // A leg that only waits.
  TimedSteps& wait(float seconds) { return leg(eng::delay(seconds)); }
  // Once the legs before it are done, in the frame the last one ends.
  TimedSteps& afterLegs(std::function<void()> step);
  // At `seconds` from the start (equal times run in the order given, in one frame).
  TimedSteps& at(double seconds, std::function<void()> step);
  TimedSteps& at(std::vector<eng::TimedStep> steps);
  // The legs in sequence beside the table of times (either alone when the other is empty).
  eng::ActionPtr action();

 private:
  std::vector<eng::ActionPtr> legs_;
  std::vector<eng::TimedStep> times_;
};
