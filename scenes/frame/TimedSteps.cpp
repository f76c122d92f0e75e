/*
 * Gathers legs and timed steps in two lists and turns them into one action. The adders return the
 * object, so calls chain, and action() comes last because it empties both lists: called again with
 * nothing added, it gives an empty pointer.
 */
#include "scenes/frame/TimedSteps.h"

#include <utility>

TimedSteps& TimedSteps::leg(eng::ActionPtr action) {
  legs_.push_back(std::move(action));
  return *this;
}

TimedSteps& TimedSteps::leg(const Leg& row) {
  switch (row.kind) {
    case Leg::Kind::Move:
      return leg(eng::moveTo(row.seconds, row.to));
    case Leg::Kind::Scale:
      return leg(eng::scaleTo(row.seconds, row.to.x));
    case Leg::Kind::Turn:
      return leg(eng::rotateBy(row.seconds, row.to.x));
    case Leg::Kind::None:
      break;
  }
  return *this;
}

TimedSteps& TimedSteps::afterLegs(std::function<void()> step) { return leg(eng::call(std::move(step))); }

TimedSteps& TimedSteps::at(double seconds, std::function<void()> step) {
  times_.push_back({seconds, std::move(step)});
  return *this;
}

TimedSteps& TimedSteps::at(std::vector<eng::TimedStep> steps) {
  for (eng::TimedStep& step : steps) times_.push_back(std::move(step));
  return *this;
}

// With legs of 0.4 s and 1 s and a step at 2.9, the legs end at 1.4 and the step still runs at
// 2.9, since both lists start together.
eng::ActionPtr TimedSteps::action() {
  eng::ActionPtr way;
  if (legs_.size() == 1) way = std::move(legs_.front());
  if (legs_.size() > 1) way = eng::seq(std::move(legs_));
  legs_.clear();
  if (times_.empty()) return way;
  eng::ActionPtr table = eng::at(std::move(times_));
  times_.clear();
  if (!way) return table;
  return eng::spawn(std::move(way), std::move(table));
}
