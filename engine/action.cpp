/*
 * Runs timed changes on nodes: factories build small action objects, composites nest them, and one
 * process-wide list steps them. runActionOn starts an action at once and queues it;
 * startQueuedActions moves the queue into the stepped list, and stepActions then gives each live
 * action the elapsed time. An action advances in two ways: step() takes seconds and returns what
 * it left unused, while update() takes a fraction, which is how Ease drives the action it wraps.
 * Stopping an action marks its slot; the object is destroyed right away or, during a stepping
 * pass, after it.
 */
#include "engine/action.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/internal.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/timeline.h"

namespace eng {
namespace {

// Because of this margin the time left over can be slightly negative: a 1 s action finished at
// 0.99995 hands on -0.00005, and its successor makes up the difference.
constexpr double kTolerance = 1e-4;  // seconds: a step counts as finished this close to its duration
constexpr double kInfinite = std::numeric_limits<double>::infinity();
constexpr int kMaxLoopsPerStep = 10000;  // a repeat of very short bodies still ends its frame

// ---- the list of running actions

struct Slot {
  // Not owned. A node's actions have to be removed before the node is destroyed, since their steps
  // call into it.
  Node* target;
  ActionPtr action;
  bool dead;
  bool fresh = true;  // not stepped yet: its first step starts its clock and counts no time
};

// Actions run during a frame wait in `incoming` until the next frame starts. Removal only marks a slot
// while actions are being stepped; the marked actions are destroyed once nothing of theirs is executing.
struct Manager {
  std::vector<Slot> active, incoming;
  std::vector<ActionPtr> grave;
  // An index rather than a pointer; SIZE_MAX means that no action is being stepped.
  size_t current = SIZE_MAX;  // slot being stepped
  bool stepping = false, compacting = false, anyDead = false;

  void markDead(Slot& s) {
    s.dead = true;
    anyDead = true;
  }
  // Closes the gaps in place and keeps the order: with A, dead B, C, the last moves to index 1 and
  // the tail from 2 is erased. The dead actions are moved out, not destroyed here, because their
  // destructors may search these same lists.
  void buryDead(std::vector<Slot>& slots) {
    size_t kept = 0;
    for (size_t i = 0; i < slots.size(); ++i) {
      if (slots[i].dead) {
        grave.push_back(std::move(slots[i].action));
      } else {
        if (kept != i) slots[kept] = std::move(slots[i]);
        ++kept;
      }
    }
    slots.erase(slots.begin() + static_cast<std::ptrdiff_t>(kept), slots.end());
  }
  // Destroying an action may release objects whose destructors remove more actions: loop until calm.
  void compact() {
    // Both flags turn a nested call into a no-op. The outer compact, or the one at the end of
    // stepActions, picks up whatever was marked meanwhile through anyDead.
    if (stepping || compacting) return;
    compacting = true;
    while (anyDead) {
      anyDead = false;
      buryDead(active);
      buryDead(incoming);
      // Destruction happens here, when both lists are consistent again. A destructor that stops
      // further actions sets anyDead and so causes another round.
      grave.clear();
    }
    compacting = false;
  }
  template <class F>
  void forEachLive(Node* node, F f) {
    // A true result from f ends the search through both lists. f must not add or erase slots, as
    // that would invalidate the loop.
    for (auto* list : {&active, &incoming}) {
      for (Slot& s : *list) {
        if (!s.dead && s.target == node && f(s)) return;
      }
    }
  }
};

Manager& manager() {
  static Manager* m = new Manager;  // never freed: nodes may be released during exit
  return *m;
}

// True when the top-level action being stepped was stopped by what it just ran (its node was released,
// or a call-back stopped its node's actions): composites then return at once and run nothing more.
bool stopped() {
  Manager& m = manager();
  return m.stepping && m.current != SIZE_MAX && m.active[m.current].dead;
}

// Copies carry the settings of the actions but not their progress, so each has to be started
// before it is stepped.
std::vector<ActionPtr> cloneAll(const std::vector<ActionPtr>& actions) {
  std::vector<ActionPtr> out;
  out.reserve(actions.size());
  for (const auto& a : actions) out.push_back(a->clone());
  return out;
}

// ---- kinds of action

// Runs once, taking no time.
class Instant : public Action {
 public:
  // Clearing the flag on every start lets a Repeat fire the same instant once per run.
  void start(Node* target) override {
    Action::start(target);
    done_ = false;
  }
  double step(double dt) override {
    fire();
    return dt;
  }
  // The fraction is ignored: being updated at all means that the moment has come.
  void update(double) override { fire(); }
  bool isDone() const override { return done_; }

