// Actions that change a node's position, scale, rotation or opacity over time.
#include <algorithm>
#include <cmath>

#include "engine/core/action.h"
#include "engine/core/action_kinds.h"
#include "engine/core/node.h"

namespace eng {
namespace {

using detail::Interval;

// Moves add up: each update applies only the change since the last one, on top of whatever else moved
// the node meanwhile.
class MoveBy : public Interval {
 public:
  // `by` is the whole offset, which update() scales by the fraction; an overshooting ease simply
  // moves past it.
  MoveBy(double duration, Vec2 by) : Interval(duration), by_(by) {}
  ActionPtr clone() const override { return std::make_unique<MoveBy>(duration_, by_); }
  void start(Node* target) override {
    Interval::start(target);
    from_ = last_ = target->position();
  }
  // Any difference between the current position and `last_` was made by someone else and is
  // shifted into `from_`. With from 0 and by 10, half way sets 5; if code then moves the node to
  // 8, `from_` becomes 3 and the end is 13.
  void update(double f) override {
    Vec2 now = target_->position();
    from_ += now - last_;
    last_ = from_ + by_ * static_cast<float>(f);
    target_->setPosition(last_);
  }

 protected:
  // `from_` is the start plus all outside movement noticed so far; `last_` is the position this
  // action set last, or the start before its first update.
  Vec2 by_, from_, last_;
};

class MoveTo : public MoveBy {
 public:
  // The offset stays empty until start(), because it depends on where the node is then; each
  // restart measures it anew.
  MoveTo(double duration, Vec2 to) : MoveBy(duration, {}), to_(to) {}
  ActionPtr clone() const override { return std::make_unique<MoveTo>(duration_, to_); }
  void start(Node* target) override {
    MoveBy::start(target);
    by_ = to_ - target->position();
  }

 private:
  Vec2 to_;
};

// Scale to a value, or by a factor of the value at the start.
class ScaleTo : public Interval {
 public:
  ScaleTo(double duration, float sx, float sy, bool relative)
      : Interval(duration), sx_(sx), sy_(sy), relative_(relative) {}
  ActionPtr clone() const override { return std::make_unique<ScaleTo>(duration_, sx_, sy_, relative_); }
  void start(Node* target) override {
    Interval::start(target);
    fromX_ = target->scaleX();
    fromY_ = target->scaleY();
    // The factor is applied to the scale found at each start, so repeats compound: scaleBy 2 run
    // twice from 1 gives 2, then 4.
    toX_ = relative_ ? fromX_ * sx_ : sx_;
    toY_ = relative_ ? fromY_ * sy_ : sy_;
  }
  void update(double f) override {
    // Written as an absolute value from the start scale, so unlike moves, two scalings on one node
    // do not add up: the later write wins.
    target_->setScale(static_cast<float>(fromX_ + (toX_ - fromX_) * f),
                      static_cast<float>(fromY_ + (toY_ - fromY_) * f));
  }

 private:
  float sx_, sy_;
  bool relative_;
  float fromX_ = 1, fromY_ = 1, toX_ = 1, toY_ = 1;
};

// rotateTo turns the shorter way round; rotateBy turns by exactly the angle given.
class Rotate : public Interval {
 public:
  Rotate(double duration, float degrees, bool relative)
      : Interval(duration), degrees_(degrees), relative_(relative) {}
  ActionPtr clone() const override { return std::make_unique<Rotate>(duration_, degrees_, relative_); }
  void start(Node* target) override {
    Interval::start(target);
    from_ = target->rotation();
    // The turn is added to the start angle without wrapping: going from 350 to 10 ends at 370, the
    // same direction.
    turn_ = relative_ ? degrees_ : shortestTurn(degrees_ - from_);
  }
  void update(double f) override { target_->setRotation(static_cast<float>(from_ + turn_ * f)); }

 private:
  // Brings the difference into -180..180. For 350 to 10 it is -340, which becomes 20; a half turn
  // keeps its sign.
  static float shortestTurn(float d) {
    d = std::fmod(d, 360.0f);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
  }
  float degrees_;
  bool relative_;
  float from_ = 0, turn_ = 0;
};

class FadeTo : public Interval {
 public:
  FadeTo(double duration, uint8_t to) : Interval(duration), to_(to) {}
  ActionPtr clone() const override { return std::make_unique<FadeTo>(duration_, to_); }
  void start(Node* target) override {
    Interval::start(target);
    from_ = target->opacity();
  }
  void update(double f) override {
    // Computed in double and clamped because an overshooting ease can leave the byte range: 1.088
    // of the way from 0 to 255 is about 277, which would wrap to a nearly transparent 21.
    double o = from_ + (static_cast<double>(to_) - from_) * f;
    target_->setOpacity(static_cast<uint8_t>(std::lround(std::clamp(o, 0.0, 255.0))));
  }

 private:
  uint8_t to_;
  uint8_t from_ = 255;
};

}  // namespace

ActionPtr moveTo(float seconds, Vec2 to) { return std::make_unique<MoveTo>(seconds, to); }
ActionPtr moveBy(float seconds, Vec2 by) { return std::make_unique<MoveBy>(seconds, by); }
ActionPtr scaleTo(float seconds, float s) { return std::make_unique<ScaleTo>(seconds, s, s, false); }
ActionPtr scaleTo(float seconds, float sx, float sy) {
  return std::make_unique<ScaleTo>(seconds, sx, sy, false);
}
ActionPtr scaleBy(float seconds, float s) { return std::make_unique<ScaleTo>(seconds, s, s, true); }
ActionPtr rotateTo(float seconds, float degrees) { return std::make_unique<Rotate>(seconds, degrees, false); }
ActionPtr rotateBy(float seconds, float degrees) { return std::make_unique<Rotate>(seconds, degrees, true); }
ActionPtr fadeTo(float seconds, uint8_t opacity) { return std::make_unique<FadeTo>(seconds, opacity); }
// Fades from whatever opacity the node has at the start; it does not set it to 0 first.
ActionPtr fadeIn(float seconds) { return fadeTo(seconds, 255); }
ActionPtr fadeOut(float seconds) { return fadeTo(seconds, 0); }

}  // namespace eng
