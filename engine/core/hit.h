// The one hit test of the game's touch code: a point in design units (world space) against a node's
// bounding box, taken in the node's parent space, so a squeezed or moved parent does not shift the target.
// Hidden nodes are hit too unless the caller asks for visible ones only (scene files keep hidden targets).
#pragma once

#include "engine/core/node.h"

namespace eng {

enum class HitVisibility { Ignored, Required };

inline bool hitsNode(const Node* node, Vec2 world, HitVisibility visibility = HitVisibility::Ignored) {
  if (!node) return false;
  if (visibility == HitVisibility::Required && !node->isVisible()) return false;
  const Node* parent = node->parent();
  return node->boundingBox().contains(parent ? parent->convertToNodeSpace(world) : world);
}

}  // namespace eng