 protected:
  virtual void run() = 0;

 private:
  void fire() {
    if (done_) return;
    // Set before run(), so a call-back that leads back here can't fire the action twice, and
    // isDone() is already true while it runs.
    done_ = true;
    run();
  }
  bool done_ = false;
};

// Lasts `duration` seconds; subclasses apply a time fraction in update().
class Interval : public Action {
 public:
  explicit Interval(double duration) : duration_(std::max(0.0, duration)) {}
  void start(Node* target) override {
    Action::start(target);
    elapsed_ = 0;
    done_ = false;
  }
  double step(double dt) override {
    elapsed_ += dt;
    // A zero duration ends here on a step of 0, before the division below could divide by zero.
    if (elapsed_ >= duration_ - kTolerance) {
      done_ = true;
      // Passing exactly 1 lands the action on its end value however far the frame overshot it.
      update(1);
      return elapsed_ - duration_;
    }
    // A slightly negative remainder from the preceding action can make elapsed_ negative, so the
    // fraction is held at 0.
    update(std::max(0.0, elapsed_ / duration_));
    return 0;
  }
  bool isDone() const override { return done_; }
  double duration() const override { return duration_; }

 protected:
  double duration_;
  double elapsed_ = 0;
  bool done_ = false;
};

class Delay : public Interval {
 public:
  using Interval::Interval;
  void update(double) override {}
  ActionPtr clone() const override { return std::make_unique<Delay>(duration_); }
};

class Call : public Instant {
 public:
  explicit Call(std::function<void()> fn) : fn_(std::move(fn)) {}
  ActionPtr clone() const override { return std::make_unique<Call>(fn_); }

 protected:
  void run() override {
    // The function may stop the very action that owns it. The slot is then only marked during
    // stepping, so fn_ isn't destroyed while it executes.
    if (fn_) fn_();
  }

 private:
  std::function<void()> fn_;
};

class SetVisible : public Instant {
 public:
  explicit SetVisible(bool visible) : visible_(visible) {}
  ActionPtr clone() const override { return std::make_unique<SetVisible>(visible_); }

 protected:
  void run() override { target_->setVisible(visible_); }

 private:
  bool visible_;
};

class RemoveSelf : public Instant {
 public:
  ActionPtr clone() const override { return std::make_unique<RemoveSelf>(); }

 protected:
  // This may release the target, so the enclosing composites check stopped() before they touch the
  // node again.
  void run() override { target_->removeFromParent(); }
};

class PlayAnim : public Instant {
 public:
  PlayAnim(Timeline* timeline, std::string name, bool loop)
      : timeline_(timeline), name_(std::move(name)), loop_(loop) {}
  ActionPtr clone() const override { return std::make_unique<PlayAnim>(timeline_, name_, loop_); }

 protected:
  void run() override {
    if (timeline_) timeline_->play(name_, loop_);
  }

