/*
 * Keeps the tree of nodes that makes up a scene: ownership, life on stage, placement and drawing
 * order. A parent retains its children, while a child points back to its parent without retaining
 * it. Entering and leaving the stage runs through the tree by call-ins, and a child attached to a
 * running parent catches up at once. Transforms are computed from the stored properties whenever
 * asked for, going up the parent chain for world space. Actions, timers and listeners live in
 * registries elsewhere that refer to a node, so its destructor has to sign it off from them.
 */
#include "engine/core/node.h"

#include <algorithm>
#include <cmath>

#include "engine/core/director.h"
#include "engine/core/events.h"
#include "engine/core/internal.h"
#include "engine/core/log.h"
#include "engine/core/scheduler.h"

namespace eng {
namespace {
constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180;
unsigned gArrivals = 0;  // order of arrival among siblings, for z-order ties

// Each attach hands out a new arrival number, so siblings do not tie and a plain sort gives a
// fixed order.
bool drawnBefore(const Node* a, const Node* b) {
  if (a->localZOrder() != b->localZOrder()) return a->localZOrder() < b->localZOrder();
  return a->arrival() < b->arrival();
}

void visitInDrawOrder(Node* node, std::vector<Node*>* out, bool withInvisible) {
  if (!node->isVisible() && !withInvisible) return;
  std::vector<Node*> kids = node->sortedChildren();
  size_t i = 0;
  // Relies on the children being sorted: the loop stops at the first z of 0 or more, and the
  // second loop goes on from the same index.
  for (; i < kids.size() && kids[i]->localZOrder() < 0; ++i) visitInDrawOrder(kids[i], out, withInvisible);
  out->push_back(node);
  for (; i < kids.size(); ++i) visitInDrawOrder(kids[i], out, withInvisible);
}
}  // namespace

// ---- transforms

Affine Affine::then(const Affine& p) const {
  // Applies this transform first and p second. A child at tx 10 under a parent with scale 2 and tx
  // 5 lands at 2 * 10 + 5 = 25. Swapping the two gives a different result.
  Affine r;
  r.a = p.a * a + p.c * b;
  r.b = p.b * a + p.d * b;
  r.c = p.a * c + p.c * d;
  r.d = p.b * c + p.d * d;
  r.tx = p.a * tx + p.c * ty + p.tx;
  r.ty = p.b * tx + p.d * ty + p.ty;
  return r;
}

// A node scaled to nothing has no inside; its inverse keeps only the translation back so conversions of
// points stay finite.
Affine Affine::inverse() const {
  // For scale 2 and tx 10 the determinant is 4, which gives scale 0.5 and tx -5, so 30 goes back
  // to 10.
  float det = a * d - b * c;
  Affine r;
  if (det == 0) {
    r.tx = -tx;
    r.ty = -ty;
    return r;
  }
  r.a = d / det;
  r.b = -b / det;
  r.c = -c / det;
  r.d = a / det;
  r.tx = (c * ty - d * tx) / det;
  r.ty = (b * tx - a * ty) / det;
  return r;
}

Rect applyToRect(const Affine& t, const Rect& r) {
  // After a rotation any corner may be the outermost, so all four are moved and the upright box
  // around them is returned. A box of 10 by 20 turned by 90 degrees becomes 20 by 10.
  Vec2 corners[] = {t.apply({r.minX(), r.minY()}), t.apply({r.maxX(), r.minY()}),
                    t.apply({r.minX(), r.maxY()}), t.apply({r.maxX(), r.maxY()})};
  float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
  for (const Vec2& p : corners) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  return Rect(minX, minY, maxX - minX, maxY - minY);
}

// Position is where the anchor point (in content-size units) sits in the parent; rotation is clockwise.
Affine Node::nodeToParent() const {
  double radians = rotation_ * kRadiansPerDegree;
  float cosine = static_cast<float>(std::cos(radians)), sine = static_cast<float>(std::sin(radians));
  Affine t;
  // At 90 degrees and scale 1 the point (1, 0) goes to (0, -1), which is down with y pointing up,
  // hence clockwise.
  t.a = scaleX_ * cosine;
  t.b = -scaleX_ * sine;
  t.c = scaleY_ * sine;
  t.d = scaleY_ * cosine;
  // The anchor is a fraction of the size. With size 100 x 40, anchor (0.5, 0.5) and position (200,
  // 100), unscaled and unrotated, the bottom-left corner lands at (150, 80).
  float ax = anchor_.x * size_.width, ay = anchor_.y * size_.height;
  t.tx = position_.x - (t.a * ax + t.c * ay);
  t.ty = position_.y - (t.b * ax + t.d * ay);
  return t;
}

Affine Node::nodeToWorld() const {
  Affine t = nodeToParent();
  // Goes from the nearest parent outwards, because each step must be applied after those inside
  // it.
  for (const Node* p = parent_; p; p = p->parent_) t = t.then(p->nodeToParent());
  return t;
}

// The box is in the parent's space, so a point tested against it has to be converted to that space
// first.
Rect Node::boundingBox() const { return applyToRect(nodeToParent(), Rect(0, 0, size_.width, size_.height)); }

Rect Node::worldBoundingBox() const {
  return applyToRect(nodeToWorld(), Rect(0, 0, size_.width, size_.height));
}

// ---- life

Node* Node::create() { return createNode<Node>(); }

Node::Node() = default;

Node::~Node() {
  // The registries know this node by its address, so everything that could call it later is taken
  // out before the memory goes.
  removeActionsOf(this);
  detachTimelinesOf(this);
  forgetParticleSystem(this);
  Director& d = director();
  d.scheduler().unscheduleAllFor(this);
  d.dispatcher().removeListenersFor(this);
  std::vector<Node*> kids;
  // The list is emptied before any release. A child retained elsewhere outlives this node, so its
  // parent pointer is cleared first and does not dangle.
  kids.swap(children_);
  for (Node* child : kids) {
    child->parent_ = nullptr;
    child->release();
  }
}

// Children may add or remove siblings from their call-ins: work on a retained copy of the list.
template <class F>
void Node::forEachChildSafely(F f) {
  if (children_.empty()) return;
  std::vector<Node*> kids = children_;
  for (Node* child : kids) child->retain();
  for (Node* child : kids) {
    // A child taken away by an earlier call-in is skipped. One added meanwhile is not in the copy;
    // attach brings it on stage itself.
    if (child->parent_ == this) f(child);
  }
  for (Node* child : kids) child->release();
}

void Node::onEnterStage() {
  // Set before the children are visited, so a child added during their call-ins is entered by
  // attach. The check on the child's own flag then keeps it from entering twice.
  running_ = true;
  forEachChildSafely([](Node* child) {
    if (!child->running_) child->onEnterStage();
  });
}

void Node::onEntered() {
  entered_ = true;
  forEachChildSafely([](Node* child) {
    if (child->running_ && !child->entered_) child->onEntered();
  });
}

void Node::onExitStage() {
  // Children leave first, while this node still counts as running.
  forEachChildSafely([](Node* child) {
    if (child->running_) child->onExitStage();
  });
  running_ = false;
  entered_ = false;
}

// ---- tree

bool Node::isAncestorOrSelf(const Node* node) const {
  // Walks up from this node looking for the argument. attach uses it to refuse a cycle, such as
  // putting a root, which has no parent to give it away, under its own grandchild.
  for (const Node* p = this; p; p = p->parent_) {
    if (p == node) return true;
  }
  return false;
}

void Node::attach(Node* child, int z) {
  if (!child) {
    log("addChild to \"%s\": no child given", name_.c_str());
    return;
  }
  if (child->parent_ || isAncestorOrSelf(child)) {
    log("addChild to \"%s\": \"%s\" already has a parent", name_.c_str(), child->name_.c_str());
    return;
  }
  // The tree's own hold on the child, given back by removeChild or the destructor.
  child->retain();
  child->parent_ = this;
  child->localZ_ = z;
  child->arrival_ = ++gArrivals;
  children_.push_back(child);
  // Off stage nothing more is due: the child enters together with this node.
  if (!running_) return;
  child->onEnterStage();
  // While a scene fades in it is running but not yet entered, so the child waits and gets
  // onEntered along with its parent.
  if (entered_ && child->running_ && !child->entered_) child->onEntered();
}

void Node::addChild(Node* child) { attach(child, child ? child->localZ_ : 0); }

void Node::addChild(Node* child, int localZOrder) { attach(child, localZOrder); }

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
  // A child that already has a parent keeps its name, since attach is about to refuse it.
  if (child && !child->parent_) child->setName(name);
  attach(child, localZOrder);
}

