// The draggable items of an activity, and the one drag logic that runs them.
//
// How to use it:
//   - Fill one DragItem row per item when the scene is built (one field a line), add it with add(); keep
//     the returned index. The row says what the finger carries, what a touch must hit to pick it, where a
//     release sends it home, when it counts as dropped, and what pick, move, drop and release do besides.
//   - From the touch handlers call pick() (or pickFirst() where the first hit ends the search), follow()
//     on a move and release() on the touch's end, in the order the activity serves its items.
//   - The drop (onDrop) and the scene's stages switch rows on and off through enabled / dragged.
//   - A pick stops what the last release of that item started (the slide home and whatever the row runs
//     after it: z-order change, hint restart), so an item caught again stays under the finger.
//
// Timed steps of an activity are eng::at() tables of absolute times: time 0 is the first frame after the
// call, like any action run now. What must happen in the very frame of the touch is written as plain code
// before the table.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/action.h"
#include "engine/core/node.h"
#include "scenes/frame/TimedSteps.h"

class ActivityFrame;

struct DragItem {
  static constexpr int kKeepZ = -1000;  // pickedZ / homeZ: leave the z-order as it is

  // What the finger carries; positions are in its parent's space (the scene file's root).
  eng::Node* node = nullptr;
  // What a touch must hit to pick the item up; null: the node itself.
  eng::Node* grip = nullptr;
  // Where a release slides the node back to, and how long that takes.
  eng::Vec2 home;
  float homeSeconds = 0.4f;
  // Played on every pick; null: none.
  const char* pickSound = "sounds/selection.mp3";
  // The node's z-order while it is held (set after onPick), and once the slide home has ended.
  int pickedZ = kKeepZ;
  int homeZ = kKeepZ;
  // What else a pick does (raise the neighbours, pause a timeline); runs after dragged is set.
  std::function<void()> onPick;
  // What else every move of a held item does, after it has followed the finger (p in layer space).
  std::function<void(eng::Vec2 p)> onFollow;
  // Whether the item, just moved to p (layer space), is over its target; null: never.
  std::function<bool(eng::Vec2 p)> dropTest;
  // What a drop does (it usually clears enabled and dragged).
  std::function<void()> onDrop;
  // What a release does at once, before the slide home starts.
  std::function<void()> onRelease;
  // Legs that follow the slide home in the same sequence (after homeZ): a wait, a hint restart, a hide.
  std::function<void(TimedSteps& legs)> afterHome;

  bool enabled = false;  // reacts to a touch
  bool dragged = false;  // the child holds it
};

class DragItems {
 public:
  explicit DragItems(ActivityFrame& frame) : frame_(frame) {}

  int add(DragItem item);
  DragItem& operator[](int i) { return items_[static_cast<size_t>(i)]; }
  const DragItem& operator[](int i) const { return items_[static_cast<size_t>(i)]; }
  int size() const { return static_cast<int>(items_.size()); }

  // Whether a touch at p (layer space) hits the item's grip.
  bool touches(int i, eng::Vec2 p) const;
  // Picks item i when it is enabled and p hits its grip; true when it did.
  bool pick(int i, eng::Vec2 p);
  // Picks the first of `order` that p hits; its index, or -1.
  int pickFirst(const std::vector<int>& order, eng::Vec2 p);
  // A held, enabled item follows the finger; the drop test then decides whether it was dropped.
  void follow(int i, eng::Vec2 p);
  // A held item is let go: onRelease, then the slide home.
  void release(int i);
  // Every item, in the order given (all in the order added when empty).
  void followAll(eng::Vec2 p, const std::vector<int>& order = {});
  void releaseAll(const std::vector<int>& order = {});

 private:
  eng::ActionPtr homeward(int i);
  ActivityFrame& frame_;
  std::vector<DragItem> items_;
};