 private:
  // Not owned: a non-null timeline has to outlive the action and its clones.
  Timeline* timeline_;
  std::string name_;
  bool loop_;
};

// One endless step makes the sum infinite, which Ease recognises in order to pass seconds through
// instead of fractions.
double totalDuration(const std::vector<ActionPtr>& steps) {
  double sum = 0;
  for (const auto& s : steps) sum += s->duration();
  return sum;
}

class Sequence : public Interval {
 public:
  // The base is initialised before the members, so the durations are read while steps still holds
  // its actions.
  explicit Sequence(std::vector<ActionPtr> steps)
      : Interval(totalDuration(steps)), steps_(std::move(steps)) {}
  ActionPtr clone() const override { return std::make_unique<Sequence>(cloneAll(steps_)); }
  void start(Node* target) override {
    Interval::start(target);
    index_ = 0;
    reached_ = 0;
    seekedTo_ = 0;
    // Only the first step starts here. Later ones start when they are reached, so that they read
    // the node's position, scale or opacity as their predecessors left it.
    if (!steps_.empty()) steps_[0]->start(target);
  }
  // Each step gets what its predecessor left over, so zero-length steps run in the same frame.
  double step(double dt) override {
    while (index_ < steps_.size()) {
      // With steps of 0.1 s and 0.3 s and a dt of 0.25, the first returns 0.15 and the second
      // starts and receives it in the same pass.
      double left = steps_[index_]->step(dt);
      // stopped() comes first: after a stop neither the next step nor the target may be used.
      if (stopped() || !steps_[index_]->isDone()) return 0;
      if (++index_ < steps_.size()) steps_[index_]->start(target_);
      dt = left;
    }
    // An empty sequence arrives here directly and gives back all of dt.
    done_ = true;
    return dt;
  }
  // Eased as a whole: moves to the time `fraction` of the whole, forwards or back, settling every step
  // whose span it crossed. Steps before the first (or after the last) take the overshoot of an ease.
  void update(double fraction) override {
    double t = fraction * duration_;
    // The span just crossed. With two 1 s steps, going from 0.5 to 1.5 gives lo 0.5 and hi 1.5:
    // the first step is settled at 1, the second is started and set to 0.5.
    double lo = std::min(seekedTo_, t), hi = std::max(seekedTo_, t);
    seekedTo_ = t;
    double begin = 0;
    for (size_t i = 0; i < steps_.size(); ++i) {
      Action* a = steps_[i].get();
      double end = begin + a->duration();
      // Later steps begin even further on, so none of them has been reached. The first is exempt
      // because it takes the undershoot of an ease, where hi can be below 0.
      if (begin > hi && i > 0) return;
      if (end >= lo || i >= reached_) {
        // reached_ only grows until the next start(), so a step crossed again by a curve that
        // swings back isn't restarted, and an instant in it fires once.
        if (i >= reached_) {
          if (i > 0) a->start(target_);  // the first was started with the sequence
          reached_ = i + 1;
        }
        a->update(localFraction(t, begin, a->duration(), i));
        if (stopped()) return;
      }
      begin = end;
    }
  }

 private:
  double localFraction(double t, double begin, double length, size_t i) const {
    // A step without length has no fraction to compute: it counts as complete from its begin on.
    double f = length > 0 ? (t - begin) / length : (t >= begin ? 1 : 0);
    // Inner ends are clamped, outer ones are not. With two 1 s steps and an eased fraction of 1.1,
    // t is 2.2: the first step gets 1, the last gets 1.2 and shows the overshoot.
    if (i > 0) f = std::max(f, 0.0);
    if (i + 1 < steps_.size()) f = std::min(f, 1.0);
    return f;
  }
  std::vector<ActionPtr> steps_;
  size_t index_ = 0;    // step being stepped
  size_t reached_ = 0;  // steps started while eased
  double seekedTo_ = 0;
};

double longestDuration(const std::vector<ActionPtr>& parts) {
  double longest = 0;
  for (const auto& p : parts) longest = std::max(longest, p->duration());
  return longest;
}

class Spawn : public Interval {
 public:
  explicit Spawn(std::vector<ActionPtr> parts) : Interval(longestDuration(parts)), parts_(std::move(parts)) {}
  ActionPtr clone() const override { return std::make_unique<Spawn>(cloneAll(parts_)); }
  void start(Node* target) override {
    Interval::start(target);
    for (auto& p : parts_) p->start(target);
  }
  // Steps all unfinished parts with the same dt and returns the smallest remainder, that of the
  // part which finished last. Parts of 0.1 s and 0.3 s given 0.4 s leave 0.3 and 0.1, so 0.1 is
  // handed on.
  double step(double dt) override {
    bool allDone = true;
    double left = dt;
    for (auto& p : parts_) {
      // A part that finished in an earlier frame must not be stepped again, nor may its remainder
      // count.
      if (p->isDone()) continue;
      double partLeft = p->step(dt);
      if (stopped()) return 0;
      if (p->isDone())
        left = std::min(left, partLeft);
      else
        allDone = false;
    }
    if (!allDone) return 0;
    done_ = true;
    return left;
  }
  void update(double fraction) override {
    double t = fraction * duration_;
    for (auto& p : parts_) {
      double length = p->duration();
      double f = length > 0 ? t / length : 1;
      // Shorter parts hold their end value: at 0.75 of a 2 s spawn, t is 1.5 and a 1 s part stays
      // at 1. Parts as long as the whole remain unclamped, so an ease can overshoot with them.
      p->update(length < duration_ ? std::clamp(f, 0.0, 1.0) : f);
      if (stopped()) return;
    }
  }