void Node::removeChild(Node* child) {
  if (!child || child->parent_ != this) return;
  // The exit call-in comes before the unlinking, so the child can still reach its parent there. It
  // may also change the list, hence the search afterwards.
  if (child->running_) child->onExitStage();
  auto it = std::find(children_.begin(), children_.end(), child);
  if (it == children_.end()) return;  // its exit call-in already took it away
  children_.erase(it);
  child->parent_ = nullptr;
  // May destroy the child. If someone else retains it, its actions and timers are not removed
  // here; that happens in the destructor.
  child->release();
}

void Node::removeFromParent() {
  if (parent_) parent_->removeChild(this);
}

void Node::removeAllChildren() {
  forEachChildSafely([this](Node* child) { removeChild(child); });
}

// Looks at direct children only, in the order they were added, and the first of several with the
// same name wins.
Node* Node::getChildByName(const std::string& name) const {
  for (Node* child : children_) {
    if (child->name_ == name) return child;
  }
  return nullptr;
}

// Searches depth first: a match deep under the first child is found before a direct second child
// of that name.
Node* Node::findDescendant(const std::string& name) const {
  for (Node* child : children_) {
    if (child->name_ == name) return child;
    if (Node* found = child->findDescendant(name)) return found;
  }
  return nullptr;
}

