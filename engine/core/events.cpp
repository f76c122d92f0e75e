/*
 * Takes touches and keys from the host, reports them to observers and hands them to registered
 * listeners in priority order. Touch and key listeners share one list of entries, and a flag in
 * each entry tells them apart. A beginning touch is offered along a freshly built order; those who
 * claim it are remembered under the touch's id, and later phases go straight to them without
 * ordering again. Entries are shared pointers with a removed mark, so a handler may drop listeners
 * while a dispatch still walks its own copy of the list.
 */
#include "engine/core/events.h"

#include <algorithm>

#include "engine/core/director.h"
#include "engine/core/internal.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/observe.h"

namespace eng {

// One registration. The touch flag decides which of the two sets of functions is used. A null node
// means a fixed priority, which is then never 0, because registration refuses 0.
struct EventDispatcher::Entry {
  ListenerId id = 0;
  bool touch = true;
  TouchListener touchFns;
  KeyListener keyFns;
  Node* node = nullptr;  // scene-graph priority; null for a fixed priority
  int fixed = 0;
  bool removed = false;
};

// The listeners that claimed a touch, in the order they claimed it.
struct EventDispatcher::Claim {
  int id;
  Vec2 last;
  std::vector<EntryPtr> owners;
};

namespace {
// Indexed by the value of TouchPhase, so the names must stay in the order of that enum.
constexpr const char* kPhaseNames[] = {"began", "moved", "ended", "cancelled"};

void emitTouch(TouchPhase phase, int id, Vec2 design) {
  Event e{};
  e.kind = Ev::Touch;
  e.a = kPhaseNames[static_cast<int>(phase)];
  e.x = design.x;
  e.y = design.y;
  e.number = id;
  emit(e);
}
}  // namespace

EventDispatcher::EventDispatcher() = default;
EventDispatcher::~EventDispatcher() = default;

// Ids count up from 1, which leaves 0 free as the answer for a refused registration.
ListenerId EventDispatcher::add(EntryPtr entry) {
  entry->id = nextId_++;
  entries_.push_back(std::move(entry));
  return entries_.back()->id;
}

ListenerId EventDispatcher::addTouchListener(TouchListener l, Node* node) {
  if (!node) {
    log("addTouchListener: no node given; the listener is not added");
    return 0;
  }
  auto e = std::make_shared<Entry>();
  e->touchFns = std::move(l);
  e->node = node;
  return add(std::move(e));
}

ListenerId EventDispatcher::addTouchListenerFixed(TouchListener l, int fixedPriority) {
  if (fixedPriority == 0) {
    log("addTouchListenerFixed: priority 0 is the scene graph's; the listener is not added");
    return 0;
  }
  auto e = std::make_shared<Entry>();
  e->touchFns = std::move(l);
  e->fixed = fixedPriority;
  return add(std::move(e));
}

ListenerId EventDispatcher::addKeyListener(KeyListener l, Node* node) {
  if (!node) {
    log("addKeyListener: no node given; the listener is not added");
    return 0;
  }
  auto e = std::make_shared<Entry>();
  e->touch = false;
  e->keyFns = std::move(l);
  e->node = node;
  return add(std::move(e));
}

ListenerId EventDispatcher::addKeyListenerFixed(KeyListener l, int fixedPriority) {
  if (fixedPriority == 0) {
    log("addKeyListenerFixed: priority 0 is the scene graph's; the listener is not added");
    return 0;
  }
  auto e = std::make_shared<Entry>();
  e->touch = false;
  e->keyFns = std::move(l);
  e->fixed = fixedPriority;
  return add(std::move(e));
}

void EventDispatcher::removeListener(ListenerId id) {
  // An unknown id, 0 included, matches no entry and changes nothing.
  auto it = std::find_if(entries_.begin(), entries_.end(), [id](const EntryPtr& e) { return e->id == id; });
  if (it == entries_.end()) return;
  (*it)->removed = true;
  entries_.erase(it);
}

void EventDispatcher::removeListenersFor(Node* node) {
  // Fixed-priority entries have a null node, so without this check a null argument would remove
  // every one of them.
  if (!node) return;
  auto gone = [node](const EntryPtr& e) { return e->node == node; };
  // The marks are set before the erase because a dispatch in progress or a claim may still hold
  // these entries, and the mark is what makes it skip them.
  for (auto& e : entries_) {
    if (gone(e)) e->removed = true;
  }
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(), gone), entries_.end());
}

void EventDispatcher::removeAllListeners() {
  for (auto& e : entries_) e->removed = true;
  entries_.clear();
  claims_.clear();
}

size_t EventDispatcher::listenerCount() const { return entries_.size(); }

