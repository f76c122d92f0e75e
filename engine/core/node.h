// The scene graph: nodes, layers and scenes.
//
// A parent owns (retains) its children. Releasing a node stops everything that runs for it: its actions,
// its timelines, its schedules and its event listeners are removed before it is freed, so no call-back of a
// released node ever runs.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/action.h"
#include "engine/core/geometry.h"
#include "engine/core/ref.h"

namespace eng {

// 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Affine {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Affine then(const Affine& parent) const;  // this followed by parent
  Affine inverse() const;
};
Rect applyToRect(const Affine& t, const Rect& r);  // axis-aligned box of the transformed rectangle

class Node : public Ref {
 public:
  static Node* create();
  Node();
  ~Node() override;

  // Build call-in ("built"): factories call it; false means the object could not be built.
  virtual bool init() { return true; }
  // Stage call-ins, in this order for a scene that is run or faded to:
  // onEnterStage (the scene becomes the director's incoming scene), onEntered (its enter transition has
  // finished; right after onEnterStage when run without transition), onExitStage (it leaves the director).
  // Children added to a node on stage get onEnterStage at once, and onEntered at once when the node's own
  // enter transition has finished (else together with it). Removing a child on stage gives it onExitStage.
  // Overrides call the base.
  virtual void onEnterStage();
  virtual void onEntered();
  virtual void onExitStage();
  bool isRunning() const { return running_; }
  bool hasEntered() const { return entered_; }  // on stage with its enter transition finished

  // What the tree dump calls this node ("node", "sprite", "bone", "particle", "loadingbar", "menu", ...).
  virtual const char* kind() const { return "node"; }

  // ---- tree
  void addChild(Node* child);
  void addChild(Node* child, int localZOrder);
  void addChild(Node* child, int localZOrder, const std::string& name);
  void removeChild(Node* child);
  void removeFromParent();
  void removeAllChildren();
  Node* parent() const { return parent_; }
  // Children in the order they were added (not sorted by z-order).
  const std::vector<Node*>& children() const { return children_; }
  // Direct child by name (first in child order), or nullptr.
  Node* getChildByName(const std::string& name) const;
  // First descendant in depth-first child order whose own name is `name`, or nullptr.
  Node* findDescendant(const std::string& name) const;
  // Follows direct children by name, one step per name (skeleton bones), or nullptr.
  Node* findPath(std::initializer_list<const char*> names) const;
  // Like getChildByName / findPath, but never returns null: a missing node is logged once
  //   "node \"%s\" not found under \"%s\""
  // and answered with an invisible empty stand-in child of that name, so scene code can use it safely.
  Node* need(const std::string& name);
  Node* needPath(std::initializer_list<const char*> names);
  bool isStandIn() const { return standIn_; }

  const std::string& name() const { return name_; }
  void setName(const std::string& n) { name_ = n; }
  int tag() const { return tag_; }
  void setTag(int t) { tag_ = t; }

  // ---- properties
  Vec2 position() const { return position_; }
  void setPosition(Vec2 p);
  void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
  float positionX() const { return position_.x; }
  float positionY() const { return position_.y; }
  Vec2 anchorPoint() const { return anchor_; }
  void setAnchorPoint(Vec2 a);
  Size contentSize() const { return size_; }
  virtual void setContentSize(Size s);
  float scaleX() const { return scaleX_; }
  float scaleY() const { return scaleY_; }
  float scale() const { return scaleX_; }  // meaningful when x and y agree
  void setScale(float s) { setScale(s, s); }
  void setScale(float sx, float sy);
  void setScaleX(float sx) { setScale(sx, scaleY_); }
  void setScaleY(float sy) { setScale(scaleX_, sy); }
  float rotation() const { return rotation_; }  // degrees, clockwise
  void setRotation(float degrees);
  uint8_t opacity() const { return opacity_; }
  void setOpacity(uint8_t o) { opacity_ = o; }
  bool isVisible() const { return visible_; }
  void setVisible(bool v) { visible_ = v; }
  int localZOrder() const { return localZ_; }
  // A changed z-order counts as a new arrival: the node goes on top of the siblings that share it.
  void setLocalZOrder(int z);
  float globalZOrder() const { return globalZ_; }
  void setGlobalZOrder(float z) { globalZ_ = z; }
  // Colour a sprite or placeholder is drawn with (white = as the image is).
  Color3 color() const { return color_; }
  void setColor(Color3 c) { color_ = c; }

