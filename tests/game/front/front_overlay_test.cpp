// The main menu's promotion overlay against a loopback promotion service: replies decide which store links
// the panel, the new-apps strip and the exit dialog's images open.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "base/keys.h"
#include "engine/core/director.h"
#include "engine/core/events.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/observe.h"
#include "engine/services/files.h"
#include "engine/services/http.h"
#include "engine/services/store.h"
#include "front_testing.h"
#include "promo/PromoService.h"
#include "promo/mainAd.h"
#include "scenes/front/MainMenu.h"
#include "tests/support/loopback_server.h"
#include "tests/support/network.h"

namespace {

constexpr eng::Vec2 kPanelAt{480, 330};
constexpr eng::Vec2 kStripAt{780, 70};

class FrontOverlay : public front_testing::FrontTest {
 protected:
  test_support::UsingCurl network;
  void TearDown() override {
    FrontTest::TearDown();
    promo::addresses() = promo::Addresses{};
  }

  // The main menu as the splash leaves it, with the given promotion images reported ready.
  mainAd* buildMenu(bool panelImages, bool exitImages) {
    eng::Store& store = eng::store();
    store.setString(keys::rulesMetaResponce, "present");
    for (const char* key : {keys::downloadAdImageComplete, keys::downloadThumbImageComplete})
      store.setBool(key, panelImages);
    store.setBool(keys::downloadExitImageComplete, exitImages);
    eng::director().runWithScene(MainMenu::createScene());
    eng::httpWaitIdle();
    wait(0.1);
    return runningOverlay();
  }
  // The store links opened, in order.
  std::vector<std::string> urls() const { return texts(eng::Ev::Url); }
};

TEST_F(FrontOverlay, PanelAndStripOpenOnlyIdsTheServiceGaveValidly) {
  struct Case {
    const char* what;
    int status;
    const char* body;
    std::vector<std::string> urls;  // after tapping the panel, then the strip
    bool stripCycles;
  };
  const Case cases[] = {
      {"usable reply",
       200,
       R"({"promotedApp":"com.p.farm","newApp":"com.p.zoo"})",
       {"market://details?id=com.p.farm", "market://details?id=com.p.zoo"},
       true},
      {"hostile ids", 200, R"({"promotedApp":"com.p.farm?x=1","newApp":"com.p.zoo\"; x"})", {}, false},
      {"not found", 404, R"({"promotedApp":"com.p.farm","newApp":"com.p.zoo"})", {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoopbackServer server(c.status, c.body);
    ASSERT_TRUE(server.ok());
    promo::addresses().promotion = server.url("/promotion");
    mark();
    mainAd* overlay = buildMenu(true, false);
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(server.requests().size(), 1u);
    wait(4.2);  // the overlay holds every touch for 4 s after a build with the images ready
    auto* strip = dynamic_cast<eng::Sprite*>(part(overlay, "newAppImages"));
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->textureRect().origin.x != 0 || strip->textureRect().origin.y != 0, c.stripCycles);
    tap(kPanelAt);
    wait(0.6);
    tap(kStripAt);
    wait(0.6);
    EXPECT_EQ(urls(), c.urls);
    restart();
  }
}

TEST_F(FrontOverlay, ExitThumbnailOpensOneOfItsTwoApps) {
  LoopbackServer server(200, R"({"exitPromoApp":"com.p.bake","exitThumbA":["com.p.a0","com.p.a1"],)"
                             R"("exitThumbB":["com.p.b0","com.p.b1"]})");
  ASSERT_TRUE(server.ok());
  promo::addresses().exitPromotion = server.url("/exit");
  mainAd* overlay = buildMenu(false, true);
  auto* thumbA = dynamic_cast<eng::Sprite*>(part(overlay, "exitThumbA"));
  ASSERT_NE(thumbA, nullptr);
  ASSERT_NE(part(overlay, "exitThumbB"), nullptr);
  ASSERT_NE(part(overlay, "exitPromo"), nullptr);
  eng::director().dispatcher().dispatchKey(eng::KeyCode::Back, true);
  eng::director().dispatcher().dispatchKey(eng::KeyCode::Back, false);
  wait(0.6);
  ASSERT_TRUE(overlay->view().exitShown);
  int row = overlay->view().exitPromoChoice;
  EXPECT_EQ(thumbA->textureRect().origin.y, 200.0f * row);
  tap(thumbA);
  EXPECT_TRUE(urls().empty());  // the link opens once the dialog has gone
  wait(0.6);
  EXPECT_EQ(urls(), std::vector<std::string>{"market://details?id=com.p.a" + std::to_string(row)});
  EXPECT_FALSE(overlay->view().exitShown);
}

// Back, "no", back, then a tap on the exit promotion picture (over the play button): its store link opens
// and the dialog closes, but the tap does not go on to the main menu beneath.
TEST_F(FrontOverlay, ATapOnTheExitPromotionStaysInTheDialog) {
  LoopbackServer server(200, R"({"exitPromoApp":"com.p.bake"})");
  ASSERT_TRUE(server.ok());
  promo::addresses().exitPromotion = server.url("/exit");
  buildMenu(false, true);
  backKey();
  wait(0.6);
  tap("no");
  wait(0.6);
  backKey();
  wait(0.6);
  mark();
  tap("exitPromo");
  wait(0.6);
  EXPECT_EQ(urls(), std::vector<std::string>{"market://details?id=com.p.bake"});
  EXPECT_FALSE(saw(front_testing::sent("showAd")));
  EXPECT_EQ(running(), "MainMenu");
}

TEST_F(FrontOverlay, ExitDialogIsBuiltEvenWhenTheExitServiceFails) {
  const struct {
    const char* what;
    int status;
    std::string body;
    std::chrono::milliseconds trickle;
  } cases[] = {
      {"not found", 404, "{}", {}},
      {"not json", 200, "not json", {}},
      {"trickled past the time limit", 200,
       R"({"exitPromoApp":"com.p.bake","exitThumbA":["com.p.a0","com.p.a1"]})" + std::string(200, ' '),
       std::chrono::milliseconds(50)},
  };
  eng::setHttpTimeLimit(0.5f);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LoopbackServer server(c.status, c.body, c.trickle);
    ASSERT_TRUE(server.ok());
    promo::addresses().exitPromotion = server.url("/exit");
    mainAd* overlay = buildMenu(false, true);
    ASSERT_NE(overlay->findDescendant("yes"), nullptr);  // the dialog is built
    EXPECT_EQ(overlay->findDescendant("exitThumbA"), nullptr);
    EXPECT_FALSE(overlay->view().touchBlocked);
    eng::director().dispatcher().dispatchKey(eng::KeyCode::Back, false);
    EXPECT_TRUE(overlay->view().exitShown);
    eng::director().reset();
    eng::director().setAnimationInterval(1.0f / 30);
  }
  eng::setHttpTimeLimit(0);
}

}  // namespace
