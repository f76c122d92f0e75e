/*
 * Carries an item from pick to slide home, on rows kept in one vector. A pick sets dragged, follow
 * moves the node while the row is both enabled and dragged, and release clears dragged and runs
 * the action built by homeward. That action carries a tag, which is how the next pick finds and
 * stops it. Touch points come in layer space, and the frame does the hit test and the conversion
 * to the root's space.
 */
#include "scenes/frame/DragItems.h"

#include "scenes/frame/ActivityFrame.h"

namespace {
// Marks everything a release starts on its item, so that the next pick can stop it.
constexpr int kReleaseTag = 0x7e1ea5e;
}  // namespace

// Rows are only ever appended, so an index stays good, but a reference from operator[] can dangle
// after a later add.
int DragItems::add(DragItem item) {
  items_.push_back(std::move(item));
  return size() - 1;
}

bool DragItems::touches(int i, eng::Vec2 p) const {
  const DragItem& item = (*this)[i];
  return frame_.hits(item.grip ? item.grip : item.node, p);
}

bool DragItems::pick(int i, eng::Vec2 p) {
  DragItem& item = (*this)[i];
  if (!item.enabled || !touches(i, p)) return false;
  item.node->stopActionByTag(kReleaseTag);
  if (item.pickSound) frame_.layer->playEffect(item.pickSound, false);
  item.dragged = true;
  if (item.onPick) item.onPick();
  if (item.pickedZ != DragItem::kKeepZ) item.node->setLocalZOrder(item.pickedZ);
  return true;
}

int DragItems::pickFirst(const std::vector<int>& order, eng::Vec2 p) {
  for (int i : order) {
    if (pick(i, p)) return i;
  }
  return -1;
}

void DragItems::follow(int i, eng::Vec2 p) {
  DragItem& item = (*this)[i];
  if (!item.enabled || !item.dragged) return;
  item.node->setPosition(frame_.toRoot(p));
  frame_.burstStop();
  if (item.onFollow) item.onFollow(p);
  if (item.dropTest && item.dropTest(p) && item.onDrop) item.onDrop();
}

void DragItems::release(int i) {
  DragItem& item = (*this)[i];
  // Only dragged is tested: a row disabled while held stops following the finger yet still slides
  // home, while a drop that clears dragged leaves the node where it is.
  if (!item.dragged) return;
  item.dragged = false;
  if (item.onRelease) item.onRelease();
  eng::Action* back = item.node->runAction(homeward(i));
  if (back) back->setTag(kReleaseTag);
}

// The slide alone when nothing follows it, else one sequence: slide, z-order, the row's own legs.
eng::ActionPtr DragItems::homeward(int i) {
  DragItem& item = (*this)[i];
  TimedSteps steps;
  steps.leg(eng::moveTo(item.homeSeconds, item.home));
  if (item.homeZ != DragItem::kKeepZ) {
    // Node and z are copied so that the step does not rely on the row's address when it runs.
    eng::Node* node = item.node;
    int z = item.homeZ;
    steps.afterLegs([node, z] { node->setLocalZOrder(z); });
  }
  if (item.afterHome) item.afterHome(steps);
  return steps.action();
}

void DragItems::followAll(eng::Vec2 p, const std::vector<int>& order) {
  if (order.empty()) {
    for (int i = 0; i < size(); ++i) follow(i, p);
    return;
  }
  for (int i : order) follow(i, p);
}

void DragItems::releaseAll(const std::vector<int>& order) {
  if (order.empty()) {
    for (int i = 0; i < size(); ++i) release(i);
    return;
  }
  for (int i : order) release(i);
}
