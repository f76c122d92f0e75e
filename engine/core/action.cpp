// The list of running actions, and the simplest kinds: waits and one-off changes.
#include "engine/core/action.h"

#include <cstdint>

#include "engine/core/action_kinds.h"
#include "engine/core/internal.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/formats/timeline.h"

namespace eng {
namespace {

using detail::Instant;
using detail::Interval;

// ---- the list of running actions

struct Slot {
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
  size_t current = SIZE_MAX;  // slot being stepped
  bool stepping = false, compacting = false, anyDead = false;

  void markDead(Slot& s) {
    s.dead = true;
    anyDead = true;
  }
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
    if (stepping || compacting) return;
    compacting = true;
    while (anyDead) {
      anyDead = false;
      buryDead(active);
      buryDead(incoming);
      grave.clear();
    }
    compacting = false;
  }
  template <class F>
  void forEachLive(Node* node, F f) {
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

// ---- the simplest kinds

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
  Timeline* timeline_;
  std::string name_;
  bool loop_;
};

}  // namespace

bool detail::stopped() {
  Manager& m = manager();
  return m.stepping && m.current != SIZE_MAX && m.active[m.current].dead;
}

void Action::start(Node* target) { target_ = target; }

// ---- vocabulary

ActionPtr delay(float seconds) { return std::make_unique<Delay>(seconds); }
ActionPtr call(std::function<void()> fn) { return std::make_unique<Call>(std::move(fn)); }
ActionPtr show() { return std::make_unique<SetVisible>(true); }
ActionPtr hide() { return std::make_unique<SetVisible>(false); }
ActionPtr removeSelf() { return std::make_unique<RemoveSelf>(); }
ActionPtr playAnim(Timeline* timeline, std::string animation, bool loop) {
  return std::make_unique<PlayAnim>(timeline, std::move(animation), loop);
}

// ---- the engine's action list

Action* runActionOn(Node* node, ActionPtr action) {
  if (!action) {
    log("runAction on \"%s\": no action", node->name().c_str());
    return nullptr;
  }
  Action* raw = action.get();
  action->start(node);
  manager().incoming.push_back(Slot{node, std::move(action), false, true});
  return raw;
}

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
    slot.action->step(slot.fresh ? 0.0 : dt);
    slot.fresh = false;
    if (!m.active[i].dead && m.active[i].action->isDone()) m.markDead(m.active[i]);
  }
  m.current = SIZE_MAX;
  m.stepping = false;
  m.compact();
}

void removeActionsOf(Node* node) {
  Manager& m = manager();
  m.forEachLive(node, [&](Slot& s) {
    m.markDead(s);
    return false;
  });
  m.compact();
}

void stopActionOf(Node* node, Action* action) {
  Manager& m = manager();
  m.forEachLive(node, [&](Slot& s) {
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
    return true;
  });
  m.compact();
}

int runningActionsOf(Node* node) {
  int count = 0;
  manager().forEachLive(node, [&](Slot& s) {
    if (!s.action->isDone()) ++count;
    return false;
  });
  return count;
}

}  // namespace eng
