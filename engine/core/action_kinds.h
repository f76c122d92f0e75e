// What the kinds of action share (not for game code): the two base kinds and the stop check.
#pragma once

#include <algorithm>
#include <limits>

#include "engine/core/action.h"

namespace eng::detail {

constexpr double kTolerance = 1e-4;  // seconds: a step counts as finished this close to its duration
constexpr double kInfinite = std::numeric_limits<double>::infinity();

// True when the top-level action being stepped was stopped by what it just ran (its node was released,
// or a call-back stopped its node's actions): composites then return at once and run nothing more.
bool stopped();

// Runs once, taking no time.
class Instant : public Action {
 public:
  void start(Node* target) override {
    Action::start(target);
    done_ = false;
  }
  double step(double dt) override {
    fire();
    return dt;
  }
  void update(double) override { fire(); }
  bool isDone() const override { return done_; }

 protected:
  virtual void run() = 0;

 private:
  void fire() {
    if (done_) return;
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
    if (elapsed_ >= duration_ - kTolerance) {
      done_ = true;
      update(1);
      return elapsed_ - duration_;
    }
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

}  // namespace eng::detail