  // ---- space
  // Transform from this node's space into its parent's space.
  Affine nodeToParent() const;
  Affine nodeToWorld() const;
  Affine worldToNode() const { return nodeToWorld().inverse(); }
  Vec2 convertToWorldSpace(Vec2 local) const { return nodeToWorld().apply(local); }
  Vec2 convertToNodeSpace(Vec2 world) const { return worldToNode().apply(world); }
  // Axis-aligned box of the transformed content rectangle, in the parent's space.
  Rect boundingBox() const;
  // The same box in world space (the scenario runner's node point is its centre).
  Rect worldBoundingBox() const;

  // ---- actions (see engine/action.h). The node's action list is stepped once per frame.
  Action* runAction(ActionPtr action);
  void stopAllActions();
  void stopAction(Action* action);
  void stopActionByTag(int tag);
  int numberOfRunningActions() const;

  // ---- schedules under a string key: `fn` runs every `interval` seconds of game time while the node lives
  void schedule(const std::string& key, float interval, std::function<void(float)> fn);
  void scheduleOnce(const std::string& key, float delay, std::function<void(float)> fn);
  void unschedule(const std::string& key);
  bool isScheduled(const std::string& key) const;

  // Order in which the children are drawn: local z-order, ties by order of arrival.
  std::vector<Node*> sortedChildren() const;
  unsigned arrival() const { return arrival_; }

 protected:
  Node* parent_ = nullptr;
  std::vector<Node*> children_;

 private:
  void attach(Node* child, int z);
  bool isAncestorOrSelf(const Node* node) const;
  Node* addStandIn(const std::string& name);
  template <class F>
  void forEachChildSafely(F f);
  std::string name_;
  int tag_ = -1;
  Vec2 position_;
  Vec2 anchor_;
  Size size_;
  float scaleX_ = 1, scaleY_ = 1;
  float rotation_ = 0;
  uint8_t opacity_ = 255;
  bool visible_ = true;
  bool running_ = false;
  bool entered_ = false;  // onEntered given since the last onEnterStage
  bool standIn_ = false;
  int localZ_ = 0;
  float globalZ_ = 0;
  unsigned arrival_ = 0;
  Color3 color_;
};

// A layer: a full-screen node (960 x 640 design units) that scene classes derive from.
class Layer : public Node {
 public:
  static Layer* create();
  bool init() override;
  const char* kind() const override { return "layer"; }
  // The name traces and scenarios know the layer's scene by, as its class declares it; null when none.
  void setSceneName(const char* name) { sceneName_ = name; }
  const char* sceneName() const { return sceneName_; }

 private:
  const char* sceneName_ = nullptr;
};

// A scene: the root the director runs. Its name for the trace and the runner is the one its first child
// layer declares (see sceneClassName).
class Scene : public Node {
 public:
  static Scene* create();
  bool init() override;
  const char* kind() const override { return "scene"; }
};

// The scene name declared by the scene's first child layer ("GamePlaySceneShopping"), or "Scene".
std::string sceneClassName(const Scene* scene);

// Factory helper for game classes: new T, init(), autorelease; nullptr (and deleted) when init fails.
template <class T, class... Args>
T* createNode(Args&&... args) {
  T* node = new T(std::forward<Args>(args)...);
  if (!node->init()) {
    delete node;
    return nullptr;
  }
  node->autorelease();
  return node;
}

}  // namespace eng
