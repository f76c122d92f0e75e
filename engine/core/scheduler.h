// Timers under string keys, and hand-over of work from other threads to the main thread.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace eng {

class Node;

class Scheduler {
 public:
  // `fn` runs every `interval` seconds of game time (interval 0: every frame) until unscheduled or the
  // target is released; scheduling the same key on the same target again replaces it.
  void schedule(const std::string& key, Node* target, float interval, std::function<void(float)> fn,
                bool once = false);
  void unschedule(const std::string& key, Node* target);
  void unscheduleAllFor(Node* target);  // also called when a node is released
  bool isScheduled(const std::string& key, Node* target) const;
  // Thread-safe: `fn` runs on the main thread at the start of the next frame.
  void performInMainThread(std::function<void()> fn);

  void update(double dt);  // director hook
  void clear();            // drops every timer and queued hand-over (director reset)

 private:
  struct Timer {
    std::string key;
    Node* target;
    double interval, elapsed;
    std::function<void(float)> fn;
    bool once, dead;
  };
  // Timers scheduled while update() runs wait in added_ until it has finished; removed ones are marked
  // dead and swept afterwards, so a call-back may (un)schedule anything, itself included.
  void sweep();
  std::vector<Timer> timers_, added_;
  bool updating_ = false;
  std::mutex mainMutex_;
  std::vector<std::function<void()>> mainQueue_, mainRunning_;
};

}  // namespace eng