 private:
  std::vector<ActionPtr> parts_;
};

// `times` runs of the body; times < 0 repeats forever.
class Repeat : public Interval {
 public:
  Repeat(ActionPtr body, int times)
      : Interval(times < 0 ? kInfinite : body->duration() * times), body_(std::move(body)), times_(times) {}
  ActionPtr clone() const override { return std::make_unique<Repeat>(body_->clone(), times_); }
  void start(Node* target) override {
    Interval::start(target);
    count_ = 0;
    body_->start(target);
    // Zero runs are complete at once; step() then returns dt untouched without stepping the body.
    if (times_ == 0) done_ = true;
  }
  double step(double dt) override {
    if (done_) return dt;
    // A 0.1 s body given 0.25 s completes two runs and puts the remaining 0.05 s into the third.
    // If the loop limit is reached, the pass ends and the remaining time is dropped.
    for (int loop = 0; loop < kMaxLoopsPerStep; ++loop) {
      double left = body_->step(dt);
      if (stopped() || !body_->isDone()) return 0;
      // count_ advances only for counted repeats, so an endless one can't overflow it.
      if (times_ >= 0 && ++count_ >= times_) {
        done_ = true;
        return left;
      }
      body_->start(target_);
      // A body that takes no time runs once a frame when repeated forever; counted runs of it all run now,
      // also in the first frame, which counts no time.
      if (times_ < 0 && body_->duration() <= 0) return 0;
      dt = left;
    }
    return 0;
  }
  void update(double fraction) override {
    if (times_ <= 0) return;  // forever has no fraction
    double t = fraction * times_;
    // The upper bound keeps the end inside the last run: with 3 runs, a fraction of 1 gives t = 3
    // but run 2, and the body is updated to 1 instead of entering a fourth run.
    int run = static_cast<int>(std::clamp(std::floor(t), 0.0, static_cast<double>(times_ - 1)));
    // Runs that the fraction jumped over are still completed and restarted one by one, so their
    // instants fire and relative changes add up.
    while (count_ < run) {
      body_->update(1);
      if (stopped()) return;
      ++count_;
      body_->start(target_);
    }
    body_->update(t - run);
  }

 private:
  ActionPtr body_;
  int times_;
  int count_ = 0;
};

// Moves add up: each update applies only the change since the last one, on top of whatever else moved
// the node meanwhile.
class MoveBy : public Interval {
 public:
  MoveBy(double duration, Vec2 by) : Interval(duration), by_(by) {}
  ActionPtr clone() const override { return std::make_unique<MoveBy>(duration_, by_); }
  void start(Node* target) override {
    Interval::start(target);
    from_ = last_ = target->position();
  }
  void update(double f) override {
    Vec2 now = target_->position();
    // Whatever moved the node since the last update shifts the origin. For a move by 100 that
    // stood at 50 while something pushed the node to 60, from_ becomes 10 and the update at 0.75
    // gives 85.
    from_ += now - last_;
    last_ = from_ + by_ * static_cast<float>(f);
    target_->setPosition(last_);
  }