// Fixed priorities below 0, the scene graph from the top, fixed priorities above 0. The caller keeps the
// entries alive, so listeners may be removed while it walks the list.
std::vector<EventDispatcher::EntryPtr> EventDispatcher::ordered(bool touch) const {
  // With fixed priorities 5, -1, -10 and 1 and two nodes, the result is -10, -1, the upper node,
  // the lower node, 1, 5. The stable sorts keep equal priorities in order of registration.
  std::vector<EntryPtr> low, high, graph;
  for (const auto& e : entries_) {
    if (e->touch != touch) continue;
    (e->node ? graph : e->fixed < 0 ? low : high).push_back(e);
  }
  auto byPriority = [](const EntryPtr& a, const EntryPtr& b) { return a->fixed < b->fixed; };
  std::stable_sort(low.begin(), low.end(), byPriority);
  std::stable_sort(high.begin(), high.end(), byPriority);
  std::vector<EntryPtr> out = std::move(low);
  if (!graph.empty()) {
    std::vector<Node*> order;
    // Only nodes in the running scene's tree are collected, so a listener whose node is elsewhere
    // is left out of this dispatch though it stays registered.
    collectDrawOrder(director().runningScene(), &order, !touch);  // keys ignore visibility
    // Walks the drawing order backwards, so the node drawn last is asked first. Several listeners
    // on one node keep their order of registration.
    for (auto node = order.rbegin(); node != order.rend(); ++node) {
      if (!(*node)->isRunning()) continue;
      for (const auto& e : graph) {
        if (e->node == *node) out.push_back(e);
      }
    }
  }
  out.insert(out.end(), high.begin(), high.end());
  return out;
}

void EventDispatcher::began(Touch& touch) {
  Claim claim{touch.id(), touch.location(), {}};
  for (const auto& e : ordered(true)) {
    // A handler called earlier in this loop may have removed this listener. A listener without
    // onBegan cannot claim a touch, so its other functions are not called.
    if (e->removed || !e->touchFns.onBegan) continue;
    if (!e->touchFns.onBegan(touch)) continue;
    claim.owners.push_back(e);
    if (e->touchFns.swallow) break;
  }
  // The claim is stored only after the loop, and a touch nobody claimed leaves no record, so its
  // later phases are dropped in follow.
  if (!claim.owners.empty()) claims_.push_back(std::move(claim));
}

void EventDispatcher::follow(TouchPhase phase, Touch& touch) {
  // The search is a function because it runs twice: handlers may add or erase claims, after which
  // the first iterator can no longer be used.
  auto claimOf = [this, &touch] {
    return std::find_if(claims_.begin(), claims_.end(), [&](const Claim& c) { return c.id == touch.id(); });
  };
  auto it = claimOf();
  if (it == claims_.end()) return;
  // The touch object already carries the older point as its previous location. After a move from x
  // 100 to x 110 the handlers see 100 and 110, and 110 is kept for the next event.
  it->last = touch.location();
  std::vector<EntryPtr> owners = it->owners;  // handlers may change the claims
  for (const auto& e : owners) {
    if (e->removed) continue;
    const auto& fn = phase == TouchPhase::Moved   ? e->touchFns.onMoved
                     : phase == TouchPhase::Ended ? e->touchFns.onEnded
                                                  : e->touchFns.onCancelled;
    if (fn) fn(touch);
  }
  // A move keeps the claim; an ended or cancelled touch gives it up once its handlers have run.
  if (phase == TouchPhase::Moved) return;
  it = claimOf();
  if (it != claims_.end()) claims_.erase(it);
}

void EventDispatcher::dispatchTouch(TouchPhase phase, int id, Vec2 viewPixels) {
  Vec2 design = director().convertToGL(viewPixels);
  // Observers are told before the fade check and before the search for listeners, so they also see
  // touches that nobody receives.
  emitTouch(phase, id, design);
  auto it = std::find_if(claims_.begin(), claims_.end(), [id](const Claim& c) { return c.id == id; });
  bool claimed = it != claims_.end();
  // A beginning or unclaimed touch has no earlier point, so its previous location equals its
  // present one. This must come before the erase below, which makes the iterator invalid.
  Touch touch(id, design, claimed && phase != TouchPhase::Began ? it->last : design, viewPixels);
  // A new touch with the id of one that never ended replaces it; during a fade nothing is delivered.
  bool over = phase != TouchPhase::Moved;
  // A move during a fade leaves the claim and its last point untouched, so a finger held through
  // the fade goes on with its old claim afterwards.
  if (claimed && (phase == TouchPhase::Began || (over && director().isTransitioning()))) claims_.erase(it);
  if (director().isTransitioning()) return;
  if (phase == TouchPhase::Began) {
    began(touch);
  } else {
    follow(phase, touch);
  }
}

void EventDispatcher::dispatchKey(KeyCode code, bool pressed) {
  Event e{};
  e.kind = Ev::Key;
  e.number = static_cast<int>(code);
  e.flag = pressed;
  emit(e);
  if (director().isTransitioning()) return;
  // No key handler can stop the walk, and press and release are each ordered anew, so a listener
  // added between them may see only the release.
  for (const auto& entry : ordered(false)) {
    if (entry->removed) continue;
    const auto& fn = pressed ? entry->keyFns.onPressed : entry->keyFns.onReleased;
    if (fn) fn(code);
  }
}

}  // namespace eng
