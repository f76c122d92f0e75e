// Timelines stepped by the director: frames, once and looped, pausing, events, independence and release.
#include <gmock/gmock.h>

#include "engine/formats/scenefile.h"
#include "engine/formats/timeline.h"
#include "render_testing.h"

namespace {

using render_testing::RenderTest;
using ::testing::Contains;

// "render_rig.csb" runs at 60 fps, so each 1/30 s game frame moves it two timeline frames.
class TimelineTest : public RenderTest {
 protected:
  // The base set-up comes first, as it resets the director that `stage` then starts the scene on.
  // The scene keeps `rig` and its children alive, so the raw pointers taken here hold only while
  // those nodes stay in it.
  void SetUp() override {
    RenderTest::SetUp();
    rig = eng::loadSceneFile("render_rig.csb");
    stage(rig);
    timeline = eng::Timeline::load("render_rig.csb");
    timeline->runOn(rig);
    timeline->setOnFinished([this](const std::string& name) { finished.push_back(name); });
    arm = rig->findDescendant("arm");
    hand = rig->findDescendant("hand");
    eye = rig->findDescendant("eye");
  }
  // The timeline is destroyed while its nodes still exist; the base class then resets the director
  // and drains the pool.
  void TearDown() override {
    timeline.reset();
    RenderTest::TearDown();
  }

