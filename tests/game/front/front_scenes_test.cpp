// The front screens from launch: the first scene hands over to the splash, the splash fills its bar and opens
// the main menu, whose intro, girl loop, title, more-games link and play button run at their times.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "base/keys.h"
#include "engine/draw/widgets.h"
#include "front_testing.h"
#include "scenes/front/MainMenu.h"
#include "tests/support/scratch_dir.h"

namespace {

using front_testing::FrontTest;
using front_testing::sent;

constexpr double kTolerance = 1e-3;
constexpr double kFrame = 1.0 / 30;
// A step run anew from the call-back of the one before first counts no time: one frame a link.
constexpr int kLoadingStepFrames = 3 + 1;

class FrontLaunch : public FrontTest {
 protected:
  void launch() {
    android_app_init();
    appDelegate()->applicationDidFinishLaunching();
  }
};

TEST_F(FrontLaunch, FirstSceneHandsOverToTheSplashAfterFourTenths) {
  launch();
  wait(0.3);
  EXPECT_EQ(running(), "Policy");
  wait(0.2);
  EXPECT_NEAR(timeOf("scene Splash"), 0.4 + kFrame, kTolerance);
}

TEST_F(FrontLaunch, SplashResetsThePromotionDataAndStepsItsBarToTheMainMenu) {
  eng::store().setString(keys::rulesMetaResponce, "{\"old\":1}");
  eng::store().setBool(keys::downloadExitImageComplete, true);
  launch();
  frames(13);  // 0.4 s and the frame that starts the delay
  ASSERT_EQ(running(), "Splash");
  const std::vector<std::string> splashWrites = {
      "store touchState=true",  // base chain
      "store rulesMetaResponce=NULL",
      "store rulesExitMetaResponce=NULL",
      "store exitImagePath=NULL",
      "store adImagePath=NULL",
      "store newImagePath=NULL",
      "store laodingImages=true",
      "store downloadAdImageComplete=false",
      "store downloadExitImageComplete=false",
      "store downloadThumbImageComplete=false",
      "store touchState=false",  // the splash ignores every touch
  };
  // Everything stored in the frame the splash was built in.
  double handOver = timeOf("scene Splash");
  std::vector<std::string> writes;
  for (const front_testing::Seen& s : seen_)
    if (s.e.kind == eng::Ev::Store && std::abs(s.t - handOver) < kTolerance) writes.push_back(describe(s.e));
  EXPECT_EQ(writes, splashWrites);

  // One step of 1.5 % at once and one every 0.1 s and a frame after it.
  auto* bar = nodeAs<eng::LoadingBar>("LoadingBar_0");
  ASSERT_NE(bar, nullptr);
  struct Step {
    int after;  // frames since the splash was built
    float percent;
  };
  const int link = kLoadingStepFrames;
  const Step steps[] = {{0, 1.5f}, {link - 1, 1.5f}, {link, 3.0f}, {10 * link, 16.5f}, {65 * link, 99.0f}};
  long built = eng::director().frames();
  for (const Step& s : steps) {
    frames(static_cast<int>(s.after - (eng::director().frames() - built)));
    EXPECT_FLOAT_EQ(bar->percent(), s.percent) << s.after;
  }
  frames(link - 1);
  EXPECT_EQ(running(), "Splash");
  frames(1);
  EXPECT_EQ(running(), "MainMenu");
  // 66 links of 0.1 s and a frame after the splash was built.
  EXPECT_NEAR(timeOf("scene MainMenu") - timeOf("scene Splash"), 66 * 0.1 + 66 * kFrame, kTolerance);
  EXPECT_NEAR(timeOf("scene MainMenu"), 0.4 + kFrame + 8.8, kTolerance);
  EXPECT_TRUE(eng::store().getBool(keys::touchState, false));
  EXPECT_EQ(eng::store().getString(keys::rulesMetaResponce, ""), keys::noData);
  EXPECT_FALSE(eng::store().getBool(keys::downloadExitImageComplete, true));
}

// A bar that does not sit on a multiple of 1.5 % still ends: the step that passes 100 is clamped to 100.
TEST_F(FrontLaunch, SplashEndsFromAnOddStartValue) {
  launch();
  frames(13);
  ASSERT_EQ(running(), "Splash");
  auto* bar = nodeAs<eng::LoadingBar>("LoadingBar_0");
  ASSERT_NE(bar, nullptr);
  bar->setPercent(1.2f);  // 66 more steps: the 66th reaches 100.2, clamped to 100
  frames(65 * kLoadingStepFrames);
  EXPECT_EQ(running(), "Splash");
  EXPECT_NEAR(bar->percent(), 98.7f, 1e-3);
  frames(kLoadingStepFrames);
  EXPECT_EQ(running(), "MainMenu");
}

// The shipped assets, but for a loading bar that starts at `percent`: every folder and file is a link to the
// shipped one except the splash's scene file, rewritten.
void linkAssetsWithBarAt(const std::string& dir, float percent) {
  namespace fs = std::filesystem;
  const fs::path shipped = MARKETDAY_ASSETS;
  for (const fs::directory_entry& e : fs::directory_iterator(shipped))
    if (e.path().filename() != "scenes") fs::create_directory_symlink(e.path(), dir / e.path().filename());
  fs::create_directory(fs::path(dir) / "scenes");
  for (const fs::directory_entry& e : fs::directory_iterator(shipped / "scenes"))
    if (e.path().filename() != "loadingSc.csb")
      fs::create_symlink(e.path(), fs::path(dir) / "scenes" / e.path().filename());
  std::ifstream in(shipped / "scenes" / "loadingSc.csb");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string from = "\"percent\": 0";
  size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos);
  text.replace(at, from.size(), "\"percent\": " + std::to_string(percent));
  std::ofstream(fs::path(dir) / "scenes" / "loadingSc.csb") << text;
}

