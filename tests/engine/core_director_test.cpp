// The director: order of the stage call-ins through a fade, no input during it, the frame loop stopped
// and restarted, ending; and the scheduler's keyed timers and main-thread hand-overs.
#include <gmock/gmock.h>

#include <thread>

#include "core_testing.h"
#include "engine/core/scheduler.h"

namespace {

using core_testing::CoreTest;
using core_testing::kFrame;
using ::testing::ElementsAre;
using ::testing::EndsWith;

// A layer that writes its call-ins, with the frame they came in, to a shared journal.
class Journaled : public eng::Layer {
 public:
  // The journal is borrowed from the test fixture and must outlive the layer, which still writes
  // to it on exit.
  Journaled(const char* name, std::vector<std::string>* journal) : name_(name), journal_(journal) {}
  bool init() override {
    note("built");
    return eng::Layer::init();
  }
  void onEnterStage() override {
    eng::Layer::onEnterStage();
    note("enters");
  }
  void onEntered() override {
    eng::Layer::onEntered();
    note("entered");
  }
  void onExitStage() override {
    // The exit is noted before the base class handles it, whereas the two enter methods call the
    // base first.
    note("exits");
    eng::Layer::onExitStage();
  }

 private:
  void note(const char* what) {
    journal_->push_back(std::string(name_) + " " + what + " @" + std::to_string(eng::director().frames()));
  }
  const char* name_;
  std::vector<std::string>* journal_;
};

class DirectorTest : public CoreTest {
 protected:
  eng::Scene* journaled(const char* name) {
    eng::Scene* scene = eng::Scene::create();
    // The layer is built here, before the director sees the scene, so "built" carries the frame in
    // which the test called this helper.
    eng::Layer* layer = eng::createNode<Journaled>(name, &journal);
    // Every journaled scene reports this same name, which is why the test of the fade expects two
    // equal endings in the scene events.
    layer->setSceneName("Journaled");
    scene->addChild(layer);
    return scene;
  }
  std::vector<std::string> journal;
};

TEST_F(DirectorTest, AFadeGivesTheCallInsInAFixedOrder) {
  eng::director().runWithScene(journaled("A"));
  frames(2);
  eng::director().replaceScene(journaled("B"));  // 0.5 s: 15 frames, from the next one
  EXPECT_TRUE(eng::director().isTransitioning());
  // The change is asked for at frame 2, so 14 frames lead to frame 16 with the fade still running,
  // and one more ends it at frame 17.
  frames(14);
  EXPECT_TRUE(eng::director().isTransitioning());
  frames(1);
  EXPECT_FALSE(eng::director().isTransitioning());
  // B enters as soon as the fade is asked for, but A leaves only at its end, just before B has
  // fully entered.
  EXPECT_THAT(journal, ElementsAre("A built @0", "A enters @0", "A entered @0", "B built @2", "B enters @2",
                                   "A exits @17", "B entered @17"));
  EXPECT_THAT(texts(eng::Ev::Scene), ElementsAre(EndsWith("Journaled"), EndsWith("Journaled")));
}

TEST_F(DirectorTest, AChangeAskedForDuringAFadeWaitsForItsEnd) {
  eng::director().runWithScene(journaled("A"));
  eng::director().replaceScene(journaled("B"));
  frames(5);
  eng::director().replaceScene(journaled("C"), 0.2f);
  // B's fade covers frames 1 to 15. C was requested at frame 5 and enters at 15; its own 0.2 s are
  // 6 frames, so it ends at 21.
  frames(10);  // B's fade ends: C starts at once
  EXPECT_EQ(journal.back(), "C enters @15");
  frames(6);
  // This matcher ignores order and further entries, so it checks the two frames but not which of
  // the two notes comes first.
  EXPECT_THAT(journal, ::testing::IsSupersetOf({"B exits @21", "C entered @21"}));
}

TEST_F(DirectorTest, NoTouchOrKeyReachesAnyoneDuringAFade) {
  eng::Scene* first = stage();
  int touches = 0, keys = 0;
  eng::TouchListener l;
  // The callback counts the touch and, since the count is then above zero, returns true.
  l.onBegan = [&](eng::Touch&) { return ++touches > 0; };
  eng::director().dispatcher().addTouchListenerFixed(l, 1);
  eng::KeyListener k;
  k.onPressed = [&](eng::KeyCode) { ++keys; };
  eng::director().dispatcher().addKeyListenerFixed(k, 3);
  (void)first;
  eng::director().replaceScene(eng::Scene::create());
  frames(3);
  touch(eng::TouchPhase::Began, {100, 100});
  eng::director().dispatcher().dispatchKey(eng::KeyCode::Back, true);
  EXPECT_EQ(touches, 0);
  EXPECT_EQ(keys, 0);
  EXPECT_EQ(texts(eng::Ev::Touch).size(), 1u);  // observed all the same
  // Three frames have passed, so twelve more complete the fade's 15. The same two listeners then
  // answer, which shows that input was held back and the listeners were not removed.
  frames(12);
  touch(eng::TouchPhase::Began, {100, 100});
  eng::director().dispatcher().dispatchKey(eng::KeyCode::Back, true);
  EXPECT_EQ(touches, 1);
  EXPECT_EQ(keys, 1);
}

TEST_F(DirectorTest, AStoppedLoopRunsNothingOfTheGameAndResumesWhereItWas) {
  eng::Node* node = eng::Node::create();
  stage()->addChild(node);
  int ticks = 0;
  node->schedule("tick", 0, [&](float) { ++ticks; });
  node->runAction(eng::moveBy(0.5f, {150, 0}));
  frames(5);
  eng::director().stopAnimation();
  double paused = eng::director().time();
  frames(100);
  EXPECT_EQ(ticks, 5);
  EXPECT_DOUBLE_EQ(eng::director().time(), paused);
  // The move covers 150 in 15 frames, or 10 a frame. Its first frame only starts the clock, so
  // five frames give four steps and a position of 40.
  EXPECT_NEAR(node->positionX(), 40, 1e-3);  // the move's first frame started its clock
  eng::director().startAnimation();
  // Eleven more frames add the missing 110 and bring the ticks from 5 to 16; the 100 frames run
  // while stopped count for neither.
  frames(11);
  EXPECT_EQ(ticks, 16);
  EXPECT_NEAR(node->positionX(), 150, 1e-3);
}

TEST_F(DirectorTest, EndIsObservedOnceAndStopsTheGame) {
  int ticks = 0;
  stage()->schedule("tick", 0, [&](float) { ++ticks; });
  frames(1);
  eng::director().end();
  // The second call must leave no further exit event, which the count below checks.
  eng::director().end();
  frames(5);
  EXPECT_TRUE(eng::director().hasEnded());
  EXPECT_EQ(ticks, 1);
  int exits = 0;
  // The comparison is added as 0 or 1, so exits counts the exit events whose number is 0.
  for (const eng::Event& e : events_) exits += e.kind == eng::Ev::Exit && e.number == 0;
  EXPECT_EQ(exits, 1);
}

class SchedulerTest : public CoreTest {};

TEST_F(SchedulerTest, KeyedTimersRunEveryIntervalUntilUnscheduledByKey) {
  eng::Scene* scene = stage();
  std::vector<long> poll, other;
  scene->schedule("collectDataKey", 0.2f, [&](float) { poll.push_back(eng::director().frames()); });
  scene->schedule("other", 0.5f, [&](float) { other.push_back(eng::director().frames()); });
  // At 30 frames a second, 0.2 s is 6 frames and 0.5 s is 15. The poll fires at 6, 12 and 18 and
  // is then removed, while the other timer goes on to fire at 30.
  frames(18);
  EXPECT_TRUE(scene->isScheduled("collectDataKey"));
  scene->unschedule("collectDataKey");
  EXPECT_FALSE(scene->isScheduled("collectDataKey"));
  frames(12);
  EXPECT_THAT(poll, ElementsAre(6, 12, 18));
  EXPECT_THAT(other, ElementsAre(15, 30));
}

TEST_F(SchedulerTest, SchedulingAKeyAgainReplacesItAndACallBackMayUnscheduleItself) {
  eng::Scene* scene = stage();
  int first = 0, second = 0, once = 0;
  scene->schedule("k", 0, [&](float) { ++first; });
  scene->schedule("k", 0, [&](float) {
    // The timer removes itself inside its third call, so the remaining seven of the ten frames
    // leave the count at 3.
    if (++second == 3) scene->unschedule("k");
  });
  // The delay is 3 frames, so ten frames would leave room for repeats if the timer were not a
  // single shot.
  scene->scheduleOnce("o", 0.1f, [&](float) { ++once; });
  frames(10);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 3);
  EXPECT_EQ(once, 1);
}

TEST_F(SchedulerTest, WorkHandedOverFromAnotherThreadRunsOnTheMainThreadInTheNextFrame) {
  stage();
  std::thread::id ranOn;
  long frame = 0;
  std::thread worker([&] {
    eng::director().scheduler().performInMainThread([&] {
      ranOn = std::this_thread::get_id();
      frame = eng::director().frames();
    });
  });
  // Joining first guarantees that the work has been handed over, and that the worker is finished,
  // before the test reads the variables the callback writes.
  worker.join();
  EXPECT_EQ(frame, 0);
  frames(1);
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  // The callback records the frame it runs in, so 1 shows that it waited for the next frame
  // instead of running at the hand-over in frame 0.
  EXPECT_EQ(frame, 1);
}

}  // namespace
