#include "engine/draw/render_list.h"

#include <algorithm>

#include "engine/draw/sprite.h"
#include "engine/draw/widgets.h"

namespace eng {

DrawList::DrawList() {
  items_.reserve(512);
  scratch_.reserve(512);
}

const std::vector<DrawItem>& DrawList::build(const Node* root, const Affine& designToPixels) {
  items_.clear();
  scratch_.clear();
  visit(root, designToPixels, 255);
  bool layered = std::any_of(items_.begin(), items_.end(),
                             [&](const DrawItem& i) { return i.globalZ != items_[0].globalZ; });
  if (layered)  // global z first, tree order within; order is unique, so no stable sort is needed
    std::sort(items_.begin(), items_.end(), [](const DrawItem& a, const DrawItem& b) {
      return a.globalZ != b.globalZ ? a.globalZ < b.globalZ : a.order < b.order;
    });
  return items_;
}

// Tree order: children of negative local z before the node, the others after it, ties by arrival.
void DrawList::visit(const Node* node, const Affine& parentToPixels, uint8_t parentAlpha) {
  if (!node->isVisible()) return;
  const uint8_t alpha = static_cast<uint8_t>(parentAlpha * node->opacity() / 255);
  if (alpha == 0) return;
  const Affine toPixels = node->nodeToParent().then(parentToPixels);
  const size_t base = scratch_.size();
  for (const Node* child : node->children()) scratch_.push_back(child);
  std::sort(scratch_.begin() + base, scratch_.end(), [](const Node* a, const Node* b) {
    return a->localZOrder() != b->localZOrder() ? a->localZOrder() < b->localZOrder()
                                                : a->arrival() < b->arrival();
  });
  size_t i = base;
  for (; i < scratch_.size() && scratch_[i]->localZOrder() < 0; ++i) visit(scratch_[i], toPixels, alpha);
  add(node, toPixels, alpha);
  for (; i < scratch_.size(); ++i) visit(scratch_[i], toPixels, alpha);
  scratch_.resize(base);
}

void DrawList::add(const Node* node, const Affine& toPixels, uint8_t alpha) {
  DrawKind kind;
  if (dynamic_cast<const ParticleSystem*>(node)) {
    kind = DrawKind::Particles;
  } else if (dynamic_cast<const LoadingBar*>(node)) {
    kind = DrawKind::Bar;
  } else if (dynamic_cast<const Sprite*>(node)) {
    kind = DrawKind::Sprite;
  } else {
    return;  // plain nodes, layers and menus draw nothing of their own
  }
  items_.push_back(
      DrawItem{node, toPixels, node->globalZOrder(), static_cast<uint32_t>(items_.size()), alpha, kind});
}

}  // namespace eng