// Whatever the bar starts at, the main menu comes once and stays; a bar that is full at its first step,
// during the splash's own build, hands over once the splash is on stage.
TEST_F(FrontLaunch, SplashReachesTheMainMenuOnceFromAnyStartValue) {
  struct Case {
    float start;
    int links;  // loading steps after the first, to the hand-over
  };
  // A bar full at the first step steps on until the splash's 0.5 s fade is over: four more links.
  const Case cases[] = {{0, 66}, {0.7f, 66}, {98.5f, 4}, {99.9f, 4}, {100, 4}, {150, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    TearDown();
    FrontTest::SetUp();
    mark();
    test_support::ScratchDir assets;
    ASSERT_TRUE(assets.ok());
    linkAssetsWithBarAt(assets.path(), c.start);
    eng::files().setAssetsRoot(assets.path());
    launch();
    frames(13 + c.links * kLoadingStepFrames + 40);
    EXPECT_EQ(running(), "MainMenu");
    EXPECT_EQ(count("scene MainMenu"), 1);
    EXPECT_NEAR(timeOf("scene MainMenu") - timeOf("scene Splash"), c.links * (0.1 + kFrame), kTolerance);
    EXPECT_EQ(count("scene Splash"), 1);
    frames(60);
    EXPECT_EQ(running(), "MainMenu");
  }
}

// ---- main menu

class FrontMainMenu : public FrontTest {
 protected:
  MainMenu* menu() {
    eng::store().setBool(keys::soundState, true);
    eng::store().setBool(keys::touchState, true);
    mark();
    return run<MainMenu>();
  }
};

TEST_F(FrontMainMenu, IntroAndGirlLoopRunAtTheirTimes) {
  menu();
  wait(27);
  struct Timed {
    const char* line;
    std::vector<double> at;  // seconds from the end of the enter transition
  };
  const Timed timed[] = {
      {"music bg.mp3", {0}},
      {"effect sounds/welcome.mp3", {1.0}},
      {"anim title titleCome", {1.4}},
      {"anim mainRoot catMove", {1.4}},
      {"anim moreFun moreFunAni", {1.4}},
      {"anim playBtn playAni", {1.4}},
      {"anim title titleAni", {3.0667}},
      {"anim girl ani1", {1.0, 13.6666, 26.3332}},
      {"anim girl pickFruit", {9.0, 21.6666}},
  };
  for (const Timed& t : timed) {
    std::vector<double> at = timesOf(t.line);
    ASSERT_EQ(at.size(), t.at.size()) << t.line;
    for (size_t i = 0; i < at.size(); ++i) EXPECT_NEAR(at[i], t.at[i], 0.034) << t.line << " #" << i;
  }
}

TEST_F(FrontMainMenu, TitleAnswersATapOnlyOnceTheIntroHasEnded) {
  menu();
  wait(2);
  mark();
  tap("title");
  EXPECT_FALSE(saw("effect welcome.mp3"));
  wait(1.2);
  mark();
  tap("title");
  EXPECT_EQ(lines(),
            (std::vector<std::string>{"pause title 70", "effect welcome.mp3", "anim title onTouch"}));
  mark();
  tap("title");  // the reaction is still running
  wait(1.4);
  tap("title");
  EXPECT_EQ(count("anim title onTouch"), 1);
  EXPECT_EQ(count("effect welcome.mp3"), 1);
}

TEST_F(FrontMainMenu, MoreGamesOpensTheStoreAndTheMenuGoesOn) {
  menu();
  wait(0.5);
  mark();
  tap("moreFun");
  EXPECT_EQ(lines(), (std::vector<std::string>{"stop-effects", "effect sounds/selection.mp3",
                                               "url market://search?q=pub:Pebblewick"}));
  wait(1.0);
  EXPECT_TRUE(saw("anim title titleCome"));
  EXPECT_EQ(running(), "MainMenu");
}

TEST_F(FrontMainMenu, PlayRunsItsTenStepsInOrderAndOnlyOnce) {
  menu();
  wait(0.5);
  mark();
  eng::Vec2 play = point("playBtn");
  tap(play);
  const std::vector<std::string> expected = {
      "stop-effects",
      "effect sounds/selection.mp3",
      "store firstLoad=false",
      "stop-effects",
      // no banner height yet: the banner is asked for
      R"(send {"calling_method_name":"loadAdMobBanner","calling_method_params":{"bundleid":"loadADMob"}})",
      "store isOnMain=false",
      sent("showAd"),
      sent("requestAdMobInterstitial"),
      "effect sounds/selection.mp3",
  };
  std::vector<std::string> got = lines();
  ASSERT_GE(got.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(got.begin(), got.begin() + static_cast<long>(expected.size())),
            expected);
  EXPECT_EQ(got.at(expected.size()), "store touchState=true");  // the selection's base chain
  EXPECT_TRUE(saw("scene GamePlaySceneSelection"));
  tap(play);  // during the fade: every listener is gone
  EXPECT_EQ(count(sent("showAd")), 1);
  EXPECT_EQ(count("scene GamePlaySceneSelection"), 1);
}

TEST_F(FrontMainMenu, TapsAreIgnoredWhileTheLockIsOffOrThePrivacyWindowIsOpen) {
  menu();
  wait(0.5);
  struct Case {
    const char* key;
    bool value;
  };
  for (const Case& c : {Case{keys::isAdShowing, true}, Case{keys::touchState, false}}) {
    eng::store().setBool(c.key, c.value);
    mark();
    tap("playBtn");
    tap("moreFun");
    EXPECT_FALSE(saw(sent("showAd"))) << c.key;
    EXPECT_FALSE(saw("url market://search?q=pub:Pebblewick")) << c.key;
    eng::store().setBool(c.key, !c.value);
  }
  tap("playBtn");
  EXPECT_TRUE(saw(sent("showAd")));
}

TEST_F(FrontMainMenu, BackdropPaintsTheBannerStripBlack) {
  eng::store().setBool(keys::scaleY, true);
  eng::store().setInt(keys::adData, 64);
  MainMenu* m = menu();
  EXPECT_FLOAT_EQ(m->scaleY(), 0.9f);
  eng::Rect box = node("bannerBackdrop")->worldBoundingBox();
  EXPECT_NEAR(box.origin.y, 576, 0.01);  // the top of the squeezed design area
  EXPECT_GE(box.size.width, 960);
  EXPECT_GE(box.origin.y + box.size.height, 640);
  EXPECT_LE(box.origin.x, 0);
}

}  // namespace
