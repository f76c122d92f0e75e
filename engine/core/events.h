// Touch and key input: one-by-one touch listeners and key listeners.
//
// Touch dispatch: a touch that begins is offered to the listeners in priority order: fixed-priority
// listeners below 0 (lowest first), then scene-graph listeners (the node drawn on top first; only nodes on
// stage and visible up their parent chain), then fixed-priority listeners above 0. A listener claims the
// touch by returning true from onBegan; a swallowing listener that claims it hides it from the listeners
// after it. Moved, ended and cancelled go only to the listeners that claimed that touch. Listeners may be
// added or removed while an event is being dispatched; a removed listener gets nothing more.
// No touch and no key is delivered while the director fades between scenes (the scene being left must not
// act any more, the one arriving not yet); a touch that ends during a fade is forgotten.
// Key listeners are offered every key in the same priority order (scene-graph ones while their node is on
// stage); a key is not claimed or swallowed.
// Every touch and key that reaches the dispatcher is observable (Ev::Touch, Ev::Key), delivered or not.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/geometry.h"

namespace eng {

class Node;

class Touch {
 public:
  Touch(int id, Vec2 design, Vec2 previousDesign, Vec2 viewPixels)
      : id_(id), loc_(design), prev_(previousDesign), view_(viewPixels) {}
  int id() const { return id_; }
  Vec2 location() const { return loc_; }           // design units, origin bottom-left ("GL")
  Vec2 previousLocation() const { return prev_; }  // design units
  Vec2 locationInView() const { return view_; }    // screen pixels, origin top-left

 private:
  int id_;
  Vec2 loc_, prev_, view_;
};

enum class TouchPhase { Began, Moved, Ended, Cancelled };

struct TouchListener {
  std::function<bool(Touch&)> onBegan;
  std::function<void(Touch&)> onMoved;
  std::function<void(Touch&)> onEnded;
  std::function<void(Touch&)> onCancelled;
  bool swallow = false;
};

enum class KeyCode { Back = 6, Escape = 6, Backspace = 7, Other = 0 };

struct KeyListener {
  std::function<void(KeyCode)> onPressed;
  std::function<void(KeyCode)> onReleased;
};

using ListenerId = int;

class EventDispatcher {
 public:
  EventDispatcher();
  ~EventDispatcher();
  EventDispatcher(const EventDispatcher&) = delete;
  EventDispatcher& operator=(const EventDispatcher&) = delete;

  // Registration answers 0 (and logs) for a missing node or a fixed priority of 0.
  ListenerId addTouchListener(TouchListener l, Node* node);              // scene-graph priority
  ListenerId addTouchListenerFixed(TouchListener l, int fixedPriority);  // fixedPriority != 0
  ListenerId addKeyListener(KeyListener l, Node* node);                  // node must be on stage
  ListenerId addKeyListenerFixed(KeyListener l, int fixedPriority);
  void removeListener(ListenerId id);
  void removeListenersFor(Node* node);  // also called when a node is released
  void removeAllListeners();
  size_t listenerCount() const;

  // Host side: a touch in screen pixels (origin top-left), converted to design units here.
  void dispatchTouch(TouchPhase phase, int id, Vec2 viewPixels);
  void dispatchKey(KeyCode code, bool pressed);

 private:
  struct Entry;
  using EntryPtr = std::shared_ptr<Entry>;
  struct Claim;
  ListenerId add(EntryPtr entry);
  std::vector<EntryPtr> ordered(bool touch) const;
  void began(Touch& touch);
  void follow(TouchPhase phase, Touch& touch);
  std::vector<EntryPtr> entries_;
  int nextId_ = 1;
  std::vector<Claim> claims_;
};

}  // namespace eng
