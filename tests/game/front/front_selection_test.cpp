// The selection scene: the character panel arms after a second, a board chooses a character, the activity
// buttons open their scenes, and the cash counter stays locked until its rewarded video has been watched.
#include <algorithm>
#include <string>
#include <vector>

#include "base/keys.h"
#include "bridge/NDKHelper.h"
#include "engine/draw/widgets.h"
#include "engine/formats/timeline.h"
#include "front_testing.h"
#include "scenes/cakedecorating/GamePlayScenePuzzle.h"
#include "scenes/cakemaking/GamePlaySceneCakeMaking.h"
#include "scenes/cashcounter/GamePlayScenePayment.h"
#include "scenes/dressup/GamePlaySceneDressUp.h"
#include "scenes/front/MainMenu.h"
#include "scenes/market/GamePlaySceneShopping.h"
#include "scenes/selection/GamePlaySceneSelection.h"

namespace {

using front_testing::FrontTest;
using front_testing::sent;

// Spelled out in full because sent() builds messages without parameters. Recorded lines are
// compared whole, so key order and punctuation must match what is sent.
const std::string kInterstitial =
    R"(send {"calling_method_name":"loadAdMobInterstitial","calling_method_params":{"bundleid":"loadADMob"}})";

// Each test builds the scene with selection(), lets frames pass so the panel can arm, clears the
// record with mark(), taps, then judges the recorded lines and the stored keys. The store outlives
// restart(), so a test that loops over cases carries stored values from one round into the next.
class FrontSelection : public FrontTest {
 protected:
  // The selection as a run of the app first shows it: the unlock video not yet offered unless `offered`.
  GamePlaySceneSelection* selection(bool offered = true) {
    // Written before the scene is built, because the flag decides whether the lock is created at
    // all.
    eng::store().setBool(keys::unityAdHaveSceen, offered);
    return run<GamePlaySceneSelection>();
  }
  // A choice is stored as false, so the default of true makes a key never written read as not
  // chosen.
  static bool chosen(const char* key) { return !eng::store().getBool(key, true); }
  // "scene NAME" for the scene a factory builds: an activity that is not finished yet may still hand over a
  // bare scene, and then that is what the selection must have asked for.
  static std::string sceneOf(eng::Scene* (*factory)()) {
    // Built just to learn its class name and never run. The name is copied into the line before
    // the pool is drained, since draining may free the scene.
    eng::Scene* scene = factory();
    std::string line = "scene " + eng::sceneClassName(scene);
    eng::drainAutoreleasePool();
    return line;
  }
};

TEST_F(FrontSelection, BoardsAnswerOnlyOnceThePanelIsArmed) {
  selection();
  wait(0.5);
  mark();
  // 15 frames have passed and the tap adds two, so it ends at frame 17, short of the 30 that make
  // a second. The next wait of 18 frames carries the scene past that point.
  tap("board3");
  EXPECT_FALSE(chosen(keys::selecGirl1));
  EXPECT_FALSE(saw("effect sounds/selection.mp3"));
  wait(0.6);
  EXPECT_TRUE(saw("anim selectionRoot charSelection"));
  EXPECT_TRUE(node("board3")->isVisible());
  mark();
  tap("board3");
  // Comparing the full list pins the order and also proves that the tap caused no other recorded
  // event.
  EXPECT_EQ(lines(), (std::vector<std::string>{"stop-effects", "effect sounds/selection.mp3",
                                               "pause selectionRoot 0", "store selecGirl1=false"}));
  EXPECT_FALSE(node("board3")->isVisible());
  for (const char* key : {keys::selecBoy1, keys::selecBoy2, keys::selecGirl2})
    EXPECT_FALSE(chosen(key)) << key;
  mark();
  tap("board2");  // the panel has closed: no second choice
  EXPECT_FALSE(chosen(keys::selecBoy2));
  EXPECT_TRUE(lines().empty());
}

TEST_F(FrontSelection, DressUpOpensTheChosenCharactersScene) {
  // Indexed by board, and not in numeric order: board1 opens DressUp3, board2 DressUp4, board3
  // DressUp and board4 DressUp2.
  eng::Scene* (*scenes[])() = {&GamePlaySceneDressUp3::createScene, &GamePlaySceneDressUp4::createScene,
                               &GamePlaySceneDressUp::createScene, &GamePlaySceneDressUp2::createScene};
  for (int board = 0; board < 4; ++board) {
    SCOPED_TRACE(board);
    selection();
    wait(1.1);
    tap("board" + std::to_string(board + 1));
    mark();
    tap("dressup_btn");
    // The interstitial is asked for once the next scene has been handed over.
    std::vector<std::string> got = lines();
    auto scene = std::find(got.begin(), got.end(), sceneOf(scenes[board]));
    ASSERT_NE(scene, got.end());
    // The search starts at the scene's line, so an interstitial requested before the hand-over
    // would not satisfy it.
    EXPECT_NE(std::find(scene, got.end(), kInterstitial), got.end());
    wait(0.6);
    restart();
  }
}

TEST_F(FrontSelection, DressUpWithoutACharacterReopensThePanel) {
  selection();
  wait(1.1);
  tap("cross");
  mark();
  tap("cross");  // the closed panel's cross is disarmed
  EXPECT_TRUE(lines().empty());
  EXPECT_FALSE(node("board1")->isVisible());
  mark();
  tap("dressup_btn");
  EXPECT_EQ(lines(),
            (std::vector<std::string>{"effect sounds/selection.mp3", "anim selectionRoot charSelection"}));
  EXPECT_EQ(running(), "GamePlaySceneSelection");
  // Six frames are enough here: a reopened panel takes a choice without the one-second delay of
  // the first opening.
  wait(0.2);
  tap("board4");
  EXPECT_TRUE(chosen(keys::selecGirl2));
  tap("dressup_btn");
  EXPECT_TRUE(saw(sceneOf(&GamePlaySceneDressUp2::createScene)));
}

TEST_F(FrontSelection, ActivityButtonsOpenTheirScenes) {
  struct Case {
    eng::Scene* (*scene)();
    const char* button;
    bool interstitial;
  };
  const Case cases[] = {
      {&GamePlaySceneShopping::createScene, "fruit_btn", true},
      {&GamePlaySceneCakeMaking::createScene, "cake_btn", true},
      {&GamePlayScenePuzzle::createScene, "cafy_btn", true},
      {&GamePlayScenePayment::createScene, "cash_btn", false},
      {&MainMenu::createScene, "home", false},
  };
  for (const Case& c : cases) {
    std::string expected = sceneOf(c.scene);
    SCOPED_TRACE(expected);
    selection();
    // Well under a second, so the activity buttons are shown to work before the character panel is
    // armed.
    wait(0.2);
    mark();
    tap(c.button);
    EXPECT_TRUE(saw(expected));
    EXPECT_EQ(saw(kInterstitial), c.interstitial);
    // The scene line is recorded at the hand-over, but the running scene is compared 18 frames
    // later, when the change has to be complete.
    wait(0.6);
    EXPECT_EQ("scene " + running(), expected);
    restart();
  }
}

TEST_F(FrontSelection, LockedCashCounterOffersTheVideoOnceThenOpens) {
  GamePlaySceneSelection* s = selection(false);
  ASSERT_NE(s->findDescendant("cashLock"), nullptr);
  EXPECT_TRUE(node("cashLock")->isVisible());
  EXPECT_TRUE(s->isScheduled("collectDataKey"));
  wait(0.2);
  mark();
  tap("cash_btn");
  // The offer is stored before the video is requested, so a second tap opens the counter even
  // though no reply has arrived.
  EXPECT_EQ(lines(), (std::vector<std::string>{"store unityAdHaveSceen=true", sent("callUnityAd10")}));
  EXPECT_EQ(running(), "GamePlaySceneSelection");
  tap("cash_btn");
  // There is no mark() between the two taps, so the count covers both: the first sent the request
  // and the second added none.
  EXPECT_EQ(count(sent("callUnityAd10")), 1);
  EXPECT_TRUE(saw(sceneOf(&GamePlayScenePayment::createScene)));
}

TEST_F(FrontSelection, WatchedVideoRemovesTheLockWithinAPoll) {
  GamePlaySceneSelection* s = selection(false);
  wait(0.3);
  const char text[] =
      R"({"calling_method_name":"returnFromUnity","calling_method_params":{"bundleid":"10"}})";
  // The length leaves out the terminating null that sizeof counts.
  handleIncomingMessage(text, sizeof text - 1);
  frames(6);  // 0.2 s
  EXPECT_FALSE(node("cashLock")->isVisible());
  // The poll has to cancel itself once it has hidden the lock.
  EXPECT_FALSE(s->isScheduled("collectDataKey"));
  mark();
  tap("cash_btn");
  // No tap has offered the video in this test, so the reply alone must be what lets the counter
  // open.
  EXPECT_FALSE(saw(sent("callUnityAd10")));
  EXPECT_TRUE(saw(sceneOf(&GamePlayScenePayment::createScene)));
}

TEST_F(FrontSelection, NoLockOnceTheVideoWasOfferedThisRunOrWatchedEver) {
  struct Case {
    bool offered, watched;
  };
  for (const Case& c : {Case{true, false}, Case{false, true}}) {
    // Both flags are written in each round, so the first case's values cannot leak into the second
    // through the store.
    eng::store().setBool(keys::video10Viewed, c.watched);
    GamePlaySceneSelection* s = selection(c.offered);
    if (c.watched) {
      ASSERT_NE(s->findDescendant("cashLock"),
                nullptr);  // hidden by the first poll, which runs before the timer is set
      EXPECT_FALSE(node("cashLock")->isVisible());
      // The poll that hid the lock ran before the timer existed and could not cancel it, so a
      // later tick has to, within 6 frames or 0.2 s.
      frames(6);
      EXPECT_FALSE(s->isScheduled("collectDataKey"));
    } else {
      // Uses findDescendant() because node() would itself fail the test when the lock is absent,
      // which is the expected result here.
      EXPECT_EQ(s->findDescendant("cashLock"), nullptr);
    }
    mark();
    tap("cash_btn");
    EXPECT_TRUE(saw(sceneOf(&GamePlayScenePayment::createScene)));
    EXPECT_FALSE(saw(sent("callUnityAd10")));
    restart();
  }
}

TEST_F(FrontSelection, SparkleFollowsTheFinger) {
  selection();
  auto* sparkle = nodeAs<eng::ParticleSystem>("touchSparkle");
  ASSERT_NE(sparkle, nullptr);
  EXPECT_FALSE(sparkle->isActive());
  touch(eng::TouchPhase::Began, {300, 100});
  EXPECT_TRUE(sparkle->isActive());
  // Touches are given in design units, and the sparkle's position is expected in the same units,
  // with no offset from the finger.
  EXPECT_FLOAT_EQ(sparkle->position().x, 300);
  touch(eng::TouchPhase::Moved, {320, 120});
  EXPECT_FLOAT_EQ(sparkle->position().y, 120);
  touch(eng::TouchPhase::Ended, {320, 120});
  EXPECT_FALSE(sparkle->isActive());
}

}  // namespace
