// Cake decorating: the three customers' cakes, creams, toppings and boxes, played by touch.
#include "scenes/cakedecorating/GamePlayScenePuzzle.h"
#include "tests/game/cake/cake_testing.h"

namespace {
using cake_testing::kHalfFrame;
using eng::Vec2;
using game_testing::kFrame;
using G = puzzle::Group;

// What each customer orders, and how many rubs complete the cream layer.
struct Order {
  // The strings are node names, looked up by node() or point(). `rubs` counts move events after
  // the touch goes down, not distance: the last of them has to complete the layer and the one
  // before must not.
  const char* cake;
  const char* cream;
  const char* topping;
  const char* layer;
  int rubs;
};
// Indexed by customer from 0, like the second argument of scene->item for the ordered groups. An
// item one customer orders can be a spare in another's turn: "cake1" is customer 2's order and
// lies among the spares while customer 1 is served.
constexpr Order kOrders[] = {{"cake2", "cream4", "d1", "creamLayer1", 201},
                             {"cake1", "cream3", "d4", "creamLayer2", 241},
                             {"cake3", "cream1", "d2", "creamLayer3", 201}};
// Two points inside the rubbing area "dumm", and one just left of it.
constexpr Vec2 kRubA{734, 300}, kRubB{801, 300}, kBesideRub{660, 300};

// Plays the scene by touch only and reads its state through scene->item(group, index).enabled.
// That flag says when a step may start, and its fall to false says that the step was accepted.
class CakeDecoratingTest : public cake_testing::CakeTest {
 protected:
  // Returns only once the first customer's cake can be dragged, so a test body may touch it at
  // once.
  void SetUp() override {
    CakeTest::SetUp();
    scene = run<GamePlayScenePuzzle>();
    ASSERT_TRUE(waitFor([&] { return scene->item(G::OrderedCake, 0).enabled; }));
  }
  // Down on the item, `count` moves between the two rubbing points, no up.
  void rub(const std::string& cream, int count) {
    // The touch stays down on return, so a caller can go on with rubMore in the same touch or end
    // it with up.
    down(point(cream));
    rubMore(count);
  }
  void rubMore(int count) {
    // Begins at kRubA on each call. After an odd count the next call therefore moves to the point
    // where the touch already is, and the tests count that move as a rub too.
    for (int i = 0; i < count; ++i) move(i % 2 ? kRubB : kRubA);
  }
  // Serves customer c's cake (the customers before c served), and waits for the cream step.
  void openCream(int c) {
    // Steps from 1 up to but not including 2: only the cake is dragged. The cream is ready later,
    // when the sequence started by that drop has run, hence the wait.
    serve(c, 1, 2);
    ASSERT_TRUE(waitFor([&] { return scene->item(G::OrderedCream, c).enabled; }));
  }
  // Serves customer c by touch, steps `from` up to (not including) `stop` (1 cake ... 5 box).
  void serve(int c, int from = 1, int stop = 6) {
    // Does not wait after its last step: the sequence that step starts is still running on return.
    // The ASSERT inside ends only this function, so a caller carries on after a failure here.
    const Order& o = kOrders[c];
    const std::pair<G, std::function<void()>> steps[] = {
        {G::OrderedCake, [&] { drag(o.cake, "tray"); }},
        {G::OrderedCream,
         [&] {
           rub(o.cream, o.rubs);
           up(kRubA);
         }},
        {G::OrderedTopping, [&] { drag(o.topping, "bigCake" + std::to_string(c + 1)); }},
        {G::BigCake, [&] { drag("bigCake" + std::to_string(c + 1), "box" + std::to_string(c + 1)); }},
        {G::Box, [&] { drag("box" + std::to_string(c + 1), "tray"); }},
    };
    // s counts from 0 while from and stop count from 1. serve(c, 3) runs s = 2, 3, 4 (topping, big
    // cake, box); serve(0, 1, 4) runs s = 0, 1, 2 and leaves the big cake to be moved.
    for (int s = from - 1; s + 1 < stop && s < 5; ++s) {
      G group = steps[s].first;
      // Waiting for the step's own item keeps a drag from starting before the previous sequence
      // has opened the step.
      ASSERT_TRUE(waitFor([&] { return scene->item(group, c).enabled; }))
          << "customer " << c + 1 << " step " << s + 1;
      steps[s].second();
    }
  }
  GamePlayScenePuzzle* scene = nullptr;
};

TEST_F(CakeDecoratingTest, EachCreamLayerCompletesOnItsLastRub) {
  // Zero-based places of the ordered creams among the spares: cream4, cream3 and cream1 give 3, 2
  // and 0.
  const int creamIndex[] = {3, 2, 0};
  for (int c = 0; c < 3; ++c) {
    const Order& o = kOrders[c];
    SCOPED_TRACE(o.layer);
    eng::Node* layer = node(o.layer);
    openCream(c);
    mark();
    rub(o.cream, 1);
    EXPECT_TRUE(layer->isVisible());
    EXPECT_EQ(count("loop sounds/painting/rubbing-colours.mp3"), 1);
    // The second layer fades in by one opacity unit a rub, while the other two grow in scale, so
    // the first rub is checked on a different property.
    if (c == 1) {
      EXPECT_EQ(layer->opacity(), 1);
    } else {
      EXPECT_FLOAT_EQ(layer->scaleX(), 0.204f);
      EXPECT_FLOAT_EQ(layer->scaleY(), 0.204f);
    }
    // One rub is done and one is kept back: for customer 1 that is 1 + 199 = 200 of 201, so the
    // layer must still be open here.
    rubMore(o.rubs - 2);
    EXPECT_TRUE(scene->item(G::OrderedCream, c).enabled) << "complete before the last rub";
    EXPECT_FALSE(saw("effect sounds/completion.mp3"));
    rubMore(1);
    EXPECT_FALSE(scene->item(G::OrderedCream, c).enabled) << "not complete on the last rub";
    EXPECT_TRUE(saw("effect sounds/completion.mp3"));
    EXPECT_TRUE(saw("effect sounds/spa-scene/speaking/mask.mp3"));
    // At one unit a rub the second layer would stand at only 241 after its last rub, so full
    // opacity has to be set by the completion itself.
    EXPECT_EQ(layer->opacity(), 255);
    EXPECT_FALSE(scene->rubSoundOn());
    up(kRubA);
    wait(2.5);
    EXPECT_TRUE(scene->item(G::SpareCream, creamIndex[c]).enabled) << "the cream is a spare again";
    // Finishes topping, cake and box, because the next customer's cake opens only after this one's
    // box is handed over.
    serve(c, 3);
  }
}

TEST_F(CakeDecoratingTest, ARubCountsByTheTouchPointNotByTheCreamsBox) {
  openCream(0);
  eng::Node* layer = node("creamLayer1");
  mark();
  down(point("cream4"));
  move(kBesideRub);
  // Shows that the case can tell the two rules apart: the boxes do overlap here, so a rub judged
  // by boxes would have counted although the touch is outside "dumm".
  ASSERT_TRUE(node("cream4")->boundingBox().intersects(node("dumm")->boundingBox()));
  EXPECT_FALSE(layer->isVisible());
  EXPECT_FLOAT_EQ(layer->scaleY(), 0);
  EXPECT_FALSE(saw("loop sounds/painting/rubbing-colours.mp3"));
  move(kRubA);
  EXPECT_TRUE(layer->isVisible());
  EXPECT_FLOAT_EQ(layer->scaleY(), 0.204f);
}

TEST_F(CakeDecoratingTest, ReleasedCreamKeepsItsLayerAndRubsOnWithANewSound) {
  // Customer 2's layer is used because its opacity equals the number of rubs, which makes progress
  // kept across two touches readable: 50, then 51.
  serve(0);
  openCream(1);
  eng::Node* layer = node("creamLayer2");
  mark();
  rub("cream3", 50);
  up(kRubA);
  EXPECT_TRUE(saw("stop-effects"));
  EXPECT_FALSE(scene->rubSoundOn());
  EXPECT_EQ(layer->opacity(), 50);
  // Leaves time for the slide home, as the next touch takes the cream from its resting place.
  wait(0.5);
  EXPECT_EQ(node("cream3")->position(), Vec2(700.30f, 73.64f));
  rub("cream3", 1);
  EXPECT_EQ(layer->opacity(), 51);
  EXPECT_EQ(count("loop sounds/painting/rubbing-colours.mp3"), 2);
}

// Letting go of the spare "cake1" sets it down with its sound, right after the effects are stopped (before
// its slide home); the other spare cakes go back silently.
TEST_F(CakeDecoratingTest, OnlyTheSpareFirstCakeIsSetDownWithASound) {
  const std::string setDown = "effect sounds/pzzle/cake-set-down.mp3";
  // "cake2" is left out: it is customer 1's order at this point, not a spare.
  const std::pair<const char*, bool> cases[] = {{"cake1", true}, {"cake3", false}, {"cake4", false}};
  for (const auto& [cake, sounds] : cases) {
    SCOPED_TRACE(cake);
    mark();
    drag(point(cake), point("tray"));
    wait(0.5);
    std::vector<std::string> seen = lines();
    auto at = std::find(seen.begin(), seen.end(), setDown);
    EXPECT_EQ(at != seen.end(), sounds);
    if (at != seen.end()) {
      EXPECT_EQ(*std::prev(at), "stop-effects");
    }
  }
}

// Spare items may be carried anywhere, onto every target too; nothing happens and they go home.
TEST_F(CakeDecoratingTest, SpareItemsOnATargetDoNothingAndGoBack) {
  struct Case {
    const char* item;
    Vec2 target;
    Vec2 home;
  };
  // Each target is the right one for an item of the same kind, so only being a spare can make the
  // drop fail.
  const Case cases[] = {{"cake1", point("tray"), {468.56f, 293.05f}},
                        {"cream2", kRubA, {782.36f, 74.92f}},
                        {"d3", point("bigCake1"), {238.23f, 150.61f}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    drag(point(c.item), c.target);
    wait(0.5);
    Vec2 p = node(c.item)->position();
    EXPECT_NEAR(p.x, c.home.x, 0.01);
    EXPECT_NEAR(p.y, c.home.y, 0.01);
  }
  EXPECT_FALSE(node("bigCake1")->isVisible());
  EXPECT_FALSE(node("creamLayer1")->isVisible());
  // The topping on the big cake is a child node of it, looked up there because "d1" is also the
  // name of the item that is dragged.
  EXPECT_FALSE(node("bigCake1")->getChildByName("d1")->isVisible());
  EXPECT_TRUE(scene->item(G::OrderedCake, 0).enabled);
  EXPECT_FALSE(scene->item(G::OrderedCream, 0).enabled);
}

TEST_F(CakeDecoratingTest, HoldingABoxKeepsTheSpareToppingsStillUntilTheHandOver) {
  serve(0, 1, 5);
  ASSERT_TRUE(waitFor([&] { return scene->item(G::Box, 0).enabled; }));
  // Lets the box go away from the tray, so it is not handed over and the step stays open.
  drag(point("box1"), {300, 400});
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(scene->item(G::SpareTopping, i).enabled);
  wait(0.5);
  drag("box1", "tray");
  // The hand-over's sequence starts its clock one frame after the drop, so a single frame could be
  // too early.
  frames(2);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(scene->item(G::SpareTopping, i).enabled);
  // Spare cake 0 is "cake1", which customer 2 has ordered.
  EXPECT_FALSE(scene->item(G::SpareCake, 0).enabled) << "customer 2's cake is no spare any more";
}

// Every step's sequence, as seconds after the move that dropped the item (or made the last rub). A sequence
// run in a frame starts its clock in the next, so its times count from one frame after the drop.
TEST_F(CakeDecoratingTest, ServingSequencesKeepTheirTimes) {
  struct Timed {
    double after;  // in the sequence
    std::string line;
    bool inSequence = true;  // false: run by the touch handler itself
  };
  const char* who[] = {"smallGirl", "smallBoy", "uncle"};
  const char* rightly = "effect sounds/pzzle/when-apply-chocltae-or-top-ingrediet-ri8ly.mp3";
  auto on = [&](int c, const char* anim) { return std::string("anim ") + who[c] + " " + anim; };
  // [customer][step]
  std::vector<std::vector<std::vector<Timed>>> expected(3);
  for (int c = 0; c < 3; ++c) {
    const std::string n = std::to_string(c + 1);
    const char* suffix = c == 0 ? "" : (c == 1 ? "2" : "3");
    const char* creamHint[] = {"hMove1", "hMove4", "hMove7"};
    const char* toppingHint[] = {"hMove2", "hMove5", "hMove8"};
    // One list per step, in the order cake, cream, topping, big cake, box. Each reaction holds
    // "express_0" for 1.5 s before "breathing" returns, as in 0.4 to 1.9.
    expected[c] = {
        {{0.4, c == 0 ? "effect sounds/pzzle/speaking/3.mp3" : rightly},
         {0.4, on(c, "express_0")},
         {1.9, on(c, "breathing")},
         {2.9, std::string("anim indication ") + creamHint[c]}},
        {{0, "effect sounds/spa-scene/speaking/mask.mp3", false},
         {0, rightly},
         {0.4, on(c, "express_0")},
         {1.9, on(c, "breathing")},
         {2.4, std::string("anim indication ") + toppingHint[c]}},
        {{1.2, rightly},
         {1.2, on(c, "express_0")},
         {2.7, on(c, "breathing")},
         {2.7, "anim puzzle boxCome" + n}},
        {{0, std::string("anim puzzle cakeInBox") + suffix},
         {0, on(c, "express_0")},
         {1.5, on(c, "breathing")}},
        {{0, std::string("anim puzzle boxMoveOut") + suffix},
         {0, on(c, "express_0")},
         {1.5, on(c, "breathing")}},
    };
  }
  // Lines that only some customers have are added here: the two hand arrows belong to customer 1
  // alone, and each box step ends with its own sound.
  expected[0][2].push_back({3.7, "anim puzzle handArrow4"});
  expected[0][3].push_back({1.5, "anim puzzle handArrow5"});
  expected[0][4].push_back({1.5, "effect sounds/puzzle/speaking/when-girl-pick-box.mp3"});
  expected[1][4].push_back({1.5, rightly});
  expected[2][4].push_back({1.5, "effect sounds/puzzle/speaking/when-uncle-pick-cake-box.mp3"});
  const char* arrivalVoice[] = {"effect sounds/pzzle/speaking/strawbery-cake-making.mp3",
                                "effect sounds/pzzle/speaking/when-3rd-boy-character-come.mp3"};
  // Handing over a box also brings in the next customer, so those lines belong to the box step of
  // customer c. Customer 3 has no successor, hence two rounds.
  for (int c = 0; c < 2; ++c) {
    const std::string n = std::to_string(c + 2);
    auto& box = expected[c][4];
    box.push_back({2.5, on(c + 1, "walking")});
    box.push_back({2.5, "anim puzzle cahaterCome" + n});
    box.push_back({5.5, arrivalVoice[c]});
    box.push_back({5.5, "anim puzzle cakePopupcome" + n});
    box.push_back({7.0, std::string("anim indication ") + (c == 0 ? "hMove3" : "hMove6")});
  }

  for (int c = 0; c < 3; ++c) {
    const Order& o = kOrders[c];
    const std::string n = std::to_string(c + 1);
    // Pointers, because the flags are read again after every move. This needs item() to give
    // access to the scene's own objects, and those to stay in place while the test runs.
    const bool* open[] = {&scene->item(G::OrderedCake, c).enabled, &scene->item(G::OrderedCream, c).enabled,
                          &scene->item(G::OrderedTopping, c).enabled, &scene->item(G::BigCake, c).enabled,
                          &scene->item(G::Box, c).enabled};
    // The cream has no drop target, as it is rubbed and not dragged; its entry keeps the indexes
    // in line with the steps.
    const std::pair<std::string, std::string> drags[] = {{o.cake, "tray"},
                                                         {o.cream, ""},
                                                         {o.topping, "bigCake" + n},
                                                         {"bigCake" + n, "box" + n},
                                                         {"box" + n, "tray"}};
    for (int s = 0; s < 5; ++s) {
      SCOPED_TRACE(testing::Message() << "customer " << c + 1 << " step " << s + 1);
      ASSERT_TRUE(waitFor([&] { return *open[s]; }));
      mark();
      double dropped = -1;
      if (s == 1) {
        // Stops one rub short so that the clock can be read right before the move that completes
        // the layer.
        rub(o.cream, o.rubs - 1);
        dropped = now();
        rubMore(1);
        up(kRubA);
      } else {
        eng::Vec2 from = point(drags[s].first), to = point(drags[s].second);
        down(from);
        for (int i = 1; i <= 10; ++i) {
          // An item may be accepted before the touch reaches the target, so the drag goes in ten
          // parts and the time before the first move that closes the step is kept.
          double before = now();
          move(from + (to - from) * (i / 10.0f));
          if (dropped < 0 && !*open[s]) dropped = before;
        }
        up(to);
      }
      ASSERT_FALSE(*open[s]) << "not dropped";
      double last = 0;
      for (const Timed& e : expected[c][s]) last = std::max(last, e.after);
      // Runs past the latest expected line by 0.1 s, three frames, which covers the one-frame
      // start delay and the half-frame tolerance.
      wait(last + 0.1);
      // For example, the first customer's cream hint is due one frame plus 2.9 s after the drop,
      // give or take half a frame.
      for (const Timed& e : expected[c][s])
        EXPECT_NEAR(timeOf(e.line) - dropped, (e.inSequence ? kFrame : 0) + e.after, kHalfFrame) << e.line;
    }
  }
}

TEST_F(CakeDecoratingTest, AllThreeCustomersAreServedAndTheNextButtonShakes) {
  eng::Node* next = node("next");
  for (int c = 0; c < 3; ++c) serve(c);
  EXPECT_EQ(next->numberOfRunningActions(), 0);
  mark();
  // The last voice comes 1.5 s and one frame after the drop, about 1.53 s, so 1.6 s is just past
  // it.
  wait(1.6);
  EXPECT_TRUE(saw("effect sounds/puzzle/speaking/when-uncle-pick-cake-box.mp3"));
  EXPECT_EQ(next->numberOfRunningActions(), 1);
  Vec2 before = next->position();
  wait(0.3);
  EXPECT_FALSE(next->position() == before) << "the next button does not move";
}

// The next button works at any moment, with nothing left playing and no interstitial.
TEST_F(CakeDecoratingTest, NextLeavesAtAnyMoment) {
  // The three moments are an untouched scene, a half-rubbed cream that was let go, and a topping
  // just dropped with its sequence still running.
  const std::function<void()> moments[] = {[] {},
                                           [&] {
                                             openCream(0);
                                             rub("cream4", 20);
                                             up(kRubA);
                                           },
                                           [&] { serve(0, 1, 4); }};
  for (const auto& reach : moments) {
    // Each round needs a fresh scene. The first TearDown undoes the framework's SetUp, and the
    // last round is left for the framework's own TearDown.
    TearDown();
    // Calls the base SetUp, as this fixture's own would wait for the first cake to open, and
    // leaving early is part of what is tested.
    CakeTest::SetUp();
    scene = run<GamePlayScenePuzzle>();
    wait(1);
    reach();
    mark();
    tap("next");
    // The effects have to stop before the button's sound starts, or the stop would cut that sound
    // off too.
    EXPECT_EQ(lines().at(0), "stop-effects");
    EXPECT_TRUE(saw("effect sounds/selection.mp3"));
    for (const std::string& line : lines()) EXPECT_EQ(line.find("loadAdMobInterstitial"), std::string::npos);
    wait(1);
    EXPECT_NE(running(), "GamePlayScenePuzzle");
  }
}

}  // namespace