 protected:
  Vec2 by_, from_, last_;
};

class MoveTo : public MoveBy {
 public:
  MoveTo(double duration, Vec2 to) : MoveBy(duration, {}), to_(to) {}
  ActionPtr clone() const override { return std::make_unique<MoveTo>(duration_, to_); }
  void start(Node* target) override {
    MoveBy::start(target);
    // The distance is known only at the start, hence the empty vector passed to MoveBy. Since
    // from_ still absorbs outside movement, a node pushed on its way ends beside to_ by that same
    // amount.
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
    // Computed anew on each start, so repeating a relative scale by 2 goes from 1 to 2 to 4, while
    // an absolute one returns to the same value.
    toX_ = relative_ ? fromX_ * sx_ : sx_;
    toY_ = relative_ ? fromY_ * sy_ : sy_;
  }
  void update(double f) override {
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
    // Going from 350 to 10 degrees differs by -340, which becomes a turn of +20. The final
    // rotation is then 370, not 10: the value isn't normalised.
    turn_ = relative_ ? degrees_ : shortestTurn(degrees_ - from_);
  }
  void update(double f) override { target_->setRotation(static_cast<float>(from_ + turn_ * f)); }

 private:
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
    double o = from_ + (static_cast<double>(to_) - from_) * f;
    // An overshooting ease can leave the byte range: fading from 0 to 255 at a fraction of 1.1
    // gives 280.5, which has to be clamped before the cast.
    target_->setOpacity(static_cast<uint8_t>(std::lround(std::clamp(o, 0.0, 255.0))));
  }

 private:
  uint8_t to_;
  uint8_t from_ = 255;
};

// Remaps the time fraction of the wrapped action. An action without an end is passed through unchanged.
class Ease : public Interval {
 public:
  using Curve = double (*)(double);
  Ease(ActionPtr inner, Curve curve) : Interval(inner->duration()), inner_(std::move(inner)), curve_(curve) {}
  ActionPtr clone() const override { return std::make_unique<Ease>(inner_->clone(), curve_); }
  void start(Node* target) override {
    Interval::start(target);
    inner_->start(target);
  }
  double step(double dt) override {
    // Any elapsed time over an infinite duration is a fraction of 0, which would freeze the inner
    // action, so it gets the seconds themselves.
    if (!std::isfinite(duration_)) return inner_->step(dt);
    return Interval::step(dt);
  }
  // Interval::step never runs for an endless action, so done_ says nothing there and the inner
  // action is asked.
  bool isDone() const override { return std::isfinite(duration_) ? done_ : inner_->isDone(); }
  void update(double f) override { inner_->update(curve_(f)); }

 private:
  ActionPtr inner_;
  Curve curve_;
};

// Absolute times from the start; steps whose time has come run in table order.
class TimedSteps : public Interval {
 public:
  // lastTime clamps and sorts the steps in place. The base is initialised first, so steps_
  // receives the sorted list that update() relies on.
  explicit TimedSteps(std::vector<TimedStep> steps) : Interval(lastTime(steps)), steps_(std::move(steps)) {}
  ActionPtr clone() const override { return std::make_unique<TimedSteps>(steps_); }
  void start(Node* target) override {
    Interval::start(target);
    next_ = 0;
  }
  void update(double f) override {
    double now = f * duration_ + kTolerance;
    // At the end everything still waiting is due, whatever rounding did to the product above.
    if (f >= 1) now = kInfinite;
    while (next_ < steps_.size() && steps_[next_].at <= now) {
      // The index advances before the call, so each step runs once per start even if the function
      // leads back here.
      const auto& fn = steps_[next_++].fn;
      if (fn) fn();
      if (stopped()) return;
    }
  }

