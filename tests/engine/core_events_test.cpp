// Touch and key dispatch: priorities, claiming and swallowing, listeners changed while an event is being
// dispatched, hit tests in a squeezed layer, and the key codes.
#include <gmock/gmock.h>

#include <map>

#include "core_testing.h"

namespace {

using core_testing::CoreTest;
using ::testing::ElementsAre;

class EventsTest : public CoreTest {
 protected:
  // The base set-up must come first: it resets the director, which would otherwise drop the scene
  // made here.
  void SetUp() override {
    CoreTest::SetUp();
    scene = stage();
    // The plain layer that stage() adds when it is given none; the nodes of the tests hang under
    // it.
    layer = scene->children().front();
  }
  eng::EventDispatcher& dispatcher() { return eng::director().dispatcher(); }
  // A listener that writes "<name> <phase>" to the journal and claims when `claims`.
  eng::TouchListener journaling(const std::string& name, bool claims, bool swallow) {
    eng::TouchListener l;
    l.swallow = swallow;
    // The name is captured by value because the parameter may refer to a temporary that is gone
    // when the call-back runs. The journal is reached through the fixture.
    l.onBegan = [this, name, claims](eng::Touch&) {
      journal.push_back(name + " began");
      return claims;
    };
    l.onMoved = [this, name](eng::Touch&) { journal.push_back(name + " moved"); };
    l.onEnded = [this, name](eng::Touch&) { journal.push_back(name + " ended"); };
    l.onCancelled = [this, name](eng::Touch&) { journal.push_back(name + " cancelled"); };
    return l;
  }
  // No size is set, and none is needed: a touch is offered by order alone, and a hit test is up to
  // the listener's onBegan.
  eng::Node* child(int z) {
    eng::Node* n = eng::Node::create();
    layer->addChild(n, z);
    return n;
  }
  eng::Scene* scene = nullptr;
  eng::Node* layer = nullptr;
  std::vector<std::string> journal;
};

// The listeners are registered in a mixed order, so the result can come only from the priorities
// and z-orders: -7, -2, then z 1 before z 0, then 5. Nobody claims, so everybody is offered the
// touch, and the tap's end is written by no one.
TEST_F(EventsTest, ListenersAreOfferedLowFixedThenTheSceneGraphFromTheTopThenHighFixed) {
  dispatcher().addTouchListenerFixed(journaling("high", false, false), 5);
  dispatcher().addTouchListener(journaling("under", false, false), child(0));
  dispatcher().addTouchListenerFixed(journaling("low", false, false), -2);
  dispatcher().addTouchListener(journaling("over", false, false), child(1));
  dispatcher().addTouchListenerFixed(journaling("lowest", false, false), -7);
  // With z 2 it would be the first of the scene graph if it were visible.
  eng::Node* hidden = child(2);
  hidden->setVisible(false);
  dispatcher().addTouchListener(journaling("hidden", false, false), hidden);
  tap({10, 10});
  EXPECT_THAT(journal, ElementsAre("lowest began", "low began", "over began", "under began", "high began"));
}

TEST_F(EventsTest, ASwallowingClaimHidesTheTouchAndOnlyClaimersSeeTheRest) {
  struct Case {
    const char* what;
    bool topClaims, topSwallows;
    std::vector<std::string> journal;
  };
  const Case cases[] = {
      {"refused: offered on", false, true, {"top began", "bottom began", "bottom moved", "bottom ended"}},
      {"claimed, not swallowed: both follow",
       true,
       false,
       {"top began", "bottom began", "top moved", "bottom moved", "top ended", "bottom ended"}},
      {"claimed and swallowed", true, true, {"top began", "top moved", "top ended"}},
  };
  for (const Case& c : cases) {
    // Nodes of earlier cases stay under the layer, so their listeners are removed to keep them out
    // of this case's journal.
    dispatcher().removeAllListeners();
    journal.clear();
    // The bottom listener always claims, so its silence in the last case can only come from the
    // swallowing above it. It is registered first but offered last, because its node has the lower
    // z-order.
    dispatcher().addTouchListener(journaling("bottom", true, false), child(0));
    dispatcher().addTouchListener(journaling("top", c.topClaims, c.topSwallows), child(1));
    touch(eng::TouchPhase::Began, {10, 10});
    touch(eng::TouchPhase::Moved, {20, 10});
    touch(eng::TouchPhase::Ended, {20, 10});
    touch(eng::TouchPhase::Moved, {30, 10});  // after the end: nobody
    EXPECT_EQ(journal, c.journal) << c.what;
  }
}

TEST_F(EventsTest, TwoFingersAreFollowedApartAndACancelEndsAClaim) {
  dispatcher().addTouchListenerFixed(journaling("a", true, true), 1);
  std::map<int, eng::Vec2> previous;
  eng::TouchListener watcher;
  watcher.onBegan = [](eng::Touch&) { return true; };
  // Keyed by finger, to show that each one has its own previous point: finger 1 moves after finger
  // 2 has gone down at (500, 500), yet its previous location is (10, 10).
  watcher.onMoved = [&](eng::Touch& t) { previous[t.id()] = t.previousLocation(); };
  dispatcher().addTouchListenerFixed(watcher, -1);
  touch(eng::TouchPhase::Began, {10, 10}, 1);
  touch(eng::TouchPhase::Began, {500, 500}, 2);
  touch(eng::TouchPhase::Moved, {20, 20}, 1);
  touch(eng::TouchPhase::Moved, {510, 510}, 2);
  EXPECT_EQ(previous[1], eng::Vec2(10, 10));
  EXPECT_EQ(previous[2], eng::Vec2(500, 500));
  touch(eng::TouchPhase::Cancelled, {20, 20}, 1);
  // Finger 1 has been cancelled, so this move reaches nobody, while finger 2 keeps its claim and
  // still gets its end.
  touch(eng::TouchPhase::Moved, {30, 30}, 1);
  touch(eng::TouchPhase::Ended, {510, 510}, 2);
  // the watcher swallows nothing, so "a" sees every touch; "a" swallows, but it comes after the watcher
  EXPECT_THAT(journal, ElementsAre("a began", "a began", "a moved", "a moved", "a cancelled", "a ended"));
}

TEST_F(EventsTest, AListenerRemovedDuringDispatchGetsNothingMore) {
  // Captured by reference, because the id exists only once the second listener is registered,
  // after the call-back that uses it has been written.
  eng::ListenerId later = 0;
  eng::Node* top = child(1);
  eng::Node* bottom = child(0);
  eng::TouchListener remover = journaling("top", true, false);
  remover.onBegan = [&](eng::Touch&) {
    journal.push_back("top began");
    // The bottom listener is next in line for this very touch, so it must be skipped although the
    // dispatch has already begun.
    dispatcher().removeListener(later);
    return true;
  };
  remover.onEnded = [&](eng::Touch&) {
    journal.push_back("top ended");
    dispatcher().removeListenersFor(top);  // itself, while its own call-back runs
  };
  dispatcher().addTouchListener(remover, top);
  later = dispatcher().addTouchListener(journaling("bottom", true, false), bottom);
  dispatcher().addTouchListenerFixed(journaling("fixed", true, false), 1);
  tap({10, 10});
  tap({10, 10});
  // The first tap goes to top and fixed, since bottom is removed before its turn. Top then removes
  // itself at the end of that tap, but the fixed listener still gets the same end. The second tap
  // finds only the fixed one.
  EXPECT_THAT(journal, ElementsAre("top began", "fixed began", "top ended", "fixed ended", "fixed began",
                                   "fixed ended"));
  EXPECT_EQ(dispatcher().listenerCount(), 1u);
}

TEST_F(EventsTest, AListenerAddedDuringDispatchWaitsForTheNextTouch) {
  eng::TouchListener adder;
  adder.onBegan = [&](eng::Touch&) {
    journal.push_back("adder began");
    // Priority 2 comes after the adder's own 1, and the adder refuses the touch, so a dispatch
    // that walked the live list would reach the new listener in the same pass.
    dispatcher().addTouchListenerFixed(journaling("new", true, false), 2);
    return false;
  };
  dispatcher().addTouchListenerFixed(adder, 1);
  touch(eng::TouchPhase::Began, {10, 10});
  EXPECT_THAT(journal, ElementsAre("adder began"));
}

// The layer is squeezed below a banner (scaled and moved up); a finger on what is drawn still hits it.
TEST_F(EventsTest, TouchesArriveInDesignUnitsAndHitNodesWhereTheyAreDrawn) {
  // Two pixels to a design unit on both axes, so that a mix-up of pixels and units shows.
  eng::director().setFrameSize({1920, 1280});
  layer->setScale(1, 0.9f);
  layer->setPosition(0, 64);
  eng::Node* button = child(0);
  button->setContentSize({100, 50});
  button->setPosition(400, 300);
  bool hit = false;
  eng::Vec2 design;
  eng::TouchListener l;
  l.onBegan = [&](eng::Touch& t) {
    design = t.location();
    // The box is in the space of the button's parent, so the point has to be taken into the layer
    // first. The centre of the drawn button, y 356.5, becomes (356.5 - 64) / 0.9 = 325, inside 300
    // to 350.
    hit = button->boundingBox().contains(layer->convertToNodeSpace(t.location()));
    return hit;
  };
  dispatcher().addTouchListener(l, button);
  eng::Rect drawn = button->worldBoundingBox();
  // The button's lower edge at 300 is drawn at 300 * 0.9 + 64 = 334.
  EXPECT_NEAR(drawn.minY(), 64 + 270, 1e-3);
  dispatcher().dispatchTouch(eng::TouchPhase::Began, 0, eng::director().convertToUI(drawn.center()));
  EXPECT_TRUE(hit);
  EXPECT_NEAR(design.x, drawn.midX(), 1e-3);
  EXPECT_NEAR(design.y, drawn.midY(), 1e-3);
  // pixels straight from the host: (900, 1280 - 2 * 300) is design (450, 300), below the squeezed button
  dispatcher().dispatchTouch(eng::TouchPhase::Began, 1, {900, 680});
  EXPECT_NEAR(design.x, 450, 1e-3);
  EXPECT_NEAR(design.y, 300, 1e-3);
  // Design y 300 becomes (300 - 64) / 0.9, about 262, in the layer. Without that conversion it
  // would lie on the button's lower edge.
  EXPECT_FALSE(hit);
}

TEST_F(EventsTest, KeysCarryTheEngineCodesAndReachEveryKeyListener) {
  // Back and Escape share one code, so a listener cannot tell them apart; Backspace has its own.
  EXPECT_EQ(static_cast<int>(eng::KeyCode::Back), 6);
  EXPECT_EQ(static_cast<int>(eng::KeyCode::Escape), 6);
  EXPECT_EQ(static_cast<int>(eng::KeyCode::Backspace), 7);
  std::vector<std::string> got;
  auto listener = [&](const char* name) {
    eng::KeyListener k;
    k.onPressed = [&got, name](eng::KeyCode c) {
      got.push_back(std::string(name) + " " + std::to_string(int(c)));
    };
    k.onReleased = [&got, name](eng::KeyCode c) {
      got.push_back(std::string(name) + " up " + std::to_string(int(c)));
    };
    return k;
  };
  dispatcher().addKeyListenerFixed(listener("exit"), 3);
  eng::Node* hidden = child(0);
  hidden->setVisible(false);  // keys ignore visibility
  dispatcher().addKeyListener(listener("layer"), hidden);
  dispatcher().dispatchKey(eng::KeyCode::Back, true);
  dispatcher().dispatchKey(eng::KeyCode::Backspace, false);
  // Keys follow the order of touches, with the listener on a node before the positive fixed
  // priority, but no listener can keep a key from the next one.
  EXPECT_THAT(got, ElementsAre("layer 6", "exit 6", "layer up 7", "exit up 7"));
  hidden->removeFromParent();
  frames(1);  // freed with the pool: its listener goes with it
  dispatcher().dispatchKey(eng::KeyCode::Other, true);
  EXPECT_EQ(got.back(), "exit 0");
  EXPECT_EQ(dispatcher().listenerCount(), 1u);
}

TEST_F(EventsTest, RegistrationWithoutANodeOrWithPriorityZeroIsRefusedAndLogged) {
  // An id of 0 means that nothing was registered. Priority 0 is refused because negative ones run
  // before the scene graph and positive ones after it, which leaves no place for zero. Each
  // refusal writes one log line.
  EXPECT_EQ(dispatcher().addTouchListener(eng::TouchListener{}, nullptr), 0);
  EXPECT_EQ(dispatcher().addTouchListenerFixed(eng::TouchListener{}, 0), 0);
  EXPECT_EQ(dispatcher().addKeyListenerFixed(eng::KeyListener{}, 0), 0);
  EXPECT_EQ(dispatcher().listenerCount(), 0u);
  EXPECT_EQ(texts(eng::Ev::Log).size(), 3u);
}

}  // namespace
