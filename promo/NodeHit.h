// Hit test of the front screens: a point in design units against a node's bounding box, taken in the
// node's parent space (so a squeezed or moved parent does not shift the target).
#pragma once

#include "engine/node.h"

inline bool hitsNode(const eng::Node* node, eng::Vec2 world) {
  const eng::Node* parent = node->parent();
  return node->boundingBox().contains(parent ? parent->convertToNodeSpace(world) : world);
}