 private:
  static double lastTime(std::vector<TimedStep>& steps) {
    for (auto& s : steps) s.at = std::max(0.0, s.at);
    // A stable sort keeps steps with equal times in table order.
    std::stable_sort(steps.begin(), steps.end(),
                     [](const TimedStep& a, const TimedStep& b) { return a.at < b.at; });
    return steps.empty() ? 0 : steps.back().at;
  }
  std::vector<TimedStep> steps_;
  size_t next_ = 0;
};

// ---- ease curves (t in 0..1)

constexpr double kPi = 3.14159265358979323846;

// Four arcs of one parabola, scaled so that neighbours meet at 1: at t = 1/2.75 the first gives 1,
// and the second gives 0.25 + 0.75. The last also ends at 1 when t is 1.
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
// The first half is bounceOut mirrored and halved, the second is bounceOut in the upper half: t =
// 0.25 gives (1 - 0.765625) * 0.5, about 0.117.
double bounceInOut(double t) {
  return t < 0.5 ? (1 - bounceOut(1 - 2 * t)) * 0.5 : bounceOut(2 * t - 1) * 0.5 + 0.5;
}
double exponentialInOut(double t) {
  // The formula only comes near its ends (about 0.0005 at 0), so they are returned exactly.
  if (t <= 0 || t >= 1) return t;
  return t < 0.5 ? 0.5 * std::pow(2.0, 10 * (2 * t - 1)) : 0.5 * (2 - std::pow(2.0, -10 * (2 * t - 1)));
}
double cubicIn(double t) { return t * t * t; }
double cubicOut(double t) { return 1 + (t - 1) * (t - 1) * (t - 1); }
double cubicInOut(double t) { return t < 0.5 ? 4 * t * t * t : 1 + 4 * (t - 1) * (t - 1) * (t - 1); }
constexpr double kBackOvershoot = 1.70158;
// Dips below 0 before rising, to about -0.088 at t = 0.5. Actions under this ease therefore get
// fractions outside 0..1, as they do with backOut and elasticOut.
double backIn(double t) { return t * t * ((kBackOvershoot + 1) * t - kBackOvershoot); }
double backOut(double t) {
  t -= 1;
  return t * t * ((kBackOvershoot + 1) * t + kBackOvershoot) + 1;
}
double sineInOut(double t) { return -0.5 * (std::cos(kPi * t) - 1); }
double elasticOut(double t) {
  constexpr double kPeriod = 0.3;
  // At t = 1 the formula would give about 1.0005, so the ends are returned as they are.
  if (t <= 0 || t >= 1) return t;
  return std::pow(2.0, -10 * t) * std::sin((t - kPeriod / 4) * 2 * kPi / kPeriod) + 1;
}

ActionPtr eased(ActionPtr a, Ease::Curve curve) {
  // Null passes through, so a failed factory inside nested calls reaches seq or spawn, which drop
  // it.
  if (!a) return nullptr;
  return std::make_unique<Ease>(std::move(a), curve);
}

// Null steps (a failed factory) are dropped rather than crashing the whole chain.
std::vector<ActionPtr> withoutNulls(std::vector<ActionPtr> actions) {
  actions.erase(std::remove(actions.begin(), actions.end(), nullptr), actions.end());
  return actions;
}

}  // namespace

// Overrides have to call this, directly or through their base, because update() and run() use
// target_.
void Action::start(Node* target) { target_ = target; }

// ---- vocabulary

