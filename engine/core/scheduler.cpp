#include "engine/core/scheduler.h"

#include <algorithm>

namespace eng {
namespace {
constexpr double kTolerance = 1e-4;  // seconds, as for actions: 6 frames of 1/30 s make a 0.2 s interval
}  // namespace

void Scheduler::schedule(const std::string& key, Node* target, float interval, std::function<void(float)> fn,
                         bool once) {
  unschedule(key, target);
  Timer timer{key, target, std::max(0.0, static_cast<double>(interval)), 0, std::move(fn), once, false};
  (updating_ ? added_ : timers_).push_back(std::move(timer));
}

void Scheduler::unschedule(const std::string& key, Node* target) {
  for (auto* list : {&timers_, &added_}) {
    for (Timer& t : *list) {
      if (t.target == target && t.key == key) t.dead = true;
    }
  }
}

void Scheduler::unscheduleAllFor(Node* target) {
  for (auto* list : {&timers_, &added_}) {
    for (Timer& t : *list) {
      if (t.target == target) t.dead = true;
    }
  }
}

bool Scheduler::isScheduled(const std::string& key, Node* target) const {
  for (const auto* list : {&timers_, &added_}) {
    for (const Timer& t : *list) {
      if (!t.dead && t.target == target && t.key == key) return true;
    }
  }
  return false;
}

void Scheduler::performInMainThread(std::function<void()> fn) {
  std::lock_guard<std::mutex> lock(mainMutex_);
  mainQueue_.push_back(std::move(fn));
}

void Scheduler::update(double dt) {
  {
    std::lock_guard<std::mutex> lock(mainMutex_);
    mainRunning_.swap(mainQueue_);
  }
  for (auto& fn : mainRunning_) {
    if (fn) fn();
  }
  mainRunning_.clear();

  updating_ = true;
  for (size_t i = 0; i < timers_.size(); ++i) {
    Timer& t = timers_[i];
    if (t.dead) continue;
    t.elapsed += dt;
    if (t.elapsed < t.interval - kTolerance) continue;
    float since = static_cast<float>(t.interval > 0 ? t.elapsed : dt);
    t.elapsed = t.interval > 0 ? t.elapsed - t.interval : 0;  // keep the remainder: no drift
    if (t.once) t.dead = true;
    // The vector cannot grow during the call (new timers go to added_), so `t` stays valid.
    if (t.fn) t.fn(since);
  }
  updating_ = false;
  sweep();
}

// Dead timers' call-backs are destroyed only after the lists are consistent again: destroying a captured
// object may unschedule more.
void Scheduler::sweep() {
  std::vector<Timer> dead;
  size_t kept = 0;
  for (size_t i = 0; i < timers_.size(); ++i) {
    if (timers_[i].dead) {
      dead.push_back(std::move(timers_[i]));
    } else {
      if (kept != i) timers_[kept] = std::move(timers_[i]);
      ++kept;
    }
  }
  timers_.erase(timers_.begin() + static_cast<std::ptrdiff_t>(kept), timers_.end());
  for (Timer& t : added_) (t.dead ? dead : timers_).push_back(std::move(t));
  added_.clear();
}

void Scheduler::clear() {
  for (Timer& t : timers_) t.dead = true;
  for (Timer& t : added_) t.dead = true;
  if (!updating_) sweep();
  std::lock_guard<std::mutex> lock(mainMutex_);
  mainQueue_.clear();
}

}  // namespace eng
