// The node tree: names and paths, z-order, bounding boxes, node and world space, and who frees whom.
#include <gmock/gmock.h>

#include <cmath>

#include "core_testing.h"
#include "engine/core/events.h"
#include "engine/core/scheduler.h"

namespace {

using core_testing::CoreTest;
using core_testing::kFrame;
using core_testing::Watched;
using ::testing::ElementsAre;

// CoreTest supplies the rest: a freshly reset director stepping 1/30 s a frame, and events_, which
// texts() filters by kind. Tests that only build a tree need no scene; those that step frames or
// send touches call stage() first.
class NodeTest : public CoreTest {};

// Returns the new child, not the parent, so calls nest from the outside in: named(named(face,
// "eyeBallsBone"), "eyeBalls") adds two levels and hands back the deeper one.
eng::Node* named(eng::Node* parent, const char* name) {
  eng::Node* n = eng::Node::create();
  n->setName(name);
  parent->addChild(n);
  return n;
}

// Allows 0.001 because turned boxes go through sines and cosines. The checks don't stop at the
// first failure, so a wrong box shows which of its four numbers are off, with `what` naming the
// table row.
void expectRect(const eng::Rect& got, const eng::Rect& want, const char* what) {
  constexpr float kEps = 1e-3f;
  EXPECT_NEAR(got.minX(), want.minX(), kEps) << what;
  EXPECT_NEAR(got.minY(), want.minY(), kEps) << what;
  EXPECT_NEAR(got.size.width, want.size.width, kEps) << what;
  EXPECT_NEAR(got.size.height, want.size.height, kEps) << what;
}

TEST_F(NodeTest, ChildrenAreFoundByNameByPathAndAsDescendants) {
  eng::Node* root = eng::Node::create();
  eng::Node* centre = named(root, "centreBone");
  // The two spellings are separate names: centerBone sits inside centreBone, so the path further
  // down needs both steps.
  eng::Node* face = named(named(centre, "centerBone"), "faceBone");
  eng::Node* eyes = named(named(face, "eyeBallsBone"), "eyeBalls");
  EXPECT_EQ(root->getChildByName("centreBone"), centre);
  EXPECT_EQ(root->getChildByName("faceBone"), nullptr);  // direct children only
  EXPECT_EQ(root->findDescendant("eyeBalls"), eyes);
  EXPECT_EQ(root->findPath({"centreBone", "centerBone", "faceBone", "eyeBallsBone", "eyeBalls"}), eyes);
  EXPECT_EQ(root->findPath({"centreBone", "faceBone"}), nullptr);  // a skipped step is not found
}

TEST_F(NodeTest, AMissingNodeIsLoggedOnceAndAnsweredWithAnInvisibleStandIn) {
  eng::Node* root = eng::Node::create();
  root->setName("shopping");
  eng::Node* first = root->need("bin");
  eng::Node* again = root->need("bin");
  eng::Node* deep = root->needPath({"cart", "wheel", "nut"});
  EXPECT_EQ(first, again);
  EXPECT_TRUE(first->isStandIn());
  EXPECT_FALSE(first->isVisible());
  EXPECT_EQ(deep->name(), "nut");
  EXPECT_EQ(root->findPath({"cart", "wheel", "nut"}), deep);
  EXPECT_THAT(texts(eng::Ev::Log), ElementsAre("node \"bin\" not found under \"shopping\"",
                                               "node \"cart\" not found under \"shopping\""));
}

TEST_F(NodeTest, SiblingsSortByLocalZOrderThenByArrival) {
  eng::Node* root = eng::Node::create();
  eng::Node* a = eng::Node::create();
  eng::Node* b = eng::Node::create();
  eng::Node* c = eng::Node::create();
  eng::Node* d = eng::Node::create();
  // Expected order: b at -1, d at 0, then a and c, which tie at 1 and keep the order they were
  // added in.
  root->addChild(a, 1);
  root->addChild(b, -1);
  root->addChild(c, 1);
  root->addChild(d, 0);
  EXPECT_THAT(root->sortedChildren(), ElementsAre(b, d, a, c));
  a->setLocalZOrder(0);  // a new z-order is a new arrival: on top of d
  // Back at 1, a now counts as arriving after c, so the tie goes the other way. Setting the old
  // value directly might change nothing, hence the detour through 0.
  a->setLocalZOrder(1);
  EXPECT_THAT(root->sortedChildren(), ElementsAre(b, d, c, a));
  EXPECT_THAT(root->children(), ElementsAre(a, b, c, d));  // the child list keeps the order of adding
}

// The box in the parent's space is the axis-aligned box around the transformed content rectangle.
TEST_F(NodeTest, BoundingBoxesFollowAnchorScaleAndRotation) {
  struct Case {
    const char* what;
    eng::Vec2 anchor;
    float sx, sy, degrees;
    eng::Rect box;
  };
  // The content is 40 x 20 at (100, 200) in each row. Centred, the left edge is 100 - 0.5 * 40 =
  // 80. Mirrored about x = 100, the box runs from 60 to 100. A clockwise quarter turn takes corner
  // (40, 0) to (0, -40), so y runs from 160 to 200. At 45 degrees half the width is (20 + 10) *
  // 0.70711 = 21.2132.
  const Case cases[] = {
      {"bottom-left anchor", {0, 0}, 1, 1, 0, {100, 200, 40, 20}},
      {"centred", {0.5f, 0.5f}, 1, 1, 0, {80, 190, 40, 20}},
      {"scaled per axis", {0.5f, 0.5f}, 2, 3, 0, {60, 170, 80, 60}},
      {"mirrored", {0, 0}, -1, 1, 0, {60, 200, 40, 20}},
      {"quarter turn clockwise", {0, 0}, 1, 1, 90, {100, 160, 20, 40}},
      {"eighth turn", {0.5f, 0.5f}, 1, 1, 45, {100 - 21.2132f, 200 - 21.2132f, 42.4264f, 42.4264f}},
  };
  for (const Case& c : cases) {
    eng::Node* n = eng::Node::create();
    n->setContentSize({40, 20});
    n->setPosition(100, 200);
    n->setAnchorPoint(c.anchor);
    n->setScale(c.sx, c.sy);
    n->setRotation(c.degrees);
    expectRect(n->boundingBox(), c.box, c.what);
  }
}

TEST_F(NodeTest, PointsConvertBetweenNodeAndWorldSpaceThroughTheParentChain) {
  eng::Scene* scene = stage();
  eng::Node* outer = eng::Node::create();
  outer->setPosition(100, 50);
  outer->setScale(2, 0.5f);
  // Goes under the layer that stage() made, not under the scene itself. The expected figures rely
  // on the scene and layer adding no shift or scale of their own.
  scene->children().front()->addChild(outer);
  eng::Node* inner = eng::Node::create();
  inner->setContentSize({10, 10});
  inner->setPosition(20, 40);
  inner->setRotation(90);
  outer->addChild(inner);
  // inner (5, 0) -> turned clockwise to (0, -5) -> (20, 35) in outer -> (140, 67.5) in the world
  eng::Vec2 world = inner->convertToWorldSpace({5, 0});
  EXPECT_NEAR(world.x, 140, 1e-3);
  EXPECT_NEAR(world.y, 67.5, 1e-3);
  eng::Vec2 back = inner->convertToNodeSpace(world);
  EXPECT_NEAR(back.x, 5, 1e-3);
  EXPECT_NEAR(back.y, 0, 1e-3);
  // The 10 x 10 content turned clockwise covers x 0 to 10 and y -10 to 0, so x 20 to 30 and y 30
  // to 40 in outer. Doubling x and halving y, then adding (100, 50), gives 140 to 160 and 65 to
  // 70.
  expectRect(inner->worldBoundingBox(), {140, 65, 20, 5}, "world box");
}

TEST_F(NodeTest, ScreenPixelsBecomeDesignUnitsWithEachAxisStretchedOnItsOwn) {
  eng::Director& d = eng::director();
  d.setFrameSize({1920, 1080});
  d.setDesignResolution({960, 640}, eng::ResolutionPolicy::ExactFit);
  EXPECT_FLOAT_EQ(d.scaleX(), 2);
  EXPECT_FLOAT_EQ(d.scaleY(), 1080.0f / 640);
  // 480 / 2 = 240 across; 270 / 1.6875 = 160 down from the top. Design y counts upwards, so the
  // result is 640 - 160 = 480.
  eng::Vec2 gl = d.convertToGL({480, 270});  // a quarter in from the top-left corner
  EXPECT_FLOAT_EQ(gl.x, 240);
  EXPECT_FLOAT_EQ(gl.y, 480);
  eng::Vec2 ui = d.convertToUI(gl);
  EXPECT_FLOAT_EQ(ui.x, 480);
  EXPECT_FLOAT_EQ(ui.y, 270);
  d.setFrameSize({0, 100});  // refused, logged
  EXPECT_EQ(d.frameSize(), eng::Size(1920, 1080));
  EXPECT_EQ(texts(eng::Ev::Log).size(), 1u);
}

TEST_F(NodeTest, ARemovedNodeIsFreedWithItsChildrenAndNothingOfItRunsAgain) {
  eng::Scene* scene = stage();
  bool parentFreed = false, childFreed = false;
  auto* parent = new Watched(&parentFreed);
  parent->autorelease();
  auto* child = new Watched(&childFreed);
  child->autorelease();
  child->setContentSize({960, 640});
  parent->addChild(child);
  scene->addChild(parent);
  int ran = 0;
  // One counter serves the action, the schedule and the listener, so whichever outlives the node
  // is caught. The delay lasts about three frames, so the single frame before the removal is
  // counted by "tick" alone.
  child->runAction(eng::seq(eng::delay(0.1f), eng::call([&] { ++ran; })));
  child->schedule("tick", 0, [&](float) { ++ran; });
  eng::TouchListener l;
  l.onBegan = [&](eng::Touch&) { return ++ran > 0; };
  eng::director().dispatcher().addTouchListener(l, child);
  frames(1);
  EXPECT_EQ(ran, 1);  // the schedule ran once
  parent->removeFromParent();
  // Checked straight after the removal, with no frame or pool drain between, so the parent link
  // must have been the last reference.
  EXPECT_TRUE(parentFreed);
  EXPECT_TRUE(childFreed);
  EXPECT_EQ(eng::director().dispatcher().listenerCount(), 0u);
  // Ten frames, about 0.33 s, outlast the 0.1 s delay, and the tap falls inside the child's former
  // 960 x 640 area.
  frames(10);
  tap({10, 10});
  EXPECT_EQ(ran, 1);
}

// A call-back of a sequence that replaces the scene frees the node it runs on while the sequence is being
// stepped; the rest of the sequence, the node's schedule and its listener never run (ASan checks the rest).
TEST_F(NodeTest, ReplacingTheSceneFromInsideASequenceIsSafe) {
  bool freed = false;
  auto* layer = new Watched(&freed);
  layer->autorelease();
  layer->init();
  eng::Scene* scene = stage(layer);
  (void)scene;
  int after = 0;
  eng::TouchListener l;
  l.onBegan = [&](eng::Touch&) { return ++after > 0; };
  eng::director().dispatcher().addTouchListener(l, layer);
  layer->schedule("late", 0.5f, [&](float) { ++after; });
  // Both branches come due after the same 0.2 s. The first swaps the scene without a fade, so
  // neither its own next call nor the eased sequence beside it may still run.
  layer->runAction(eng::spawn(
      eng::seq(eng::delay(0.2f), eng::call([] { eng::director().replaceScene(eng::Scene::create(), 0); }),
               eng::call([&] { ++after; })),
      eng::easeCubicInOut(eng::seq(eng::delay(0.2f), eng::call([&] { ++after; })))));
  // Seven frames are 0.233 s, just past the delay but short of the 0.5 s of "late"; the 30 that
  // follow go well beyond it.
  frames(7);
  EXPECT_TRUE(freed);
  frames(30);
  tap({480, 320});
  EXPECT_EQ(after, 0);
}

}  // namespace