ActionPtr delay(float seconds) { return std::make_unique<Delay>(seconds); }
ActionPtr call(std::function<void()> fn) { return std::make_unique<Call>(std::move(fn)); }
ActionPtr seq(std::vector<ActionPtr> steps) {
  return std::make_unique<Sequence>(withoutNulls(std::move(steps)));
}
ActionPtr spawn(std::vector<ActionPtr> parts) {
  return std::make_unique<Spawn>(withoutNulls(std::move(parts)));
}
ActionPtr repeat(ActionPtr action, int times) {
  if (!action) return nullptr;
  // A negative count would mean forever to Repeat, so it is raised to 0 here; endless repeats come
  // from repeatForever.
  return std::make_unique<Repeat>(std::move(action), std::max(0, times));
}
ActionPtr repeatForever(ActionPtr action) {
  if (!action) return nullptr;
  return std::make_unique<Repeat>(std::move(action), -1);
}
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
ActionPtr fadeIn(float seconds) { return fadeTo(seconds, 255); }
ActionPtr fadeOut(float seconds) { return fadeTo(seconds, 0); }
ActionPtr show() { return std::make_unique<SetVisible>(true); }
ActionPtr hide() { return std::make_unique<SetVisible>(false); }
ActionPtr removeSelf() { return std::make_unique<RemoveSelf>(); }
ActionPtr playAnim(Timeline* timeline, std::string animation, bool loop) {
  return std::make_unique<PlayAnim>(timeline, std::move(animation), loop);
}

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

ActionPtr at(std::vector<TimedStep> steps) { return std::make_unique<TimedSteps>(std::move(steps)); }

// ---- the engine's action list

Action* runActionOn(Node* node, ActionPtr action) {
  if (!action) {
    log("runAction on \"%s\": no action", node->name().c_str());
    return nullptr;
  }
  Action* raw = action.get();
  // Start values are read from the node now, not when the queue is emptied. A top-level action
  // therefore doesn't notice changes made in between, except that moves carry them along.
  action->start(node);
  manager().incoming.push_back(Slot{node, std::move(action), false, true});
  // The list keeps ownership. The pointer is valid until the action finishes or is stopped and its
  // slot is compacted.
  return raw;
}

// Has to run outside stepActions, which holds references into active that growing the vector would
// invalidate.
void startQueuedActions() {
  Manager& m = manager();
  if (m.incoming.empty()) return;
  for (Slot& s : m.incoming) m.active.push_back(std::move(s));
  m.incoming.clear();
}

void stepActions(double dt) {
  Manager& m = manager();
  m.stepping = true;
  // The list does not grow while stepping (new actions wait in `incoming`), so indexes stay valid.
  for (size_t i = 0; i < m.active.size(); ++i) {
    if (m.active[i].dead) continue;
    m.current = i;
    Slot& slot = m.active[i];
    // The first step passes 0 so that time from before the action began isn't counted; actions
    // without length still complete in it.
    slot.action->step(slot.fresh ? 0.0 : dt);
    // The slot exists even if the step stopped its own action, since compact() does nothing while
    // stepping is set.
    slot.fresh = false;
    if (!m.active[i].dead && m.active[i].action->isDone()) m.markDead(m.active[i]);
  }
  m.current = SIZE_MAX;
  // Cleared before compact(), which would otherwise return without destroying anything.
  m.stepping = false;
  m.compact();
}

void removeActionsOf(Node* node) {
  Manager& m = manager();
  m.forEachLive(node, [&](Slot& s) {
    m.markDead(s);
    // False keeps the search going, so all live actions of the node are marked, queued ones
    // included.
    return false;
  });
  m.compact();
}

void stopActionOf(Node* node, Action* action) {
  Manager& m = manager();
  m.forEachLive(node, [&](Slot& s) {
    // The caller's pointer is only compared, not dereferenced, so an action that is no longer
    // listed simply matches nothing.
    if (s.action.get() != action) return false;
    m.markDead(s);
    return true;
  });
  m.compact();
}

void stopActionByTagOf(Node* node, int tag) {
  Manager& m = manager();
  m.forEachLive(node, [&](Slot& s) {
    if (s.action->tag() != tag) return false;
    m.markDead(s);
    // Stops at the first match, with running actions searched before queued ones; others with the
    // same tag carry on.
    return true;
  });
  m.compact();
}

int runningActionsOf(Node* node) {
  int count = 0;
  manager().forEachLive(node, [&](Slot& s) {
    // An action can be done before its slot is marked: a call-back run by a top-level Call that
    // asks for this count doesn't find its own action in it.
    if (!s.action->isDone()) ++count;
    return false;
  });
  return count;
}

}  // namespace eng
