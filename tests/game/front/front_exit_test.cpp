// The main menu's exit dialog and back key, and the overlay's privacy window: open and close paths, the
// "hideAd" rule, the touch lock around the windows, and yes ending the director.
#include <string>
#include <vector>

#include "base/keys.h"
#include "front_testing.h"
#include "promo/mainAd.h"
#include "scenes/front/MainMenu.h"
#include "scenes/selection/GamePlaySceneSelection.h"

namespace {

using front_testing::FrontTest;
using front_testing::sent;

class FrontExit : public FrontTest {
 protected:
  mainAd* overlay(bool onMain = false) {
    eng::store().setBool(keys::isOnMain, onMain);
    run<MainMenu>();
    wait(0.2);
    mark();
    return runningOverlay();
  }
  bool locked() { return !eng::store().getBool(keys::touchState, true); }
};

TEST_F(FrontExit, BackKeyOpensAndClosesTheDialogAndHidesTheBannerWhereItBelongs) {
  struct Case {
    bool onMain, onLoading, hideOnClose;
  };
  const Case cases[] = {{false, false, false}, {true, false, true}, {false, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "onMain " << c.onMain << " onLoading " << c.onLoading);
    mainAd* o = overlay(c.onMain);
    backKey();
    EXPECT_TRUE(o->view().exitShown);
    EXPECT_TRUE(saw("anim exitRoot exitIn"));
    EXPECT_EQ(count(sent("hideAd")), 1);
    EXPECT_TRUE(locked());
    wait(1.0);
    EXPECT_TRUE(locked());  // the dialog keeps the menu locked while it is open

    eng::store().setBool(keys::isOnLoading, c.onLoading);
    mark();
    backKey();
    EXPECT_FALSE(o->view().exitShown);
    EXPECT_TRUE(saw("anim exitRoot exitOut"));
    EXPECT_EQ(saw(sent("hideAd")), c.hideOnClose);
    EXPECT_TRUE(saw("store isAdShowing=false"));
    wait(0.4);
    EXPECT_TRUE(locked());
    wait(0.2);
    EXPECT_FALSE(locked());
    restart();
    eng::store().clearForTests();
  }
}

TEST_F(FrontExit, NoClosesTheDialogAndYesEndsTheDirector) {
  mainAd* o = overlay();
  backKey();
  wait(0.6);  // "exitIn" has brought the panel in
  tap(part(o, "no"));
  EXPECT_FALSE(o->view().exitShown);
  EXPECT_TRUE(saw("anim exitRoot exitOut"));
  wait(0.6);
  EXPECT_FALSE(locked());
  EXPECT_EQ(running(), "MainMenu");
  EXPECT_FALSE(saw(sent("showAd")));  // the tap did not reach the play button

  backKey();
  wait(0.6);
  tap(part(o, "yes"));
  EXPECT_TRUE(eng::director().hasEnded());
  EXPECT_TRUE(saw("exit"));
}

TEST_F(FrontExit, PrivacyButtonTwiceOpensTheModalOnce) {
  mainAd* o = overlay();
  ASSERT_TRUE(part(o, "privacyBtn")->isVisible());
  tap(part(o, "privacyBtn"));
  tap(part(o, "privacyBtn"));
  EXPECT_EQ(count("anim adRoot policyInComing"), 1);
  EXPECT_TRUE(o->view().policyShown);
  EXPECT_TRUE(part(o, "link")->isVisible());
  EXPECT_TRUE(eng::store().getBool(keys::isAdShowing, false));
  wait(0.6);
  EXPECT_FALSE(locked());

  mark();
  tap(part(o, "btnOk"));
  EXPECT_TRUE(saw("anim adRoot policyOutGoing"));
  EXPECT_FALSE(o->view().policyShown);
  EXPECT_FALSE(part(o, "link")->isVisible());
  wait(0.6);
  EXPECT_FALSE(eng::store().getBool(keys::isAdShowing, true));
  EXPECT_FALSE(locked());
}

TEST_F(FrontExit, BackKeyWithThePrivacyModalOpenClosesItAndOpensTheDialog) {
  mainAd* o = overlay();
  tap(part(o, "privacyBtn"));
  wait(0.6);
  mark();
  backKey();
  EXPECT_FALSE(o->view().policyShown);
  EXPECT_FALSE(part(o, "link")->isVisible());
  EXPECT_TRUE(o->view().exitShown);
  EXPECT_TRUE(saw("anim exitRoot exitIn"));
  EXPECT_TRUE(saw(sent("hideAd")));
  frames(3);
  eng::Vec2 sliding = part(o, "modal")->position();
  wait(0.6);
  EXPECT_FALSE(locked());  // the modal's closing unlocks although the dialog is open
  EXPECT_TRUE(o->view().exitShown);
  EXPECT_LT(part(o, "modal")->position().y, sliding.y);  // an open modal slides out
}

TEST_F(FrontExit, ClosedPrivacyModalStaysOutOfSightWhileTheDialogOpens) {
  mainAd* o = overlay();
  eng::Vec2 closed = part(o, "modal")->position();
  for (int press = 0; press < 3; ++press) {
    backKey();
    for (int frame = 0; frame < 15; ++frame) {
      EXPECT_FLOAT_EQ(part(o, "modal")->position().x, closed.x);
      EXPECT_FLOAT_EQ(part(o, "modal")->position().y, closed.y) << "press " << press << " frame " << frame;
      frames(1);
    }
  }
  // Each opening plays it; the closing press finds the privacy button hidden by the opening, but no modal
  // open, so it closes none.
  EXPECT_EQ(count("anim adRoot policyOutGoing"), 2);
}

TEST_F(FrontExit, BackKeyOutsideTheMainMenuDoesNothing) {
  run<GamePlaySceneSelection>();
  wait(0.2);
  mark();
  backKey();
  wait(0.6);
  EXPECT_EQ(running(), "GamePlaySceneSelection");
  for (const std::string& line : lines()) EXPECT_EQ(line.rfind("anim ", 0), 0u) << line;  // only street life
}

// The hold runs its 4 s whether the exit dialog waits for its promotion images or is built at once.
TEST_F(FrontExit, OverlayBuiltWithBothPromotionImagesReadyHoldsEveryTouchForFourSeconds) {
  for (bool exitImageReady : {true, false}) {
    SCOPED_TRACE(testing::Message() << "exit image ready " << exitImageReady);
    eng::store().setBool(keys::downloadAdImageComplete, true);
    eng::store().setBool(keys::downloadThumbImageComplete, true);
    eng::store().setBool(keys::downloadExitImageComplete, exitImageReady);
    mainAd* o = overlay();
    EXPECT_TRUE(part(o, "ad")->isVisible());
    EXPECT_NE(o->findDescendant("yes"), nullptr);  // the dialog is built
    EXPECT_TRUE(locked());
    tap(part(o, "privacyBtn"));
    EXPECT_FALSE(o->view().policyShown);
    wait(3.5);
    tap(part(o, "privacyBtn"));
    EXPECT_FALSE(o->view().policyShown);
    wait(0.4);
    EXPECT_FALSE(locked());
    tap(part(o, "privacyBtn"));
    EXPECT_TRUE(o->view().policyShown);
    restart();
    eng::store().clearForTests();
  }
}

}  // namespace
