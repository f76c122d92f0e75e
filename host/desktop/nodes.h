// Finding the nodes a scenario names, and the tree dump a scenario author reads to find them.
#pragma once

#include <cstddef>
#include <string>

#include "engine/core/geometry.h"

struct json_t;

namespace eng {
class Node;
}

namespace host {

// NAME or "a/b/c": the first node, depth-first in child order from `root` (itself included), whose own name
// is the last step and whose parent, grandparent, ... carry the earlier steps, nearest first.
eng::Node* findNode(eng::Node* root, const std::string& path);

// The centre of the node's bounding box in world space (design units).
eng::Vec2 nodePoint(const eng::Node* node);

// The tree below `root` as indented JSON text: per node its name, kind, position, rotation, scale, world box,
// z-orders, visibility, opacity, current picture, `active` for particle systems, and children in child order.
std::string treeJson(const eng::Node* root);

// `value` as JSON text with jansson's `flags`, or `absent` when there is no value or it cannot be written.
std::string jsonText(const json_t* value, size_t flags, const char* absent);

}  // namespace host
