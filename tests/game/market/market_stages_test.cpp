// The market's stages one by one: what opens them, what counts, and how each ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/draw/widgets.h"
#include "tests/game/market/market_testing.h"

namespace {

using game_testing::kFrame;
using market_testing::MarketTest;

// Fruits in placing order with `last` placed last.
std::vector<int> fruitsEndingWith(int last) {
  std::vector<int> order;
  for (int n = 1; n <= 4; ++n)
    if (n != last) order.push_back(n);
  order.push_back(last);
  return order;
}

class MarketStagesTest : public MarketTest {
 protected:
  GamePlaySceneShopping* toWebs() {
    GamePlaySceneShopping* market = start();
    playBin();
    return market;
  }
  GamePlaySceneShopping* toFirstCustomer(int lastFruit = 4) {
    GamePlaySceneShopping* market = toWebs();
    playWebs();
    playWater();
    playShelves(fruitsEndingWith(lastFruit));
    return market;
  }
  void reachBin() {
    start();
    waitUntil(6.9);
  }
  void reachShelves() {
    toWebs();
    playWebs();
    playWater();
  }
  void catchWhileSliding(const char* item) {
    constexpr int kPickedZ = 1;
    eng::Vec2 home = node(item)->position();
    eng::Vec2 away = home + eng::Vec2{-60, 40};
    down(point(item));
    move(away);
    up(away);
    frames(2);
    down(point(item));
    eng::Vec2 held = point(item) + eng::Vec2{3, -3};
    move(held);
    frames(20);
    EXPECT_NEAR(node(item)->position().x, held.x, 0.01);
    EXPECT_NEAR(node(item)->position().y, held.y, 0.01);
    EXPECT_EQ(node(item)->localZOrder(), kPickedZ);
    up(held);
    wait(1);
    EXPECT_EQ(node(item)->position(), home);
  }
  bool animLooped(const std::string& node, const std::string& name) const {
    for (const auto& s : seen_)
      if (s.e.kind == eng::Ev::Anim && s.e.a == node && s.e.b == name) return s.e.flag;
    ADD_FAILURE() << "no anim " << node << " " << name;
    return false;
  }
};

TEST_F(MarketStagesTest, OpeningKeepsEveryItemDisabledUntil6833Seconds) {
  GamePlaySceneShopping* market = start();
  // The opening sequence is run with the scene and first stepped, taking no time, in frame 1.
  frames(204);
  down(point("fruit1"));  // frame 205, 6.8 s into the sequence
  EXPECT_FALSE(market->binItem(0).dragged);
  EXPECT_FALSE(saw("effect sounds/selection.mp3"));
  up(point("fruit1"));  // frame 206: the stage opens in this frame
  for (int n = 0; n < market::kBinItems; ++n) EXPECT_TRUE(market->binItem(n).enabled) << n;
  down(point("fruit1"));
  EXPECT_TRUE(market->binItem(0).dragged);
  const std::pair<const char*, double> steps[] = {{"anim shopping dustBinCome", 4.333},
                                                  {"effect sounds/collection/speaking/start.mp3", 4.333},
                                                  {"anim girl ani1", 5.333},
                                                  {"anim shopping indication", 5.833}};
  for (const auto& [line, at] : steps) EXPECT_NEAR(timeOf(line), kFrame + at, 1e-3) << line;
}

TEST_F(MarketStagesTest, TwoOverlappingBinItemsFollowOneFinger) {
  GamePlaySceneShopping* market = start();
  waitUntil(6.9);
  node("fruit2")->setPosition(node("fruit1")->position());
  down(point("fruit1"));
  move({520, 520});
  EXPECT_TRUE(market->binItem(0).dragged && market->binItem(1).dragged);
  for (const char* name : {"fruit1", "fruit2"})
    EXPECT_EQ(node(name)->position(), eng::Vec2(520, 520)) << name;
  up({520, 520});
  wait(0.5);
  EXPECT_EQ(node("fruit1")->position(), eng::Vec2(313.95f, 423.79f));
  EXPECT_EQ(node("fruit2")->position(), eng::Vec2(737.30f, 412.02f));  // each to its own place
}

// Drag state belongs to the items: every dragged item follows whichever finger moved last, and lifting
// either finger releases them all.
TEST_F(MarketStagesTest, TwoFingersShareTheDraggedItems) {
  GamePlaySceneShopping* market = start();
  waitUntil(6.9);
  down(point("fruit1"), 0);
  down(point("fruit3"), 1);
  move({600, 500}, 1);
  for (const char* name : {"fruit1", "fruit3"})
    EXPECT_EQ(node(name)->position(), eng::Vec2(600, 500)) << name;
  move({500, 450}, 0);
  for (const char* name : {"fruit1", "fruit3"})
    EXPECT_EQ(node(name)->position(), eng::Vec2(500, 450)) << name;
  up({500, 450}, 0);
  EXPECT_FALSE(market->binItem(0).dragged || market->binItem(2).dragged);
  move({300, 300}, 1);
  wait(0.5);
  EXPECT_EQ(node("fruit3")->position(), eng::Vec2(672.79f, 305.77f));
}

TEST_F(MarketStagesTest, Fruit4AlwaysCompletesAndExplodes) {
  for (std::vector<int> order : {std::vector<int>{4, 1, 2, 3}, std::vector<int>{1, 2, 3, 4}}) {
    SCOPED_TRACE("fruit4 at " + std::to_string(std::find(order.begin(), order.end(), 4) - order.begin()));
    start();
    waitUntil(6.9);
    for (int n : order) {
      mark();
      auto* explosion = dynamic_cast<eng::ParticleSystem*>(node("explosion"));
      explosion->stopSystem();
      dragnode(numbered("fruit", n), "dustBin");
      wait(1.0);
      EXPECT_EQ(saw("effect sounds/completion.mp3"), n == 4) << "fruit" << n;
      EXPECT_EQ(explosion->isActive(), n == 4) << "fruit" << n;
    }
    TearDown();
    SetUp();
  }
}

// Both webs fade by one per move over a web; the first move that finds "spider1" below 21 ends the stage.
// A web that is gone stays gone, whatever the other still shows.
TEST_F(MarketStagesTest, WebStageEndsOnTheFirstMoveBelow21) {
  struct Case {
    uint8_t spider1, spider2;
    int moves;
  };
  for (const Case& c : {Case{255, 255, 236}, Case{255, 3, 236}, Case{30, 255, 11}, Case{20, 0, 1}}) {
    SCOPED_TRACE("from " + std::to_string(c.spider1) + "/" + std::to_string(c.spider2));
    GamePlaySceneShopping* market = toWebs();
    node("spider1")->setOpacity(c.spider1);
    node("spider2")->setOpacity(c.spider2);
    rubnode("wiper", "spider1", c.moves - 1, false);
    EXPECT_TRUE(market->tool(market::kWiper).dragged);
    EXPECT_EQ(node("spider1")->opacity(), 20);
    EXPECT_EQ(node("spider2")->opacity(), std::max(0, c.spider2 - (c.moves - 1)));
    mark();
    move(point("spider1"));
    EXPECT_FALSE(market->tool(market::kWiper).dragged || market->tool(market::kWiper).enabled);
    EXPECT_EQ(node("spider1")->opacity(), 0);
    EXPECT_EQ(node("spider2")->opacity(), 0);
    EXPECT_TRUE(saw("effect sounds/completion.mp3"));
    TearDown();
    SetUp();
  }
}

// The wiper counts only with the finger over a web; the towel counts when its box meets the water area.
TEST_F(MarketStagesTest, WiperCountsByFingerTowelByBox) {
  toWebs();
  eng::Rect web = node("spider1")->worldBoundingBox();
  down(point("wiper"));
  move({web.maxX() + 15, web.midY()});  // the big wiper covers the web, the finger does not
  EXPECT_EQ(node("spider1")->opacity(), 255);
  move({web.maxX() - 5, web.midY()});
  EXPECT_EQ(node("spider1")->opacity(), 254);
  up({web.maxX() - 5, web.midY()});
  wait(1);
  rubnode("wiper", "spider1", 236);
  wait(1.5);
  eng::Rect water = node("waterDummyy")->worldBoundingBox();
  down(point("towel"));
  move({water.midX(), water.maxY() + 60});  // the finger above the area, the towel's box reaching into it
  EXPECT_EQ(node("water1")->opacity(), 254);
  EXPECT_EQ(node("water2")->opacity(), 254);
  move({water.midX(), water.maxY() + 200});  // towel and area apart
  EXPECT_EQ(node("water1")->opacity(), 254);
}

// Picking a tool up restarts the dirt's particles and the first move on the dirt stops them; the looping
// sound starts once per wipe and again after the finger was lifted.
TEST_F(MarketStagesTest, EachWipeRestartsParticlesAndSound) {
  toWebs();
  auto active = [this](const char* name) {
    return dynamic_cast<eng::ParticleSystem*>(node(name))->isActive();
  };
  const char* const kSound = "effect sounds/shopping/spider-cleaning.mp3";
  for (int wipe = 0; wipe < 2; ++wipe) {
    SCOPED_TRACE("wipe " + std::to_string(wipe + 1));
    mark();
    down(point("wiper"));
    EXPECT_TRUE(active("circle3") && active("circle4"));
    EXPECT_EQ(count(kSound), 0);
    move(point("spider1"));
    move(point("spider2"));
    EXPECT_FALSE(active("circle3") || active("circle4"));
    EXPECT_EQ(count(kSound), 1);
    up(point("spider2"));
    EXPECT_TRUE(saw("stop-effects"));
    wait(1);
  }
  EXPECT_EQ(node("spider1")->opacity(), 251);
}

// The second customer's items open 4 s after the first customer's sixth item, while she walks out.
TEST_F(MarketStagesTest, SecondCustomerOpensFourSecondsAfterTheSixthItem) {
  GamePlaySceneShopping* market = toFirstCustomer();
  serve("dumyyF", "trali4", {1, 2, 2, 3, 3});
  eng::Vec2 from = point("dumyyF3"), to = point("trali4");
  down(from);
  double gaveAt = -1;
  for (int i = 1; i <= 10 && gaveAt < 0; ++i) {
    double before = eng::director().time();  // the move is handled before the next frame
    move(from + (to - from) * (i / 10.0f));
    if (market->servedCount(0) == 7) gaveAt = before;
  }
  ASSERT_GE(gaveAt, 0);
  up(to);
  // The completion sequence, run from the give, starts its clock a frame later.
  wait(gaveAt + kFrame + 4 - 1.0 / 30 - eng::director().time());
  EXPECT_FALSE(market->customerItem(1, 0).enabled);
  frames(1);
  for (int k : {0, 1, 3}) EXPECT_TRUE(market->customerItem(1, k).enabled) << "fr" << k + 1;
  for (int k : {2, 4, 5}) EXPECT_FALSE(market->customerItem(1, k).enabled) << "fr" << k + 1;
  EXPECT_TRUE(saw("anim shopping customerOut"));
  EXPECT_FALSE(saw("anim shopping traliCome2"));
  down(point("dumyyFr1"));
  EXPECT_TRUE(market->customerItem(1, 0).dragged);
}

// The trolley's front part is drawn above the fruit: it may hide the bottom of a fruit, never most of it.
TEST_F(MarketStagesTest, EveryTrolleyFruitShowsAboveTheTrolleyFront) {
  toWebs();
  playWebs();
  playWater();
  eng::Rect front = node("trali1")->worldBoundingBox();
  for (int n = 1; n <= 4; ++n) {
    eng::Rect fruit = node(numbered("fruitN", n))->worldBoundingBox();
    float w = std::max(0.0f, std::min(fruit.maxX(), front.maxX()) - std::max(fruit.minX(), front.minX()));
    float h = std::max(0.0f, std::min(fruit.maxY(), front.maxY()) - std::max(fruit.minY(), front.minY()));
    EXPECT_LT(w * h, 0.5f * fruit.size.width * fruit.size.height) << "fruitN" << n;
  }
}

TEST_F(MarketStagesTest, AFruitCountsOnlyOnItsOwnSlot) {
  GamePlaySceneShopping* market = toWebs();
  playWebs();
  playWater();
  for (const char* other : {"dummy2", "dummy3", "dummy4"}) {
    dragnode("fruitN1", other);
    EXPECT_EQ(market->shelvedCount(), 0) << other;
    wait(0.5);
  }
  dragnode("fruitN1", "dummy1");
  EXPECT_EQ(market->shelvedCount(), 1);
  EXPECT_FALSE(market->shelfFruit(0).enabled);
}

// An item let go away from its target and caught again while it slides home stays where the finger holds
// it, at its drag z-order: the old slide neither carries it off nor drops its z-order when it ends.
TEST_F(MarketStagesTest, ABinItemCaughtWhileSlidingHomeStaysWithTheFinger) {
  start();
  waitUntil(6.9);
  catchWhileSliding("fruit1");
}

TEST_F(MarketStagesTest, AShelfFruitCaughtWhileSlidingHomeStaysWithTheFinger) {
  toWebs();
  playWebs();
  playWater();
  catchWhileSliding("fruitN1");
}

// Whichever fruit is placed last, the first customer's trolley is reachable and serving can be played;
// the serving-start voice and the skipped trolley animation belong to "fruitN4" alone.
TEST_F(MarketStagesTest, EveryLastFruitLeadsToServing) {
  for (int last = 1; last <= 4; ++last) {
    SCOPED_TRACE("fruitN" + std::to_string(last) + " last");
    GamePlaySceneShopping* market = toWebs();
    playWebs();
    playWater();
    mark();
    playShelves(fruitsEndingWith(last));
    EXPECT_EQ(saw("anim shopping traliMoveOut"), last != 4);
    EXPECT_EQ(saw("anim custome_girl walk2"), last == 1);
    EXPECT_EQ(saw("effect sounds/shopping/speaking/customers-serving-start.mp3"), last == 4);
    EXPECT_TRUE(node("popUp")->isVisible());
    EXPECT_EQ(node("trali4")->position(), eng::Vec2(520, 85));
    dragnode("dumyyF1", "trali4");
    EXPECT_EQ(market->servedCount(0), 1);
    TearDown();
    SetUp();
  }
}

TEST_F(MarketStagesTest, OnlyTheLowestAvailableItemOfAnAreaComesOut) {
  GamePlaySceneShopping* market = toFirstCustomer();
  down(point("dumyyF2"));
  EXPECT_TRUE(node("f2")->isVisible());
  EXPECT_FALSE(node("f3")->isVisible());
  up(point("dumyyF2"));
  // Picked again while it slides back, it stays in the hand.
  down(point("dumyyF2"));
  wait(0.5);
  EXPECT_TRUE(node("f2")->isVisible());
  up(point("dumyyF2"));
  wait(0.5);
  EXPECT_FALSE(node("f2")->isVisible());
  dragnode("dumyyF2", "trali4");
  EXPECT_EQ(market->servedCount(0), 1);
  wait(1.2);
  down(point("dumyyF2"));
  EXPECT_FALSE(market->customerItem(0, 2).dragged);  // "f3" is out 1.4 s after the give
  up(point("dumyyF2"));
  wait(0.2);
  down(point("dumyyF2"));
  EXPECT_TRUE(market->customerItem(0, 2).dragged);
}

TEST_F(MarketStagesTest, ListLinesCountDownToATick) {
  toFirstCustomer();
  const std::pair<const char*, std::vector<const char*>> lines[] = {
      {"dumyyF2", {"shopping/1.png", "shopping/tick.png"}},
      {"dumyyF3", {"shopping/3.png", "shopping/2.png", "shopping/tick.png"}},
      {"dumyyF1", {"shopping/tick.png"}},
  };
  const char* lineOf[] = {"two", "three", "one"};
  for (int i = 0; i < 3; ++i) {
    for (const char* shown : lines[i].second) {
      dragnode(lines[i].first, "trali4");
      EXPECT_EQ(image(lineOf[i]), shown) << lines[i].first;
      wait(3.7);
    }
  }
}

// The first customer's sixth item decides the second customer's entrance.
TEST_F(MarketStagesTest, SecondCustomerVoiceOnlyWhenF6IsSixth) {
  struct Case {
    std::vector<int> areas;
    bool voice, walkLoops;
  };
  for (const Case& c : {Case{{1, 2, 2, 3, 3, 3}, true, true}, Case{{1, 3, 3, 3, 2, 2}, false, false},
                        Case{{2, 2, 3, 3, 3, 1}, false, true}}) {
    SCOPED_TRACE("last area " + std::to_string(c.areas.back()));
    GamePlaySceneShopping* market = toFirstCustomer();
    mark();
    serveFirst(c.areas);
    EXPECT_EQ(market->servedCount(0), 7);
    EXPECT_EQ(saw("effect sounds/shopping/speaking/2nd-customer-serving.mp3"), c.voice);
    EXPECT_EQ(animLooped("customer2", "walk2"), c.walkLoops);
    const char* fresh[] = {"shopping/1.png", "shopping/2.png", "shopping/3.png"};
    const char* names[] = {"one", "two", "three"};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(image(names[i]), fresh[i]);
    TearDown();
    SetUp();
  }
}

TEST_F(MarketStagesTest, EasedShakeOnlyWhenFr6IsSixth) {
  for (bool fr6Last : {true, false}) {
    SCOPED_TRACE(fr6Last ? "fr6 last" : "fr1 last");
    GamePlaySceneShopping* market = toFirstCustomer();
    serveFirst();
    serveSecond(fr6Last ? std::vector<int>{1, 2, 2, 3, 3, 3} : std::vector<int>{2, 2, 3, 3, 3, 1});
    EXPECT_EQ(market->servedCount(1), 0);
    EXPECT_EQ(node("next")->numberOfRunningActions(), fr6Last ? 2 : 1);
    EXPECT_FALSE(node("popUp")->isVisible());
    TearDown();
    SetUp();
  }
}

TEST_F(MarketStagesTest, HomeStoresFalseUnderPaymentRecivedNextDoesNot) {
  for (bool home : {true, false}) {
    SCOPED_TRACE(home ? "home" : "next");
    eng::store().setBool("paymentRecived", true);
    start();
    wait(1);
    mark();
    tap(home ? "home" : "next");
    wait(0.6);
    EXPECT_EQ(saw("store paymentRecived=false"), home);
    EXPECT_EQ(
        saw("send {\"calling_method_name\":\"loadAdMobInterstitial\",\"calling_method_params\":{\"bundleid\":"
            "\"loadADMob\"}}"),
        !home);
    EXPECT_EQ(eng::sceneClassName(eng::director().runningScene()),
              home ? "GamePlaySceneSelection" : "GamePlaySceneCakeMaking");
    TearDown();
    SetUp();
  }
}

}  // namespace
