// The market played from its opening to the shaking next button, by touch alone.
#include <gtest/gtest.h>

#include "tests/game/market/market_testing.h"

namespace {

using market_testing::MarketTest;

class MarketPlayTest : public MarketTest, public ::testing::WithParamInterface<int> {};

TEST_P(MarketPlayTest, EveryStageCompletesByTouch) {
  GamePlaySceneShopping* market = start(GetParam());
  playBin();
  EXPECT_EQ(market->binnedCount(), 5);
  EXPECT_TRUE(market->tool(market::kWiper).enabled);
  playWebs();
  EXPECT_EQ(node("spider1")->opacity(), 0);
  EXPECT_TRUE(market->tool(market::kTowel).enabled);
  playWater();
  EXPECT_EQ(node("water1")->opacity(), 0);
  playShelves();
  EXPECT_EQ(market->shelvedCount(), 5);
  serveFirst();
  EXPECT_EQ(market->servedCount(0), 7);
  serveSecond();
  EXPECT_EQ(market->servedCount(1), 0);
  EXPECT_TRUE(saw("anim shopping traliMoveout2"));
  EXPECT_GT(node("next")->numberOfRunningActions(), 0);
  EXPECT_EQ(faults(), std::vector<std::string>{});
}

// Without a banner, and squeezed below a 100-pixel banner.
INSTANTIATE_TEST_SUITE_P(Banner, MarketPlayTest, ::testing::Values(0, 100));

}  // namespace
