// Eases: wrappers that remap the time fraction of an action, and their curves.
#include <cmath>

#include "engine/core/action.h"
#include "engine/core/action_kinds.h"

namespace eng {
namespace {

using detail::Interval;

// Remaps the time fraction of the wrapped action. An action without an end is passed through unchanged.
class Ease : public Interval {
 public:
  using Curve = double (*)(double);
  // The base is built first, so the duration is read from `inner` before the pointer is moved into
  // `inner_`.
  Ease(ActionPtr inner, Curve curve) : Interval(inner->duration()), inner_(std::move(inner)), curve_(curve) {}
  ActionPtr clone() const override { return std::make_unique<Ease>(inner_->clone(), curve_); }
  void start(Node* target) override {
    Interval::start(target);
    inner_->start(target);
  }
  // For a finite duration the wrapped action's own step() is never called: Interval::step() keeps
  // the clock here and drives `inner_` through update() alone. The time left over therefore comes
  // from this clock too.
  double step(double dt) override {
    // A fraction of an infinite duration would stay at 0, so an endless action is stepped by its
    // own clock and isDone() asks it as well.
    if (!std::isfinite(duration_)) return inner_->step(dt);
    return Interval::step(dt);
  }
  bool isDone() const override { return std::isfinite(duration_) ? done_ : inner_->isDone(); }
  void update(double f) override { inner_->update(curve_(f)); }

 private:
  ActionPtr inner_;
  Curve curve_;
};

// ---- ease curves (t in 0..1)

constexpr double kPi = 3.14159265358979323846;

// Four parabolas that meet at height 1. As 7.5625 is 2.75 squared, the first reaches 1 at t =
// 1/2.75; the second falls to 0.75 at 1.5/2.75 and is back at 1 at 2/2.75, since 7.5625 *
// (0.5/2.75)^2 = 0.25.
double bounceOut(double t) {
  if (t < 1 / 2.75) return 7.5625 * t * t;
  if (t < 2 / 2.75) {
    t -= 1.5 / 2.75;
    return 7.5625 * t * t + 0.75;
  }
  if (t < 2.5 / 2.75) {
    t -= 2.25 / 2.75;
    return 7.5625 * t * t + 0.9375;
  }
  t -= 2.625 / 2.75;
  return 7.5625 * t * t + 0.984375;
}
// The first half is the bounce mirrored and halved, the second half the plain one: 0.25 gives (1 -
// 0.765625) / 2 = 0.1171875 and 0.75 gives 0.8828125.
double bounceInOut(double t) {
  return t < 0.5 ? (1 - bounceOut(1 - 2 * t)) * 0.5 : bounceOut(2 * t - 1) * 0.5 + 0.5;
}
double exponentialInOut(double t) {
  // The formula misses its ends slightly (0.5 * 2^-10, about 0.0005, at t = 0), so they are
  // returned exactly.
  if (t <= 0 || t >= 1) return t;
  return t < 0.5 ? 0.5 * std::pow(2.0, 10 * (2 * t - 1)) : 0.5 * (2 - std::pow(2.0, -10 * (2 * t - 1)));
}
double cubicIn(double t) { return t * t * t; }
double cubicOut(double t) { return 1 + (t - 1) * (t - 1) * (t - 1); }
double cubicInOut(double t) { return t < 0.5 ? 4 * t * t * t : 1 + 4 * (t - 1) * (t - 1) * (t - 1); }
constexpr double kBackOvershoot = 1.70158;
// Dips below 0 before rising: t = 0.5 gives about -0.088. backOut mirrors it and passes 1, giving
// about 1.088 there, so wrapped actions must accept fractions outside 0..1.
double backIn(double t) { return t * t * ((kBackOvershoot + 1) * t - kBackOvershoot); }
double backOut(double t) {
  t -= 1;
  return t * t * ((kBackOvershoot + 1) * t + kBackOvershoot) + 1;
}
double sineInOut(double t) { return -0.5 * (std::cos(kPi * t) - 1); }
double elasticOut(double t) {
  constexpr double kPeriod = 0.3;
  // At t = 1 the wave would still leave about 1.0005, and the action would end beside its goal.
  if (t <= 0 || t >= 1) return t;
  return std::pow(2.0, -10 * t) * std::sin((t - kPeriod / 4) * 2 * kPi / kPeriod) + 1;
}

// Null passes through, so a failed factory can still be dropped by the sequence that receives it.
ActionPtr eased(ActionPtr a, Ease::Curve curve) {
  if (!a) return nullptr;
  return std::make_unique<Ease>(std::move(a), curve);
}

}  // namespace

ActionPtr easeBounceInOut(ActionPtr a) { return eased(std::move(a), bounceInOut); }
ActionPtr easeBounceOut(ActionPtr a) { return eased(std::move(a), bounceOut); }
ActionPtr easeExponentialInOut(ActionPtr a) { return eased(std::move(a), exponentialInOut); }
ActionPtr easeCubicInOut(ActionPtr a) { return eased(std::move(a), cubicInOut); }
ActionPtr easeCubicIn(ActionPtr a) { return eased(std::move(a), cubicIn); }
ActionPtr easeCubicOut(ActionPtr a) { return eased(std::move(a), cubicOut); }
ActionPtr easeBackOut(ActionPtr a) { return eased(std::move(a), backOut); }
ActionPtr easeBackIn(ActionPtr a) { return eased(std::move(a), backIn); }
ActionPtr easeSineInOut(ActionPtr a) { return eased(std::move(a), sineInOut); }
ActionPtr easeElasticOut(ActionPtr a) { return eased(std::move(a), elasticOut); }

}  // namespace eng
