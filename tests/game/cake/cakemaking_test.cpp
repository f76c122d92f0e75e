// Cake making: the drag steps, the oven and the decorations, played by touch.
#include "scenes/cakemaking/GamePlaySceneCakeMaking.h"
#include "tests/game/cake/cake_testing.h"

namespace {
using cake_testing::kHalfFrame;
using eng::Vec2;
using game_testing::kFrame;

// What the child drags in each step, and where to.
struct Step {
  const char* item;
  const char* target;
};
constexpr Step kSteps[] = {{"egg", "dummy"},         {"milk", "dummy"},    {"choclate", "dummy"},
                           {"sugar", "dummy"},       {"machine", "dummy"}, {"bowl1", "cakeBowl"},
                           {"cakeBowl", "ovenDummy"}};

class CakeMakingTest : public cake_testing::CakeTest {
 protected:
  void SetUp() override {
    CakeTest::SetUp();
    scene = run<GamePlaySceneCakeMaking>();
  }
  // Plays the drag steps before `stop` by touch, each as soon as it is open.
  void playSteps(int stop) {
    for (int s = 0; s < stop; ++s) {
      ASSERT_TRUE(waitFor([&] { return scene->step(s).enabled; })) << "step " << s + 1 << " never opened";
      drag(kSteps[s].item, kSteps[s].target);
    }
  }
  // Bakes the cake and waits until the decoration buttons are in.
  void bake() {
    playSteps(7);
    ASSERT_TRUE(waitFor([&] { return scene->ovenEnabled(); }));
    tap("ovenBtn");
    ASSERT_TRUE(waitFor([&] { return saw("anim btns btnsAni"); }));
    wait(0.5);
  }
  void showGrid(int group) {
    tap("btn" + std::to_string(group));
    wait(1);
  }
  GamePlaySceneCakeMaking* scene = nullptr;
};

TEST_F(CakeMakingTest, MilkCanBeTakenTwoAndAHalfSecondsAfterTheEgg) {
  ASSERT_TRUE(waitFor([&] { return scene->step(0).enabled; }));
  tap("milk");
  EXPECT_FALSE(scene->step(1).dragged) << "the milk answered while the egg was the step";
  mark();
  drag("egg", "dummy");
  double dropped = timeOf("anim cakeMaking eggBreak");
  ASSERT_GE(dropped, 0);
  EXPECT_FALSE(scene->step(0).dragged) << "a drop clears both flags, so the touch end sends nothing back";

  // The success sequence is run in the drop's frame and starts its clock in the next.
  ASSERT_TRUE(waitFor([&] { return now() >= dropped + kFrame + 2.5 - 1.0 / 30 - kHalfFrame; }));
  down(point("milk"));
  up(point("milk"));
  EXPECT_FALSE(saw("pause cakeMaking 300")) << "milk taken before its hint";

  ASSERT_TRUE(waitFor([&] { return scene->step(1).enabled; }));
  EXPECT_NEAR(timeOf("anim cakeMaking handArrowMove2") - dropped, kFrame + 2.5, kHalfFrame);
  tap("milk");
  EXPECT_TRUE(saw("pause cakeMaking 300"));
}

// Let go short of the bowl, with or without a move: back home in 0.4 s, the hint again 0.1 s later (the
// glide is run by the touch's end and starts its clock a frame later).
TEST_F(CakeMakingTest, ReleasedEggGlidesBackAndItsHintRestarts) {
  const Vec2 home{173.46f, 216.94f};
  const Vec2 letGoAt[] = {home, {400, 500}};
  ASSERT_TRUE(waitFor([&] { return scene->step(0).enabled; }));
  for (Vec2 release : letGoAt) {
    SCOPED_TRACE(testing::Message() << "let go at " << release.x << "," << release.y);
    mark();
    down(point("egg"));
    EXPECT_TRUE(saw("pause cakeMaking 140"));
    move(release);
    double released = now();
    up(release);
    EXPECT_TRUE(saw("stop-effects"));
    wait(0.4);
    Vec2 p = node("egg")->position();
    EXPECT_NEAR(p.x, home.x, 0.01);
    EXPECT_NEAR(p.y, home.y, 0.01);
    EXPECT_FALSE(saw("anim cakeMaking handArrowMove1"));
    wait(0.2);
    EXPECT_NEAR(timeOf("anim cakeMaking handArrowMove1") - released, kFrame + 0.5, kHalfFrame);
    EXPECT_TRUE(scene->step(0).enabled);
    EXPECT_FALSE(scene->step(0).dragged);
  }
}

// Each step's success sequence, as seconds in the sequence. It is run with the success animation and starts
// its clock in the next frame, so its times count from one frame after the animation started.
TEST_F(CakeMakingTest, SuccessSequencesKeepTheirTimes) {
  struct Timed {
    double after;
    const char* line;
  };
  struct Case {
    const char* success;
    std::vector<Timed> events;
  };
  const Case cases[] = {
      {"eggBreak",
       {{1, "effect sounds/CakeMaking/pouring-sounds (1).wav"},
        {1.2, "anim cakeMaking milkCome"},
        {2.5, "anim cakeMaking handArrowMove2"},
        {2.5, "effect sounds/CakeMaking/speaking/milk-box.mp3"}}},
      {"milkDrop",
       {{0, "loop sounds/CakeMaking/milk.mp3"},
        {2.333, "stop-effects"},
        {3.333, "effect sounds/completion.mp3"},
        {3.533, "anim cakeMaking choclateCome"},
        {4.533, "anim cakeMaking handArrowMove3"},
        {4.533, "effect sounds/CakeMaking/speaking/choclates.mp3"}}},
      {"choclateDrop",
       {{4, "effect sounds/completion.mp3"},
        {4.2, "anim cakeMaking sugarCome"},
        {5.2, "anim cakeMaking handArrowMove4"}}},
      {"sugarDrop",
       {{0, "loop sounds/CakeMaking/pouring-sounds (2).wav"},
        {2.8333, "stop-effects"},
        {4.0333, "anim cakeMaking machineCome"},
        {5.0333, "anim cakeMaking handArrowMove5"}}},
      {"machineAni",
       {{0, "effect sounds/CakeMaking/grander.mp3"},
        {5.13333, "effect sounds/completion.mp3"},
        {5.33333, "anim cakeMaking cakeBowlCome"},
        {6.33333, "anim cakeMaking handArrowMove6"}}},
      {"cakePour",
       {{0.6666, "effect sounds/CakeMaking/pouring-sounds (1).wav"},
        {2.6666, "effect sounds/completion.mp3"},
        {2.8666, "anim cakeMaking ovenCome"},
        {4.0666, "anim cakeMaking handArrowMove7"}}},
      {"cakeMoveToOven", {{1.36666, "anim cakeMaking handArrowMove8"}}},
  };
  for (int s = 0; s < 7; ++s) {
    const Case& c = cases[s];
    SCOPED_TRACE(c.success);
    ASSERT_TRUE(waitFor([&] { return scene->step(s).enabled; }));
    mark();
    drag(kSteps[s].item, kSteps[s].target);
    double dropped = timeOf(std::string("anim cakeMaking ") + c.success);
    ASSERT_GE(dropped, 0);
    wait(c.events.back().after + 0.1);
    for (const Timed& e : c.events)
      EXPECT_NEAR(timeOf(e.line) - dropped, kFrame + e.after, kHalfFrame) << e.line;
    bool open = s + 1 < 7 ? scene->step(s + 1).enabled : scene->ovenEnabled();
    EXPECT_TRUE(open) << "the next step is not open at the end of the sequence";
  }
}

TEST_F(CakeMakingTest, OvenAnswersOnlyAfterTheTinSequenceAndOnlyOnce) {
  playSteps(6);
  ASSERT_TRUE(waitFor([&] { return scene->step(6).enabled; }));
  mark();
  drag("cakeBowl", "ovenDummy");
  double inOven = timeOf("anim cakeMaking cakeMoveToOven");
  ASSERT_GE(inOven, 0);
  ASSERT_TRUE(waitFor([&] { return now() >= inOven + kFrame + 1.3333 - kHalfFrame; }));
  tap("ovenBtn");
  EXPECT_FALSE(saw("pause cakeMaking 1811")) << "oven pressed before the tin was in";

  ASSERT_TRUE(waitFor([&] { return scene->ovenEnabled(); }));
  EXPECT_NEAR(timeOf("anim cakeMaking handArrowMove8") - inOven, kFrame + 1.36666, kHalfFrame);
  mark();
  tap("ovenBtn");
  EXPECT_TRUE(saw("pause cakeMaking 1811"));
  wait(8);
  tap("ovenBtn");
  EXPECT_EQ(count("pause cakeMaking 1811"), 1);
  EXPECT_EQ(count("loop sounds/CakeMaking/fire.mp3"), 1);
  double pressed = timeOf("pause cakeMaking 1811");
  EXPECT_NEAR(timeOf("stop-effects") - pressed, kFrame + 4.3333, kHalfFrame);
  EXPECT_NEAR(timeOf("effect sounds/completion.mp3") - pressed, kFrame + 5.3333, kHalfFrame);
  EXPECT_NEAR(timeOf("anim btns btnsAni") - timeOf("anim btns btnsCome"), 1.3, kHalfFrame);
}

TEST_F(CakeMakingTest, DecorationFourOfGroupTwoLandsWithItsOwnImageAndSound) {
  bake();
  showGrid(2);
  Vec2 nextBefore = node("next")->position();
  EXPECT_FALSE(nextBefore == Vec2(310, 40));
  mark();
  tap("dec24");
  EXPECT_EQ(node("next")->position(), Vec2(310, 40));
  EXPECT_EQ(scene->decorationNumber(), 3);
  EXPECT_EQ(imageOf(node("selecItem2")), "item2/4.png");
  EXPECT_TRUE(node("selecItem2")->isVisible());
  wait(1);
  EXPECT_EQ(imageOf(node("plate")->getChildByName("item2")), "item2/4.png");
  EXPECT_TRUE(node("plate")->getChildByName("item2")->isVisible());
  EXPECT_FALSE(node("selecItem2")->isVisible());
  EXPECT_EQ(node("selecItem2")->position(), Vec2(860, 326));
  EXPECT_TRUE(saw("effect sounds/pzzle/place-rightly.mp3"));
  EXPECT_TRUE(saw("effect sounds/2.mp3"));
}

// Groups 3 and 4 also show an extra layer of the plate; the others show none.
TEST_F(CakeMakingTest, ExtraLayersComeWithGroupsThreeAndFour) {
  bake();
  eng::Node* plate = node("plate");
  const std::pair<int, std::vector<bool>> cases[] = {
      {1, {false, false}}, {2, {false, false}}, {5, {false, false}}, {3, {false, true}}, {4, {true, true}}};
  for (const auto& [group, shown] : cases) {
    showGrid(group);
    tap("dec" + std::string(group == 1 ? "" : std::to_string(group)) + "1");
    wait(1);
    EXPECT_EQ(plate->getChildByName("item6")->isVisible(), shown[0]) << "after group " << group;
    EXPECT_EQ(plate->getChildByName("item7")->isVisible(), shown[1]) << "after group " << group;
  }
}

// A second decoration tapped while the first flies: each image is read when its call-back runs, so the first
// flight set off with its own decoration and lands with the one tapped last.
TEST_F(CakeMakingTest, ADecorationTappedWhileAnotherFliesGivesBothLayersItsNumber) {
  bake();
  showGrid(1);
  tap("dec3");
  EXPECT_EQ(imageOf(node("selecItem1")), "item1/3.png");
  // Bring a decoration of group 2 within reach at once, as if its grid were already in.
  node("dec25")->setPosition(600, 300);
  tap("dec25");
  EXPECT_EQ(scene->decorationNumber(), 4);
  wait(1);
  eng::Node* plate = node("plate");
  EXPECT_EQ(imageOf(plate->getChildByName("item1")), "item1/5.png");
  EXPECT_EQ(imageOf(plate->getChildByName("item2")), "item2/5.png");
  EXPECT_EQ(scene->decorationNumber(), 4);
}

// Without a renderer the capture fails: the frame comes back and the card stays parked (the photo that
// succeeds is played in the scenarios, which draw).
TEST_F(CakeMakingTest, CameraWaitsForTheDecorationToLand) {
  bake();
  tap("camera");
  EXPECT_FALSE(saw("effect sounds/camera.mp3")) << "camera active before any decoration";
  showGrid(5);
  mark();
  tap("dec52");
  tap("camera");
  EXPECT_FALSE(saw("effect sounds/camera.mp3")) << "camera active while the decoration flies";
  wait(1);
  down(point("camera"));
  EXPECT_TRUE(saw("effect sounds/camera.mp3"));
  EXPECT_FALSE(node("next")->isVisible()) << "the buttons are hidden for the capture";
  EXPECT_TRUE(node("photoBorder")->isVisible());
  up(point("camera"));
  wait(0.5);
  for (const char* shown : {"next", "home", "camera"}) EXPECT_TRUE(node(shown)->isVisible()) << shown;
  EXPECT_FALSE(node("photoBorder")->isVisible());
  EXPECT_EQ(node("photoCard")->position(), Vec2(480, -400));
  tap("camera");
  EXPECT_EQ(count("effect sounds/camera.mp3"), 1)
      << "a photo leaves the camera off until the next decoration";
}

}  // namespace
