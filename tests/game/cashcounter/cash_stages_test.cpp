// The cash counter's stages: the rubbing count, the orders in which chips, buttons and notes may come, the
// rewarded-video offer when the scene is built and a scene file that is missing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/game/cashcounter/cash_testing.h"
#include "tests/support/scratch_dir.h"

namespace {

using cash_testing::CashTest;
using game_testing::kFrame;

// ---- the offer of the unlock video

struct OfferCase {
  int videoViewed;  // -1: never written
  int haveSeen;     // -1: never written
  bool offered;
};

// Each case writes its stored flags and builds the scene once; the offer is read from the message
// sent out.
class OfferTest : public CashTest, public ::testing::WithParamInterface<OfferCase> {};

TEST_P(OfferTest, OfferedOnlyWhileNeitherWatchedNorSeen) {
  const OfferCase& c = GetParam();
  // Written before start(), because the offer is decided while the scene is built.
  if (c.videoViewed >= 0) eng::store().setBool("video10Viewed", c.videoViewed != 0);
  if (c.haveSeen >= 0) eng::store().setBool("unityAdHaveSceen", c.haveSeen != 0);
  start();
  EXPECT_EQ(saw("send {\"calling_method_name\":\"callUnityAd10\"}"), c.offered);
  // Making the offer also stores it as seen, and with that flag set the table below expects no
  // offer.
  if (c.offered) {
    EXPECT_TRUE(eng::store().getBool("unityAdHaveSceen", false));
  }
}

// The two keys differ when unwritten: a missing video10Viewed still allows the offer, a missing
// unityAdHaveSceen does not.
INSTANTIATE_TEST_SUITE_P(Keys, OfferTest,
                         ::testing::Values(OfferCase{0, 0, true}, OfferCase{-1, 0, true},
                                           OfferCase{0, 1, false}, OfferCase{1, 0, false},
                                           OfferCase{1, 1, false}, OfferCase{0, -1, false}));

// ---- stage 1

TEST_F(CashTest, RubbingCountsMovesOverTheDustAndALiftKeepsTheOpacity) {
  // The dust needs 246 moves over it. They are split 200 + 45 + 1 across two touches, to show that
  // a lift loses none of them.
  GamePlayScenePayment* scene = start();
  wait(5.6);
  ASSERT_TRUE(scene->item(GamePlayScenePayment::Kind::Towel).enabled);
  eng::Node* dust = node("dust");
  eng::Vec2 over = dust->worldBoundingBox().center();
  down(point("towel"));
  // Five moves at x = 300, from y = 560 down to 520, which must neither fade the dust nor start
  // the sound.
  for (int i = 0; i < 5; ++i) move({300, 560 - 10.0f * i});  // beside the dust: the towel only follows
  EXPECT_EQ(dust->opacity(), 255);
  EXPECT_FALSE(scene->state().cleaningSoundOn);
  // One step of opacity for each move: 255 - 200 = 55.
  for (int i = 0; i < 200; ++i) move(over + eng::Vec2(i % 2, 0));  // one design unit a move still counts
  EXPECT_EQ(dust->opacity(), 55);
  EXPECT_TRUE(scene->state().cleaningSoundOn);
  // Lifting ends the drag and the sound, but the towel stays enabled because the dust is not gone.
  up(over);
  EXPECT_FALSE(scene->item(GamePlayScenePayment::Kind::Towel).dragged);
  EXPECT_FALSE(scene->state().cleaningSoundOn);
  EXPECT_TRUE(scene->item(GamePlayScenePayment::Kind::Towel).enabled);
  wait(0.5);
  EXPECT_EQ(dust->opacity(), 55);
  EXPECT_FLOAT_EQ(node("towel")->scaleX(), 0.5f);

  mark();
  down(point("towel"));
  EXPECT_TRUE(saw("anim handMove1"));
  // The towel is at scale 0.1 while held and at 0.5 when back in its place.
  EXPECT_FLOAT_EQ(node("towel")->scaleX(), 0.1f);
  // The finger does not travel at all here, yet each move counts: 55 - 45 = 10.
  for (int i = 0; i < 45; ++i) move(over);
  EXPECT_EQ(dust->opacity(), 10);
  EXPECT_FALSE(saw("effect sounds/completion.mp3"));
  double done = now();
  move(over);  // the 246th
  // The last move takes the opacity from 10 straight to 0, not to 9.
  EXPECT_EQ(dust->opacity(), 0);
  EXPECT_TRUE(saw("effect sounds/completion.mp3"));
  EXPECT_FALSE(scene->item(GamePlayScenePayment::Kind::Towel).enabled);
  EXPECT_FALSE(scene->item(GamePlayScenePayment::Kind::Towel).dragged);
  up(over);
  // The two waits stand on either side of the moment the key opens, 1.4 s plus one frame after the
  // last rub.
  wait(1.3);
  EXPECT_FALSE(scene->item(GamePlayScenePayment::Kind::Key).enabled);
  wait(0.2);
  EXPECT_TRUE(scene->item(GamePlayScenePayment::Kind::Key).enabled);
  EXPECT_NEAR(timeOf("anim handMove2") - done, kFrame + 1.4, 1e-3);
}

// An item picked again while it still slides back follows the finger, not the rest of the slide.
TEST_F(CashTest, AnItemPickedAgainDuringItsSlideBackStaysUnderTheFinger) {
  GamePlayScenePayment* scene = start();
  wait(5.6);
  down(point("towel"));
  move({300, 560});
  up({300, 560});
  // Long enough for the slide back to be under way, short enough that it has not ended.
  frames(3);
  down(point("towel"));
  move({200, 560});
  wait(0.6);  // the finger rests; the slide back would have ended by now
  EXPECT_TRUE(scene->item(GamePlayScenePayment::Kind::Towel).dragged);
  EXPECT_NEAR(node("towel")->positionX(), 200, 0.01);
  EXPECT_NEAR(node("towel")->positionY(), 560, 0.01);
  // A slide still running would also have brought the scale back towards 0.5.
  EXPECT_FLOAT_EQ(node("towel")->scaleX(), 0.1f);
  up({200, 560});
}

// ---- stage 5: the last chip decides the wait

class LastChipTest : public CashTest, public ::testing::WithParamInterface<int> {};

// Places the other three chips in rising order and then `last`; for 3 the order is 1, 2, 4, 3.
// Only the final drop is timed.
TEST_P(LastChipTest, ChipDoneWaitsLongerOnlyAfterChip2) {
  int last = GetParam();
  GamePlayScenePayment* scene = start();
  playToChips();
  std::vector<int> order;
  for (int n = 1; n <= 4; ++n)
    if (n != last) order.push_back(n);
  placeChips(order);
  mark();
  double dropAt = placeChips({last});
  // The count is expected to read 5, not 4, once the fourth chip is in; the buttons and notes
  // below do the same.
  EXPECT_EQ(scene->state().slotChipCount, 5);
  // Covers the slowest case: after chip 2, btnsAni comes at 1.5 + 0.7 = 2.2 s plus a frame.
  wait(2.5);
  double expected = kFrame + (last == 2 ? 1.5 : 1.2);  // the sequence starts its clock after the drop
  EXPECT_NEAR(timeOf("anim chipDone") - dropAt, expected, 1e-3);
  EXPECT_NEAR(timeOf("anim btnsAni") - dropAt, expected + 0.7, 1e-3);
  EXPECT_TRUE(scene->state().padEnabled);
}

INSTANTIATE_TEST_SUITE_P(Chip, LastChipTest, ::testing::Values(1, 2, 3, 4));

// ---- stage 7: the last button decides when scan step 1 opens

class LastButtonTest : public CashTest, public ::testing::WithParamInterface<int> {};

// itemCome1 plays 1.7 s into the sequence whichever button came last. The scan step opens with it
// after button 1, and a second later, at 2.7 s, after the others.
TEST_P(LastButtonTest, ScanStepOneOpensWithItemComeOnlyAfterButton1) {
  int last = GetParam();
  GamePlayScenePayment* scene = start();
  playToButtons();
  std::vector<int> order;
  for (int n = 1; n <= 4; ++n)
    if (n != last) order.push_back(n);
  fitButtons(order);
  mark();
  double dropAt = fitButtons({last});
  EXPECT_EQ(scene->state().buttonCount, 5);
  double opensAt = kFrame + (last == 1 ? 1.7 : 2.7);  // the sequence starts its clock after the drop
  // Takes off the time already gone since the drop and stops two frames early, so that the flag is
  // seen closed just before it opens.
  wait(opensAt - (now() - dropAt) - 2 * kFrame);
  EXPECT_FALSE(scene->state().scanStepEnabled[0]);
  wait(2 * kFrame);
  EXPECT_TRUE(scene->state().scanStepEnabled[0]);
  EXPECT_NEAR(timeOf("anim itemCome1") - dropAt, kFrame + 1.7, 1e-3);
  wait(1.1);
  EXPECT_TRUE(node("hintHand")->isVisible());
  // The leading space belongs to the node's name; without it the lookup would ask for another
  // name.
  EXPECT_FALSE(node(" butn1")->isVisible());
  EXPECT_FALSE(node("shadow")->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Button, LastButtonTest, ::testing::Values(1, 2, 3, 4));

// ---- stages 9 and 13: the last note

struct NoteCase {
  int customer;
  int last;  // 1..4
};

class LastNoteTest : public CashTest, public ::testing::WithParamInterface<NoteCase> {};

// Pays the other three notes first and then the one under test, whose drop time is the zero for
// the checks.
TEST_P(LastNoteTest, OnlyTheSecondCustomersSecondNoteAddsExp4ToMoneyDone) {
  const NoteCase& c = GetParam();
  GamePlayScenePayment* scene = start();
  playToNotes(c.customer);
  std::vector<int> order;
  for (int n = 1; n <= 4; ++n)
    if (n != c.last) order.push_back(n);
  payNotes(c.customer, order);
  // Lets 1.2 s pass before the mark, so that what the first three notes set off in that time is
  // not taken for the last note's.
  wait(1.2);
  mark();
  double dropAt = payNotes(c.customer, {c.last});
  EXPECT_EQ(scene->state().noteCount[c.customer], 5);
  wait(1.25);
  std::string done = c.customer == 0 ? "anim moneyDone1" : "anim moneyDone11";
  // Must be fatal: `timeOf` gives -1 for a line that did not come, and if both lines were missing
  // the comparison below would hold as -1 == -1.
  ASSERT_NEAR(timeOf(done) - dropAt, kFrame + 1.2, 1e-3);
  bool late = c.customer == 1 && c.last == 2;
  EXPECT_EQ(timeOf("effect sounds/exp/4.mp3"), late ? timeOf(done) : -1);
  for (int n = 1; n <= 4; ++n) EXPECT_FALSE(node(note(c.customer, n))->isVisible()) << n;
  // With the 1.25 s above this makes 4.25 s after the last note, by which time the goods can be
  // taken.
  wait(3);
  for (int n = 0; n < 3; ++n)
    EXPECT_TRUE(scene->item(GamePlayScenePayment::Kind::Goods, n, c.customer).enabled) << n;
}

// Note 2 comes last for both customers, which shows that the extra sound depends on the customer
// as well as on the note.
INSTANTIATE_TEST_SUITE_P(Notes, LastNoteTest,
                         ::testing::Values(NoteCase{0, 2}, NoteCase{0, 4}, NoteCase{1, 1}, NoteCase{1, 2},
                                           NoteCase{1, 4}));

// ---- stages 10 and 14: the last good parks the count at 5 and brings the customer once

struct GoodsCase {
  int customer;
  int last;  // 1..3
};

class LastGoodTest : public CashTest, public ::testing::WithParamInterface<GoodsCase> {};

// The count goes 1, 2 and then 5, so it does not stay at 3 while the closing sequence runs.
TEST_P(LastGoodTest, TheThirdGoodParksTheCountAndOpensTheBag) {
  const GoodsCase& c = GetParam();
  GamePlayScenePayment* scene = start();
  playToNotes(c.customer);
  payNotes(c.customer);
  wait(4.2);
  for (int n = 1; n <= 3; ++n)
    if (n != c.last) drop(good(c.customer, n), "bagDummy");
  EXPECT_EQ(scene->state().goodsCount[c.customer], 2);
  mark();
  double dropAt = drop(good(c.customer, c.last), "bagDummy");
  EXPECT_EQ(scene->state().goodsCount[c.customer], 5);
  // Reaches just past the hint, due at 3.2 s plus a frame.
  wait(3.3);
  std::string come = c.customer == 0 ? "anim customerCome1" : "anim customerCome11";
  std::string hint = c.customer == 0 ? "anim handArrowM2" : "anim handArrowM22";
  // Counted over the whole wait, so a customer brought in again on a later frame would show up as
  // 2.
  EXPECT_EQ(count(come), 1);
  EXPECT_NEAR(timeOf(come) - dropAt, kFrame + 1.2, 1e-3);
  EXPECT_NEAR(timeOf(hint) - dropAt, kFrame + 3.2, 1e-3);
  EXPECT_TRUE(scene->item(GamePlayScenePayment::Kind::Bag, 0, c.customer).enabled);
  EXPECT_EQ(scene->state().goodsCount[c.customer], 5);
  for (int n = 1; n <= 3; ++n) EXPECT_FALSE(node(good(c.customer, n))->isVisible()) << n;
}

INSTANTIATE_TEST_SUITE_P(Goods, LastGoodTest,
                         ::testing::Values(GoodsCase{0, 1}, GoodsCase{0, 3}, GoodsCase{1, 2}));

// ---- bad data

TEST_F(CashTest, AMissingSceneFileIsLoggedAndTheSceneStillRuns) {
  test_support::ScratchDir empty("cash-empty");
  ASSERT_TRUE(empty.ok());
  // Set before start(), since the scene file is looked for while the scene is built.
  eng::files().setAssetsRoot(empty.path());
  GamePlayScenePayment* scene = start();
  ASSERT_NE(scene, nullptr);
  // Longer than the 5.6 s after which the towel opens in a complete scene; it has to open here
  // too.
  wait(6);
  // A whole touch across the middle of the screen must be taken without its nodes, and must leave
  // the chip count at 0.
  down({480, 320});
  move({500, 300});
  up({500, 300});
  EXPECT_TRUE(saw("log scene file payment.csb: not found"));
  EXPECT_TRUE(scene->item(GamePlayScenePayment::Kind::Towel).enabled);
  EXPECT_EQ(scene->state().slotChipCount, 0);
}

}  // namespace
