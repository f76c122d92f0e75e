// Actions made of actions: sequences, spawns, repeats and timed step tables.
#include <algorithm>
#include <cmath>

#include "engine/core/action.h"
#include "engine/core/action_kinds.h"

namespace eng {
namespace {

using detail::Interval;
using detail::kInfinite;
using detail::kTolerance;
using detail::stopped;

constexpr int kMaxLoopsPerStep = 10000;  // a repeat of very short bodies still ends its frame

std::vector<ActionPtr> cloneAll(const std::vector<ActionPtr>& actions) {
  std::vector<ActionPtr> out;
  out.reserve(actions.size());
  for (const auto& a : actions) out.push_back(a->clone());
  return out;
}

double totalDuration(const std::vector<ActionPtr>& steps) {
  double sum = 0;
  for (const auto& s : steps) sum += s->duration();
  return sum;
}

class Sequence : public Interval {
 public:
  explicit Sequence(std::vector<ActionPtr> steps)
      : Interval(totalDuration(steps)), steps_(std::move(steps)) {}
  ActionPtr clone() const override { return std::make_unique<Sequence>(cloneAll(steps_)); }
  void start(Node* target) override {
    Interval::start(target);
    index_ = 0;
    reached_ = 0;
    seekedTo_ = 0;
    if (!steps_.empty()) steps_[0]->start(target);
  }
  // Each step gets what its predecessor left over, so zero-length steps run in the same frame.
  double step(double dt) override {
    while (index_ < steps_.size()) {
      double left = steps_[index_]->step(dt);
      if (stopped() || !steps_[index_]->isDone()) return 0;
      if (++index_ < steps_.size()) steps_[index_]->start(target_);
      dt = left;
    }
    done_ = true;
    return dt;
  }
  // Eased as a whole: moves to the time `fraction` of the whole, forwards or back, settling every step
  // whose span it crossed. Steps before the first (or after the last) take the overshoot of an ease.
  void update(double fraction) override {
    double t = fraction * duration_;
    double lo = std::min(seekedTo_, t), hi = std::max(seekedTo_, t);
    seekedTo_ = t;
    double begin = 0;
    for (size_t i = 0; i < steps_.size(); ++i) {
      Action* a = steps_[i].get();
      double end = begin + a->duration();
      if (begin > hi && i > 0) return;
      if (end >= lo || i >= reached_) {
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
    double f = length > 0 ? (t - begin) / length : (t >= begin ? 1 : 0);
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
  double step(double dt) override {
    bool allDone = true;
    double left = dt;
    for (auto& p : parts_) {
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
    if (times_ == 0) done_ = true;
  }
  double step(double dt) override {
    if (done_) return dt;
    for (int loop = 0; loop < kMaxLoopsPerStep; ++loop) {
      double left = body_->step(dt);
      if (stopped() || !body_->isDone()) return 0;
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
    int run = static_cast<int>(std::clamp(std::floor(t), 0.0, static_cast<double>(times_ - 1)));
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

// Absolute times from the start; steps whose time has come run in table order.
class TimedSteps : public Interval {
 public:
  explicit TimedSteps(std::vector<TimedStep> steps) : Interval(lastTime(steps)), steps_(std::move(steps)) {}
  ActionPtr clone() const override { return std::make_unique<TimedSteps>(steps_); }
  void start(Node* target) override {
    Interval::start(target);
    next_ = 0;
  }
  void update(double f) override {
    double now = f * duration_ + kTolerance;
    if (f >= 1) now = kInfinite;
    while (next_ < steps_.size() && steps_[next_].at <= now) {
      const auto& fn = steps_[next_++].fn;
      if (fn) fn();
      if (stopped()) return;
    }
  }

 private:
  static double lastTime(std::vector<TimedStep>& steps) {
    for (auto& s : steps) s.at = std::max(0.0, s.at);
    std::stable_sort(steps.begin(), steps.end(),
                     [](const TimedStep& a, const TimedStep& b) { return a.at < b.at; });
    return steps.empty() ? 0 : steps.back().at;
  }
  std::vector<TimedStep> steps_;
  size_t next_ = 0;
};

// Null steps (a failed factory) are dropped rather than crashing the whole chain.
std::vector<ActionPtr> withoutNulls(std::vector<ActionPtr> actions) {
  actions.erase(std::remove(actions.begin(), actions.end(), nullptr), actions.end());
  return actions;
}

}  // namespace

ActionPtr seq(std::vector<ActionPtr> steps) {
  return std::make_unique<Sequence>(withoutNulls(std::move(steps)));
}
ActionPtr spawn(std::vector<ActionPtr> parts) {
  return std::make_unique<Spawn>(withoutNulls(std::move(parts)));
}
ActionPtr repeat(ActionPtr action, int times) {
  if (!action) return nullptr;
  return std::make_unique<Repeat>(std::move(action), std::max(0, times));
}
ActionPtr repeatForever(ActionPtr action) {
  if (!action) return nullptr;
  return std::make_unique<Repeat>(std::move(action), -1);
}
ActionPtr at(std::vector<TimedStep> steps) { return std::make_unique<TimedSteps>(std::move(steps)); }

}  // namespace eng