Node* Node::findPath(std::initializer_list<const char*> names) const {
  // An empty path answers this node itself.
  const Node* at = this;
  for (const char* name : names) {
    at = at->getChildByName(name);
    if (!at) return nullptr;
  }
  return const_cast<Node*>(at);
}

Node* Node::addStandIn(const std::string& name) {
  Node* standIn = Node::create();
  standIn->setName(name);
  standIn->standIn_ = true;
  // Hidden, so drawing and scene-graph touches pass it by. It is a real child, so the next lookup
  // of the name finds it and logs nothing.
  standIn->setVisible(false);
  addChild(standIn);
  return standIn;
}

Node* Node::need(const std::string& name) {
  if (Node* child = getChildByName(name)) return child;
  log("node \"%s\" not found under \"%s\"", name.c_str(), name_.c_str());
  return addStandIn(name);
}

// Only the first missing step is reported; the steps below it are stand-ins too.
Node* Node::needPath(std::initializer_list<const char*> names) {
  Node* at = this;
  bool reported = false;
  for (const char* name : names) {
    Node* next = at->getChildByName(name);
    if (!next) {
      if (!reported) log("node \"%s\" not found under \"%s\"", name, at->name_.c_str());
      reported = true;
      next = at->addStandIn(name);
    }
    at = next;
  }
  return at;
}

std::vector<Node*> Node::sortedChildren() const {
  std::vector<Node*> kids = children_;
  std::sort(kids.begin(), kids.end(), drawnBefore);
  return kids;
}

void collectDrawOrder(Node* root, std::vector<Node*>* out, bool withInvisible) {
  out->clear();
  if (!root) return;
  visitInDrawOrder(root, out, withInvisible);
  // Each node is moved by its own global z alone, so raising a parent does not raise its children.
  // Nodes with equal global z keep the tree's order.
  std::stable_sort(out->begin(), out->end(),
                   [](const Node* a, const Node* b) { return a->globalZOrder() < b->globalZOrder(); });
}

// ---- properties

void Node::setPosition(Vec2 p) { position_ = p; }
void Node::setAnchorPoint(Vec2 a) { anchor_ = a; }
void Node::setContentSize(Size s) { size_ = s; }
void Node::setScale(float sx, float sy) {
  scaleX_ = sx;
  scaleY_ = sy;
}
void Node::setRotation(float degrees) { rotation_ = degrees; }
void Node::setLocalZOrder(int z) {
  // Setting the same z keeps the node's place. A real change makes it the newest arrival, so going
  // from 0 to 1 and back to 0 leaves it above siblings at 0.
  if (z == localZ_) return;
  localZ_ = z;
  arrival_ = ++gArrivals;
}

// ---- actions and schedules

Action* Node::runAction(ActionPtr action) { return runActionOn(this, std::move(action)); }
void Node::stopAllActions() { removeActionsOf(this); }
void Node::stopAction(Action* action) { stopActionOf(this, action); }
void Node::stopActionByTag(int tag) { stopActionByTagOf(this, tag); }
int Node::numberOfRunningActions() const { return runningActionsOf(const_cast<Node*>(this)); }

void Node::schedule(const std::string& key, float interval, std::function<void(float)> fn) {
  // Registered under this node as well as the key, which lets the destructor drop all its timers
  // in one call.
  director().scheduler().schedule(key, this, interval, std::move(fn));
}
void Node::scheduleOnce(const std::string& key, float delay, std::function<void(float)> fn) {
  // The delay goes in as the interval, and the final true makes it fire once.
  director().scheduler().schedule(key, this, delay, std::move(fn), true);
}
void Node::unschedule(const std::string& key) { director().scheduler().unschedule(key, this); }
bool Node::isScheduled(const std::string& key) const {
  return director().scheduler().isScheduled(key, const_cast<Node*>(this));
}

// ---- layers and scenes: full-screen nodes anchored at their bottom-left corner

Layer* Layer::create() { return createNode<Layer>(); }
bool Layer::init() {
  // The design size is read once, when the layer is set up.
  setContentSize(director().winSize());
  return true;
}

Scene* Scene::create() { return createNode<Scene>(); }
bool Scene::init() {
  setContentSize(director().winSize());
  return true;
}

std::string sceneClassName(const Scene* scene) {
  // The name comes from the first child if that is a layer. A null or empty scene, another kind of
  // first child or a layer without a name gives "Scene".
  const Layer* first =
      scene && !scene->children().empty() ? dynamic_cast<const Layer*>(scene->children().front()) : nullptr;
  return first && first->sceneName() ? first->sceneName() : "Scene";
}

}  // namespace eng
