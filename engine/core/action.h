// Actions: timed changes of a node, stepped by the director once per frame with the frame interval.
//
// Timing rules (tests hold them to the frame):
// - An action run during frame k is first stepped in frame k+1, and that first step counts no time: its clock
//   starts there. So a chain of actions, each run from the last call-back of the one before, costs one frame
//   per link (as on the devices the game was made for), while a single sequence keeps its internal times.
// - An action of duration d finishes in the first frame at which d has elapsed (elapsed time is summed in
//   double precision and compared with a tolerance of 1e-4 s, so 12 frames of 1/30 s finish a 0.4 s delay).
// - A sequence hands the leftover time of a finished step to the next step in the same frame, so zero-
//   duration steps (call-backs, show, hide) run in the same frame and long chains of waits do not drift; a
//   repeat hands it from one run of its body to the next, so repeatForever keeps its period.
// - Moves stack: moveTo/moveBy change the position by the difference since their last step, so moves that run
//   together on one node add up (and a position set by code during a move is kept as an offset).
// - Eases wrap an action and remap its time fraction; they nest (an ease of a sequence eases the sequence
//   as a whole).
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/geometry.h"

namespace eng {

class Node;
class Timeline;

class Action {
 public:
  virtual ~Action() = default;
  // Binds the action to its node and resets it; called when it starts (again, for repeats).
  virtual void start(Node* target);
  // Advances by dt seconds; returns the time left over once the action has finished (0 while running).
  virtual double step(double dt) = 0;
  // Sets the action to a fraction of its duration (0 start, 1 end; eases may overshoot both). Composite
  // actions use it when they are eased as a whole.
  virtual void update(double /*fraction*/) {}
  virtual bool isDone() const = 0;
  virtual double duration() const { return 0; }  // seconds; infinite for repeatForever
  virtual std::unique_ptr<Action> clone() const = 0;
  Node* target() const { return target_; }
  int tag() const { return tag_; }
  void setTag(int t) { tag_ = t; }

 protected:
  Node* target_ = nullptr;

 private:
  int tag_ = -1;
};
using ActionPtr = std::unique_ptr<Action>;

// ---- vocabulary
ActionPtr delay(float seconds);
ActionPtr call(std::function<void()> fn);
ActionPtr seq(std::vector<ActionPtr> steps);
template <class... A>
ActionPtr seq(A&&... steps) {
  std::vector<ActionPtr> v;
  (v.push_back(std::forward<A>(steps)), ...);
  return seq(std::move(v));
}
ActionPtr spawn(std::vector<ActionPtr> parts);  // all together; done when the longest is
template <class... A>
ActionPtr spawn(A&&... parts) {
  std::vector<ActionPtr> v;
  (v.push_back(std::forward<A>(parts)), ...);
  return spawn(std::move(v));
}
ActionPtr repeat(ActionPtr action, int times);
ActionPtr repeatForever(ActionPtr action);

ActionPtr moveTo(float seconds, Vec2 to);
ActionPtr moveBy(float seconds, Vec2 by);
ActionPtr scaleTo(float seconds, float s);
ActionPtr scaleTo(float seconds, float sx, float sy);
ActionPtr scaleBy(float seconds, float s);
ActionPtr rotateTo(float seconds, float degrees);
ActionPtr rotateBy(float seconds, float degrees);
ActionPtr fadeTo(float seconds, uint8_t opacity);
ActionPtr fadeIn(float seconds);
ActionPtr fadeOut(float seconds);
ActionPtr show();
ActionPtr hide();
ActionPtr removeSelf();
// Plays a timeline animation as a step of a sequence (the timeline keeps running on its own node).
ActionPtr playAnim(Timeline* timeline, std::string animation, bool loop = false);

ActionPtr easeBounceInOut(ActionPtr a);
ActionPtr easeBounceOut(ActionPtr a);
ActionPtr easeExponentialInOut(ActionPtr a);
ActionPtr easeCubicInOut(ActionPtr a);
ActionPtr easeCubicIn(ActionPtr a);
ActionPtr easeCubicOut(ActionPtr a);
ActionPtr easeBackOut(ActionPtr a);
ActionPtr easeBackIn(ActionPtr a);
ActionPtr easeSineInOut(ActionPtr a);
ActionPtr easeElasticOut(ActionPtr a);

// A timed step table read as absolute times from the start: {{0.0, f}, {0.4, g}, {1.0, h}}.
// Steps run in time order; equal times run in table order within the same frame.
struct TimedStep {
  double at;
  std::function<void()> fn;
};
ActionPtr at(std::vector<TimedStep> steps);

}  // namespace eng
