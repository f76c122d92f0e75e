// The draw list: what the running scene draws this frame, in drawing order, each with its transform to
// output pixels and its cascaded opacity.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/node.h"

namespace eng {

enum class DrawKind : uint8_t { Sprite, Bar, Particles };

struct DrawItem {
  const Node* node;
  Affine toPixels;  // node space -> output pixels
  float globalZ;
  uint32_t order;  // tree order
  uint8_t alpha;   // cascaded opacity
  DrawKind kind;
};

class DrawList {
 public:
  DrawList();
  // The items of the tree under `root`: global z first, tree order within (children of negative local z
  // before their parent, the others after it, ties by arrival). Invisible and fully transparent subtrees
  // are left out.
  const std::vector<DrawItem>& build(const Node* root, const Affine& designToPixels);

 private:
  void visit(const Node* node, const Affine& parentToPixels, uint8_t parentAlpha);
  void add(const Node* node, const Affine& toPixels, uint8_t alpha);

  std::vector<DrawItem> items_;
  std::vector<const Node*> scratch_;  // children being sorted, as a stack over the recursion
};

}  // namespace eng