  eng::Node* rig = nullptr;
  eng::Node *arm = nullptr, *hand = nullptr, *eye = nullptr;
  std::unique_ptr<eng::Timeline> timeline;
  std::vector<std::string> finished;
};

// Values expected after `gameFrames` steps counted from `play`, not from the previous pose.
struct Pose {
  int gameFrames;
  float x, rotation, handX, handY;
};

void expectPose(const Pose& p, eng::Node* rig, eng::Node* arm, eng::Node* hand) {
  EXPECT_NEAR(rig->positionX(), p.x, 0.01) << "after " << p.gameFrames << " frames";
  EXPECT_NEAR(arm->rotation(), p.rotation, 0.01) << "after " << p.gameFrames << " frames";
  EXPECT_NEAR(hand->scaleX(), p.handX, 0.001) << "after " << p.gameFrames << " frames";
  EXPECT_NEAR(hand->scaleY(), p.handY, 0.001) << "after " << p.gameFrames << " frames";
}

// "wave" spans 40 timeline frames, or 20 game frames: x runs from 0 to 100 while the arm turns to
// 90 degrees at frame 20 and back. After 5 game frames it is at frame 10, a quarter of the way, so
// x is 25 and the rotation 45.
TEST_F(TimelineTest, PlayedOnceItInterpolatesAndStopsOnItsEndFrame) {
  timeline->play("wave", false);
  // The last pose lies 10 game frames past the end and equals the one at 20, so the end pose is
  // held.
  const Pose poses[] = {
      {0, 0, 0, 1, 1},           {5, 25, 45, 1.25f, 1.5f}, {10, 50, 90, 1.5f, 2},
      {15, 75, 45, 1.75f, 2.5f}, {20, 100, 0, 2, 3},       {30, 100, 0, 2, 3},
  };
  int done = 0;
  for (const Pose& p : poses) {
    // Only the difference is stepped, since the timeline keeps its place between poses: 0, 5, 5,
    // 5, 5, then 10 frames.
    frames(p.gameFrames - done);
    done = p.gameFrames;
    expectPose(p, rig, arm, hand);
    if (p.gameFrames < 20) {
      EXPECT_TRUE(timeline->isPlaying());
    }
  }
  EXPECT_FALSE(timeline->isPlaying());
  EXPECT_EQ(timeline->currentFrame(), 40);
  // One entry, although stepping went on after the end: the call back runs once.
  EXPECT_EQ(finished, std::vector<std::string>{"wave"});
}

// Frame 40 is shown as frame 0, so the end pose with x at 100 never appears. After 65 game frames
// the timeline has moved 130 frames, and 130 - 3 * 40 = 10 gives the same pose as after 25.
TEST_F(TimelineTest, LoopedItWrapsToTheStartAndNeverFinishes) {
  timeline->play("wave", true);
  const Pose poses[] = {
      {19, 95, 9, 1.95f, 2.9f}, {20, 0, 0, 1, 1}, {25, 25, 45, 1.25f, 1.5f}, {65, 25, 45, 1.25f, 1.5f}};
  int done = 0;
  for (const Pose& p : poses) {
    frames(p.gameFrames - done);
    done = p.gameFrames;
    expectPose(p, rig, arm, hand);
  }
  EXPECT_TRUE(timeline->isPlaying());
  EXPECT_TRUE(finished.empty());
}

// Opacity falls from 255 to 0 over 10 timeline frames and climbs back over the next 10: one game
// frame is 2 of 10, leaving 255 * 0.8 = 204. Visibility has no values in between and switches at a
// key, so the eye is already hidden at opacity 102.
TEST_F(TimelineTest, VisibilityStepsWhileOpacityInterpolates) {
  timeline->play("blink", false);
  struct Case {
    int gameFrames;
    int opacity;
    bool visible;
  };
  const Case cases[] = {{0, 255, true}, {1, 204, true}, {3, 102, false},
                        {5, 0, false},  {8, 153, true}, {10, 255, true}};
  int done = 0;
  for (const Case& c : cases) {
    frames(c.gameFrames - done);
    done = c.gameFrames;
    EXPECT_EQ(eye->opacity(), c.opacity) << "after " << c.gameFrames << " frames";
    EXPECT_EQ(eye->isVisible(), c.visible) << "after " << c.gameFrames << " frames";
  }
}

TEST_F(TimelineTest, HeldValuesAreWrittenOnceAndUntrackedPropertiesNeverChange) {
  timeline->play("wave", false);
  // One step lets the timeline write its held values first; the changes made below would show a
  // second write by being lost.
  frames(1);
  eye->setOpacity(77);  // the eye's tracks hold their first key during "wave"
  rig->findDescendant("body")->setPosition(1, 2);
  arm->setScale(4);
  frames(10);
  EXPECT_EQ(eye->opacity(), 77);
  EXPECT_EQ(rig->findDescendant("body")->position(), eng::Vec2(1, 2));
  EXPECT_EQ(arm->scaleX(), 4);
}

TEST_F(TimelineTest, PlayAndPauseApplyTheirFrameAtOnceAndAreObserved) {
  timeline->play("wave", true);
  auto anims = of(eng::Ev::Anim);
  ASSERT_EQ(anims.size(), 1u);
  EXPECT_EQ(anims[0].a, "rig");
  EXPECT_EQ(anims[0].b, "wave");
  EXPECT_TRUE(anims[0].flag);

  // The argument is in timeline frames: 20 is the middle of "wave", where the arm is at its peak
  // and x is at 50.
  timeline->gotoFrameAndPause(20);
  EXPECT_NEAR(arm->rotation(), 90, 0.01);  // before any frame is stepped
  EXPECT_NEAR(rig->positionX(), 50, 0.01);
  frames(5);
  EXPECT_NEAR(arm->rotation(), 90, 0.01);
  EXPECT_FALSE(timeline->isPlaying());
  auto pauses = of(eng::Ev::Pause);
  ASSERT_EQ(pauses.size(), 1u);
  EXPECT_EQ(pauses[0].a, "rig");
  EXPECT_EQ(pauses[0].number, 20);

  timeline->resume();
  // Five game frames add 10 timeline frames to the 20 it paused on, so x is 75 at frame 30:
  // resuming goes on from the paused frame.
  frames(5);
  EXPECT_NEAR(rig->positionX(), 75, 0.01);
}

TEST_F(TimelineTest, AnUnknownAnimationIsLoggedAndChangesNothing) {
  timeline->play("wave", true);
  frames(5);
  // Drops the event of the first `play`, so that an `Anim` event seen below could only come from
  // the refused one.
  events_.clear();
  timeline->play("nope", false);
  EXPECT_THAT(logs(), Contains("timeline render_rig.csb: no animation \"nope\""));
  EXPECT_TRUE(of(eng::Ev::Anim).empty());
  EXPECT_EQ(timeline->currentAnimation(), "wave");
  EXPECT_TRUE(timeline->isPlaying());
  EXPECT_NEAR(rig->positionX(), 25, 0.01);
}

TEST_F(TimelineTest, TwoLoadsOfOneFileRunIndependently) {
  eng::Node* other = eng::loadSceneFile("render_rig.csb");
  eng::director().runningScene()->addChild(other);
  auto second = eng::Timeline::load("render_rig.csb");
  second->runOn(other);
  timeline->play("wave", false);
  second->play("wave", true);
  frames(10);
  // Pausing one at frame 0 must not hold back the other, which reaches frame 30 after 15 game
  // frames.
  second->gotoFrameAndPause(0);
  frames(5);
  EXPECT_NEAR(rig->positionX(), 75, 0.01);
  EXPECT_NEAR(other->positionX(), 0, 0.01);
  EXPECT_EQ(timeline->currentFrame(), 30);
  EXPECT_EQ(second->currentFrame(), 0);
}

TEST_F(TimelineTest, ItOnlyAdvancesWhileItsNodeIsOnStage) {
  eng::Node* offstage = eng::loadSceneFile("render_rig.csb");
  // No parent holds this node, so the test keeps its own reference while frames are stepped.
  offstage->retain();
  auto idle = eng::Timeline::load("render_rig.csb");
  idle->runOn(offstage);
  idle->play("wave", false);
  frames(5);
  EXPECT_EQ(idle->currentFrame(), 0);
  // The timeline goes before the reference to its node is given up.
  idle.reset();
  offstage->release();
}

TEST_F(TimelineTest, ReleasedNodesAreDroppedAndNothingRunsForThem) {
  timeline->play("wave", true);
  frames(2);
  hand->removeFromParent();  // a bound node goes first
  // Frees the node now if the pool held its last reference, so the next frames run with it gone.
  eng::drainAutoreleasePool();
  frames(2);
  // Four game frames are 8 timeline frames, and 90 * 8 / 20 = 36: the arm keeps turning without
  // the hand.
  EXPECT_NEAR(arm->rotation(), 36, 0.01);
  rig->removeFromParent();  // then the target itself
  frames(2);
  EXPECT_EQ(timeline->target(), nullptr);
  timeline->play("wave", false);  // still safe without a target
  frames(2);
}

// The call back destroys the timeline in the middle of a director step, at game frame 20 of 25.
// The second timeline, bound to the same rig, has to come through that and keep looping.
TEST_F(TimelineTest, AFinishedCallBackMayReleaseItsOwnTimeline) {
  timeline->setOnFinished([this](const std::string&) { timeline.reset(); });
  auto other = eng::Timeline::load("render_rig.csb");
  other->runOn(rig);
  timeline->play("wave", false);
  other->play("blink", true);
  frames(25);
  EXPECT_EQ(timeline, nullptr);
  EXPECT_TRUE(other->isPlaying());
}

}  // namespace
