// Actions stepped by the director: timing to the frame (a newly run action's first step counts no time),
// eases (nested, and of whole sequences), moves that run together, and call-backs that stop what is running
// them.
#include <gmock/gmock.h>

#include <functional>

#include "core_testing.h"

namespace {

using core_testing::CoreTest;
using core_testing::kFrame;
using ::testing::ElementsAre;

class ActionTest : public CoreTest {
 protected:
  // The order matters: stage() has to provide the running scene before the node can be added to
  // it. No frame has been counted when a test body begins, which is why some tests compare
  // frames() with plain numbers.
  void SetUp() override {
    CoreTest::SetUp();
    stage();
    node = eng::Node::create();
    eng::director().runningScene()->addChild(node);
  }
  // The frame (counted from 1 after the action was run) in which `mark` was first called, or 0.
  long frameOf(std::function<eng::ActionPtr(std::function<void()>)> make, int limit = 200) {
    // Zero stands for not called yet, which works because the mark runs in frame 1 at the
    // earliest. If the limit runs out first, the result is 0 too, and no expected frame in the
    // table matches that.
    long at = 0;
    node->runAction(make([&at] {
      if (at == 0) at = eng::director().frames();
    }));
    long start = eng::director().frames();
    for (int i = 0; i < limit && at == 0; ++i) frames(1);
    return at ? at - start : 0;
  }
  // The frame after running an action takes no time: the action's clock starts there.
  void startClocks() { frames(1); }
  eng::Node* node = nullptr;
};

using Mark = std::function<void()>;

// The expected frame is one for the step that takes no time, plus the total duration in thirtieths
// of a second, rounded up. So 0.4 s gives 1 + 12 = 13, and 0.034 s, which is 1.02 frames, gives 1
// + 2 = 3.
TEST_F(ActionTest, StepsFinishInTheFirstFrameAtWhichTheirDurationHasElapsed) {
  struct Case {
    const char* what;
    std::function<eng::ActionPtr(Mark)> make;
    long frame;
  };
  const Case cases[] = {
      {"a call alone runs in the next frame", [](Mark m) { return eng::call(m); }, 1},
      {"one frame after the first", [](Mark m) { return eng::seq(eng::delay(kFrame), eng::call(m)); }, 2},
      {"0.4 s is 12 frames after the first", [](Mark m) { return eng::seq(eng::delay(0.4f), eng::call(m)); },
       13},
      {"just over a frame takes two", [](Mark m) { return eng::seq(eng::delay(0.034f), eng::call(m)); }, 3},
      {"zero-length steps share a frame",
       [](Mark m) {
         return eng::seq(eng::delay(0.1f), eng::show(), eng::call([] {}), eng::delay(0), eng::call(m));
       },
       4},
      {"thirty 0.1 s waits do not drift",
       [](Mark m) {
         std::vector<eng::ActionPtr> steps;
         // Thirty waits of three frames make 90, plus the first. Rounding errors that piled up
         // over the waits, or a frame lost at each join, would push the call past 91.
         for (int i = 0; i < 30; ++i) steps.push_back(eng::delay(0.1f));
         steps.push_back(eng::call(m));
         return eng::seq(std::move(steps));
       },
       91},
      {"leftover time passes between moves",
       [](Mark m) {
         // A quarter second is 7.5 frames. The half frame left by the first move counts for the
         // second, so both end after 15 frames; rounding each up to 8 would give 17 instead of 16.
         return eng::seq(eng::moveBy(0.25f, {1, 0}), eng::moveBy(0.25f, {1, 0}), eng::call(m));
       },
       16},
      {"a spawn ends with its longest part",
       [](Mark m) { return eng::seq(eng::spawn(eng::delay(0.1f), eng::delay(0.5f)), eng::call(m)); }, 16},
      {"repeat runs its body n times",
       [](Mark m) { return eng::seq(eng::repeat(eng::delay(0.2f), 3), eng::call(m)); }, 19},
      {"a repeat of call-backs runs them all in its first frame",
       [](Mark m) { return eng::seq(eng::repeat(eng::call([] {}), 3), eng::call(m)); }, 1},
      {"at() counts from the start",
       [](Mark m) {
         // The later step is listed first on purpose: the mark still runs at 1.0 s, not 1.2 s, so
         // the times are neither taken in table order nor added up.
         return eng::at({{1.0, m}, {0.2, [] {}}});
       },
       31},
      {"an eased wait lasts as long",
       [](Mark m) { return eng::seq(eng::easeBackOut(eng::delay(0.5f)), eng::call(m)); }, 16},
  };
  for (const Case& c : cases) EXPECT_EQ(frameOf(c.make), c.frame) << c.what;
}

// A chain whose every link is run anew from the last call-back of the one before (the splash's loading steps)
// costs one frame more per link than the sum of its waits.
TEST_F(ActionTest, EveryLinkOfAChainOfRunActionsCostsOneFrame) {
  struct Case {
    const char* what;
    int links;
    std::function<eng::ActionPtr(Mark)> link;
    long lastFrame;
  };
  // Makes a link that waits and then calls on. Seconds are captured by value because the returned
  // function is used after this one has ended.
  auto wait = [](float seconds) {
    return [seconds](Mark next) { return eng::seq(eng::delay(seconds), eng::call(next)); };
  };
  auto table = [](Mark next) { return eng::at({{0.0, [] {}}, {0.4, next}}); };
  // A link of 0.1 s costs 3 frames plus its own first one, so 2 links take 8 and 66 take 264. A
  // bare call costs 1 frame, and a table ending at 0.4 s costs 13, so three of them take 39.
  const Case cases[] = {
      {"a lone delay of 0.1 s", 1, wait(0.1f), 4},
      {"two links", 2, wait(0.1f), 8},
      {"the splash's 66 links of 0.1 s", 66, wait(0.1f), 264},
      {"a call-back alone is a frame a link", 5, [](Mark next) { return eng::call(next); }, 5},
      {"links of at() tables", 3, table, 39},
  };
  for (const Case& c : cases) {
    int left = c.links;
    long last = 0;
    // The function captures itself by reference so that it can hand itself to the next link. With
    // two links, the first call brings left to 1 and runs the second link; the next call brings it
    // to 0 and records the frame.
    std::function<void()> next = [&] {
      if (--left > 0)
        node->runAction(c.link(next));
      else
        last = eng::director().frames();
    };
    long start = eng::director().frames();
    node->runAction(c.link(next));
    // The limit must stay above the longest chain, 264 frames. A chain that never ends leaves last
    // at 0 and fails the comparison instead of hanging the test.
    for (int i = 0; i < 400 && last == 0; ++i) frames(1);
    EXPECT_EQ(last - start, c.lastFrame) << c.what;
  }
}

TEST_F(ActionTest, RepeatForeverKeepsItsPeriodFromItsFirstFrame) {
  std::vector<long> when;
  long start = eng::director().frames();
  node->runAction(eng::repeatForever(
      eng::seq(eng::delay(0.5f), eng::call([&] { when.push_back(eng::director().frames() - start); }))));
  frames(61);
  // Just the first round pays for the frame without time: 1 + 15 = 16, then every 15 frames. Were
  // each round started like a new action, the calls would come at 16, 32 and 48.
  EXPECT_THAT(when, ElementsAre(16, 31, 46, 61));
}

TEST_F(ActionTest, TimedStepsOfEqualTimeRunInTableOrderInOneFrame) {
  std::vector<std::string> order;
  std::vector<long> when;
  auto mark = [&](const char* what) {
    return [&, what] {
      order.push_back(what);
      when.push_back(eng::director().frames());
    };
  };
  // The table is out of order and has two steps at 0.4 s. They must be sorted by time with b still
  // ahead of c, both in frame 1 + 12 = 13, with d in frame 1 + 15 = 16.
  node->runAction(eng::at({{0.4, mark("b")}, {0.0, mark("a")}, {0.4, mark("c")}, {0.5, mark("d")}}));
  frames(20);
  EXPECT_THAT(order, ElementsAre("a", "b", "c", "d"));
  EXPECT_THAT(when, ElementsAre(1, 13, 13, 16));
}

// A move applies its change step by step and doesn't set an absolute position, so several can
// share a node. Even moveTo() fixes its distance at the start: here x ends at 100 + 90 + 300 =
// 490, not at the target 400.
TEST_F(ActionTest, MovesRunningTogetherOnOneNodeAddUp) {
  node->setPosition(100, 100);
  node->runAction(eng::moveBy(1, {90, 0}));
  node->runAction(eng::moveBy(0.5f, {0, 30}));
  node->runAction(eng::moveTo(1, {400, 100}));  // adds 300 to the right
  startClocks();
  frames(15);
  EXPECT_NEAR(node->positionX(), 100 + 45 + 150, 1e-3);
  EXPECT_NEAR(node->positionY(), 130, 1e-3);
  // By now the vertical move is over and y is 130. Taking 30 off by hand must survive the
  // remaining frames, so y stays at 100 while x goes on.
  node->setPosition(node->position() + eng::Vec2(0, -30));  // code moving the node meanwhile is kept
  frames(15);
  EXPECT_NEAR(node->positionX(), 490, 1e-3);
  EXPECT_NEAR(node->positionY(), 100, 1e-3);
  EXPECT_EQ(node->numberOfRunningActions(), 0);
}

TEST_F(ActionTest, EasesRemapTimeAndNest) {
  struct Case {
    const char* what;
    std::function<eng::ActionPtr()> make;
    float xAtHalf;  // after 15 of 30 frames, moving 0 -> 100 over 1 s
  };
  const Case cases[] = {
      {"cubic in",
       [] {
         return eng::easeCubicIn(eng::moveBy(1, {100, 0}));
       },
       12.5f},
      {"cubic in of cubic in",
       [] {
         // Each ease remaps the time given by the one around it: 0.5 becomes 0.125, and that cubed
         // is about 0.002, so x is near 0.2. The tolerance of 0.05 tells this from both 0 and
         // 12.5.
         return eng::easeCubicIn(eng::easeCubicIn(eng::moveBy(1, {100, 0})));
       },
       100 * 0.125f * 0.125f * 0.125f},
      {"cubic in-out is half way at half time",
       [] {
         return eng::easeCubicInOut(eng::moveBy(1, {100, 0}));
       },
       50},
      {"exponential in-out likewise",
       [] {
         return eng::easeExponentialInOut(eng::moveBy(1, {100, 0}));
       },
       50},
      {"bounce in-out likewise",
       [] {
         return eng::easeBounceInOut(eng::moveBy(1, {100, 0}));
       },
       50},
      // the sequence as a whole: cubic in of 0.5 is 0.125 of the second, a quarter of its first move
      {"an eased sequence",
       [] {
         // If the ease worked on each move separately, the first would be complete at half time
         // and x would be 50.
         return eng::easeCubicIn(eng::seq(eng::moveBy(0.5f, {50, 0}), eng::moveBy(0.5f, {50, 0})));
       },
       12.5f},
  };
  for (const Case& c : cases) {
    // All cases share one node, so leftover actions and the old position must go before the next
    // one runs.
    node->stopAllActions();
    node->setPosition(0, 0);
    node->runAction(c.make());
    startClocks();
    frames(15);
    EXPECT_NEAR(node->positionX(), c.xAtHalf, 0.05) << c.what;
    frames(15);
    EXPECT_NEAR(node->positionX(), 100, 1e-3) << c.what << " at the end";
  }
}

TEST_F(ActionTest, BackOutOvershootsAndComesBack) {
  node->setScale(1);
  node->runAction(eng::easeBackOut(eng::scaleTo(1, 2, 3)));
  startClocks();
  float most = 0;
  for (int i = 0; i < 30; ++i) {
    frames(1);
    most = std::max(most, node->scaleY());
  }
  // The y scale changes by 2, from 1 to 3, so passing 3.1 means overshooting by more than a
  // twentieth of the change. The final scale must still be the exact target.
  EXPECT_GT(most, 3.1f);
  EXPECT_FLOAT_EQ(node->scaleX(), 2);
  EXPECT_FLOAT_EQ(node->scaleY(), 3);
}

TEST_F(ActionTest, ACallBackThatStopsItsNodesActionsEndsTheSequenceThere) {
  int after = 0;
  // The second call would normally share frame 1 with the first, as neither takes time. Stopping
  // from inside the running sequence must therefore take effect at once, not at the end of the
  // step.
  node->runAction(eng::seq(eng::call([this] { node->stopAllActions(); }), eng::call([&] { ++after; })));
  node->runAction(eng::repeatForever(eng::seq(eng::delay(0.1f), eng::call([&] { ++after; }))));
  // Long enough to notice a survivor: the repeating action would have called in frames 4, 7 and
  // 10.
  frames(10);
  EXPECT_EQ(after, 0);
  EXPECT_EQ(node->numberOfRunningActions(), 0);
}

TEST_F(ActionTest, RepeatForeverRunsUntilStoppedAndRotatesAddUp) {
  eng::Action* spin = node->runAction(eng::repeatForever(eng::rotateBy(0.5f, 90)));
  startClocks();
  frames(45);
  // After 45 frames, 1.5 s, three turns of 90 degrees have added up to 270. The angle isn't
  // wrapped, which is why the last check expects 370 and not 10.
  EXPECT_NEAR(node->rotation(), 270, 1e-2);
  node->stopAction(spin);
  frames(15);
  EXPECT_NEAR(node->rotation(), 270, 1e-2);
  node->runAction(eng::rotateTo(0.1f, 10));  // the shorter way: +100 degrees
  // One frame starts the clock and three cover the 0.1 s.
  frames(4);
  EXPECT_NEAR(node->rotation(), 370, 1e-2);
}

TEST_F(ActionTest, AnActionRunFromACallBackStartsInTheNextFrame) {
  long inner = 0;
  node->runAction(eng::call([&] { node->runAction(eng::call([&] { inner = eng::director().frames(); })); }));
  frames(3);
  // The outer call runs in frame 1, and the action it starts waits for frame 2. This is the rule
  // that makes each link of a chain cost a frame.
  EXPECT_EQ(inner, 2);
}

}  // namespace
