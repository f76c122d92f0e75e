// Every command and expectation of the runner, against the test scene: each case is a short scenario, the
// exit status it must give and, for a failure, what the message must name.
#include <SDL.h>
#include <SDL_image.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "engine/services/http.h"
#include "promo/PromoService.h"
#include "tests/host/host_testing.h"
#include "tests/support/loopback_server.h"

namespace {

using host_testing::RunnerTest;

struct Case {
  const char* what;
  const char* script;  // runs after "start HostTestScene" (line 1)
  // 0 when the whole script passed, 1 when a command or expectation failed while running. Refusals
  // before launch give 2 and are covered by the separate tests below.
  int status;
  const char* message;  // part of the runner's error text ("" when it must be empty)
};

const Case kCases[] = {
    {"scene", "expect scene HostTestScene\n", 0, ""},
    {"scene wrong", "expect scene MainMenu\n", 1,
     "test.play:2: expect scene: expected scene MainMenu, running HostTestScene"},
    {"until scene at once", "until scene HostTestScene 0\n", 0, ""},
    {"until scene times out", "until scene MainMenu 0.5\n", 1,
     "test.play:2: until scene: no scene MainMenu within 0.5 s"},
    {"tapnode", "tapnode button\nexpect key bool buttonTapped true\nexpect key int downs 1\n", 0, ""},
    {"tap", "tap 200 400\nexpect key bool buttonTapped true\n", 0, ""},
    {"tap misses", "tap 10 600\nexpect key bool buttonTapped true\n", 1, "key \"buttonTapped\" is absent"},
    {"down up by hand", "down 200 400 3\nup 200 400 3\nexpect key bool buttonTapped true\n", 0, ""},
    {"cancel", "down 200 400\ncancel 200 400\nexpect key bool cancelled true\n", 0, ""},
    {"effect with blanks", "mark\ntapnode button\nexpect effect sounds/host tap.wav\n", 0, ""},
    {"not-effect", "tapnode button\nexpect not-effect sounds/host tap.wav\n", 1,
     "test.play:3: expect not-effect: effect \"sounds/host tap.wav\" was started in frame"},
    {"mark forgets", "tapnode button\nmark\nexpect effect sounds/host tap.wav\n", 1,
     "expected effect \"sounds/host tap.wav\" since the mark on line 3; seen: none"},
    {"log", "tapnode button\nexpect log button tapped\n", 0, ""},
    {"log exact", "tapnode button\nexpect log button tapp\n", 1, "expected log line \"button tapp\""},
    {"anim", "expect anim spin\n", 0, ""},
    {"not-anim", "expect not-anim spin\n", 1, "anim \"spin\" was started"},
    {"not-anim other", "expect not-anim walk\n", 0, ""},
    {"key back",
     "mark\nkey back\nexpect url market://details?id=com.example.hosttest\nexpect music sounds/host "
     "music.mp3\n",
     0, ""},
    {"no url", "expect url market://details?id=com.example.hosttest\n", 1, "expected url"},
    {"dragnode", "dragnode box target 4\nexpect position box 800 150\n", 0, ""},
    {"drag", "drag 600 400 100 500 5\nexpect position box 100 500\n", 0, ""},
    {"position wrong", "expect position box 601 400\n", 1,
     "\"box\": expected position (601, 400), is (600, 400)"},
    {"position tolerance", "expect position box 600.009 399.991\n", 0, ""},
    {"rubnode", "rubnode hand pad 6\nexpect key int rubs 6\n", 0, ""},
    {"quoted name", "expect visible \" hidden one\" false\nexpect opacity \" hidden one\" 128\n", 0, ""},
    {"visible wrong", "expect visible button false\n", 1, "\"button\" is visible"},
    {"opacity wrong", "expect opacity button 7\n", 1, "expected opacity 7, is 255"},
    {"path picks the nested node", "expect position arm/hand 10 0\nexpect position hand 900 600\n", 0, ""},
    {"missing node", "tapnode nowhere\n", 1,
     "test.play:2: tapnode: no node \"nowhere\" in the running scene HostTestScene"},
    {"control characters stay on the line", "tapnode \"a\tb\"\n", 1,
     "no node \"a\\x09b\" in the running scene"},
    {"missing path", "expect visible root/hand/arm true\n", 1, "no node \"root/hand/arm\""},
    {"store and expect",
     "store bool b true\nstore int i -42\nstore string s a # b  c\nexpect key bool b true\nexpect key int i "
     "-42\n"
     "expect key string s a # b  c\n",
     0, ""},
    {"key read as another type", "store int i 3\nexpect key bool i true\nexpect key string i 3\n", 0, ""},
    {"key wrong", "store int i 3\nexpect key int i 4\n", 1,
     "key \"i\": expected \"4\", read \"3\" (written as int)"},
    // A value that does not convert reads as the default; it must not pass for it.
    {"text is no int", "store string s abc\nexpect key int s 0\n", 1,
     "key \"s\": expected \"0\", its value \"abc\" does not read as int (written as string)"},
    {"text is no bool", "store string s abc\nexpect key bool s false\n", 1,
     "its value \"abc\" does not read as bool"},
    {"numeric text reads as int and bool",
     "store string s 0\nexpect key int s 0\nexpect key bool s false\nstore string t true\nexpect key int t "
     "1\n",
     0, ""},
    {"sent", "mark\ntapnode reward\nexpect sent callUnityAd10\nexpect not-sent savePhoto\n", 0, ""},
    {"sent with params", "expect sent loadAdMobBanner {}\n", 1, "expected loadAdMobBanner {} since launch"},
    {"sent without params", "expect sent loadAdMobBanner\n", 0, ""},
    {"not-sent", "expect not-sent loadAdMobBanner\n", 1, "loadAdMobBanner was sent in frame 0"},
    {"java",
     "java {\"calling_method_name\":\"returnFromUnity\",\"calling_method_params\":{\"bundleid\":\"10\"}}\n"
     "expect key bool video10Viewed true\n",
     0, ""},
    {"background stops the game", "background\nwait 1\nforeground\nexpect not-anim nothing\n", 0, ""},
    {"close and exit", "close\nexpect exit\n", 0, ""},
    {"exit while running", "expect exit\n", 1, "test.play:2: expect exit: the game is still running"},
    {"nothing runs after the end", "close\nwait 1\n", 1, "test.play:3: wait: the game has already ended"},
    {"expectations still read after the end",
     "store bool b true\nclose\nexpect key bool b true\nexpect exit\n", 0, ""},
    {"frames", "frames 0\nframes 3\n", 0, ""},
    {"shot and tree", "shot first\ntree first\n", 0, ""},
};

// GoogleTest builds a new fixture for each case, so no case sees the options, trace or error text
// of another.
class Commands : public RunnerTest, public ::testing::WithParamInterface<Case> {};

TEST_P(Commands, StatusAndMessage) {
  const Case& c = GetParam();
  EXPECT_EQ(run(c.script), c.status) << c.what << "\n" << errors_;
  // An empty message is a demand, not a wildcard: the run must then print no error text at all.
  // The first character is read without a null check, so a case without a message has to give ""
  // and not a null pointer.
  if (*c.message)
    EXPECT_NE(errors_.find(c.message), std::string::npos) << c.what << ": got\n" << errors_;
  else
    EXPECT_EQ(errors_, "") << c.what;
}

// GoogleTest accepts only letters, digits and underscores in a parameter name and wants each one
// unique. "not-anim other" becomes "not_anim_other", so a second case called "not anim other"
// would clash with it.
INSTANTIATE_TEST_SUITE_P(Runner, Commands, ::testing::ValuesIn(kCases), [](const auto& info) {
  std::string name;
  // The cast matters because isalnum is undefined for a negative char, which a non-ASCII byte can
  // be where char is signed.
  for (const char* p = info.param.what; *p; ++p)
    name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return name;
});

// Game time stands still in the background, frames still count.
TEST_F(RunnerTest, BackgroundStopsGameTime) {
  // One frame before the background and five during it make frame 6 for the tap, while the time is
  // still that of a single frame, 1/30 s = 0.0333.
  ASSERT_EQ(run("frames 1\nbackground\nframes 5\nforeground\ntap 200 400\n"), 0) << errors_;
  std::vector<std::string> touches = traced("touch");
  // A tap traces two touch lines, the press and the release; the first one carries the frame and
  // time under test.
  ASSERT_EQ(touches.size(), 2u);
  EXPECT_NE(touches[0].find("\"f\":6,\"t\":0.0333,"), std::string::npos) << touches[0];
}

TEST_F(RunnerTest, WaitStepsWholeFramesOfGameTime) {
  // At 30 frames per game second, 0.5 s is 15 frames. The first tap then takes two frames and the
  // 0.01 s wait is rounded up to one, so the second tap begins at 15 + 2 + 1 = 18.
  ASSERT_EQ(run("wait 0.5\ntap 0 0\nwait 0.01\ntap 0 0\n"), 0) << errors_;
  std::vector<std::string> touches = traced("touch");
  ASSERT_EQ(touches.size(), 4u);
  EXPECT_NE(touches[0].find("\"f\":15,\"t\":0.5,"), std::string::npos) << touches[0];
  EXPECT_NE(touches[2].find("\"f\":18,"), std::string::npos) << touches[2];  // 0.01 s: one frame
}

TEST_F(RunnerTest, StartUnknownSceneIsMalformedBeforeLaunch) {
  EXPECT_EQ(run("wait 1\nstart NoSuchScene\n"), 2);
  EXPECT_NE(errors_.find("test.play:3: start: unknown scene class \"NoSuchScene\""), std::string::npos)
      << errors_;
  EXPECT_EQ(trace_, "");  // nothing was launched
}

TEST_F(RunnerTest, StartReplacesTheSceneAtOnce) {
  ASSERT_EQ(run("start MainMenu\nexpect scene MainMenu\n", false), 0) << errors_;
  std::vector<std::string> scenes = traced("scene");
  // The game's own first scene, Policy, is traced before the scene that start asks for. Both lines
  // are expected, and the second must still be at frame 0 and time 0, so no frame passes in
  // between.
  ASSERT_EQ(scenes.size(), 2u);
  EXPECT_NE(scenes[0].find("\"name\":\"Policy\""), std::string::npos);
  EXPECT_NE(scenes[1].find("\"f\":0,\"t\":0.0,\"ev\":\"scene\",\"name\":\"MainMenu\""), std::string::npos)
      << scenes[1];
}

// The main menu's promotion request is in flight when the script ends, to a server that would trickle its
// reply for far longer than any test may take: the run ends at once all the same, abandoning the request.
TEST_F(RunnerTest, QuittingDoesNotWaitForASlowServer) {
  LoopbackServer server(200, std::string(100000, ' '), std::chrono::milliseconds(20));
  ASSERT_TRUE(server.ok());
  // The addresses and the time limit outlive this test, so both are set back below before the
  // results are checked. Don't put an ASSERT between the change and the reset: it would return
  // early and leave later tests with this server's address.
  promo::addresses().promotion = server.url("/promo");
  // A limit far beyond the test's length, so that a timeout can't be what ends the request.
  eng::setHttpTimeLimit(600);
  const int status = run("store string rulesMetaResponce present\nstart MainMenu\nwait 0.5\n", false);
  eng::setHttpTimeLimit(0);
  promo::addresses() = promo::Addresses{};
  EXPECT_EQ(status, 0) << errors_;
  // Without this check the test would also pass if the menu had sent nothing and there had been no
  // request to abandon.
  EXPECT_EQ(traced("http").size(), 1u) << "no request was in flight at the end";
}

// The shot is the screen as drawn: the test scene's green button at (200, 400) design units, which is
// (200, 240) on the 960 x 640 headless screen counted from the top.
TEST_F(RunnerTest, ShotWritesTheDrawnFrame) {
  ASSERT_EQ(run("shot drawn\n"), 0) << errors_;
  SDL_Surface* shot = IMG_Load((options_.shotsDir + "/drawn.png").c_str());
  ASSERT_NE(shot, nullptr);
  // Converting fixes the layout at three bytes per pixel in the order red, green, blue, whatever
  // format the PNG was loaded in; the offsets below depend on it.
  SDL_Surface* rgb = SDL_ConvertSurfaceFormat(shot, SDL_PIXELFORMAT_RGB24, 0);
  ASSERT_NE(rgb, nullptr);
  EXPECT_EQ(rgb->w, 960);
  EXPECT_EQ(rgb->h, 640);
  // Rows are stepped by pitch, not by width * 3, because SDL may pad them. The row is 640 - 400 =
  // 240, as the image counts from the top and the design units from the bottom.
  const auto* pixel = static_cast<const uint8_t*>(rgb->pixels) + 240 * rgb->pitch + 200 * 3;
  // Each channel may be off by up to 8, so red 0x3c (60) passes from 52 to 68.
  EXPECT_NEAR(pixel[0], 0x3c, 8);
  EXPECT_NEAR(pixel[1], 0x9c, 8);
  EXPECT_NEAR(pixel[2], 0x3c, 8);
  SDL_FreeSurface(rgb);
  SDL_FreeSurface(shot);
}

TEST_F(RunnerTest, TreeNamesEveryNodeWithItsBox) {
  ASSERT_EQ(run("tree scene\n"), 0) << errors_;
  json_error_t error;
  json_t* tree = json_load_file((options_.shotsDir + "/scene.json").c_str(), 0, &error);
  ASSERT_TRUE(json_is_object(tree)) << error.text;
  // scene -> test layer -> the file's root -> its children
  json_t* layer = json_array_get(json_object_get(tree, "children"), 0);
  // These lookups return borrowed references, which live only as long as the tree, so the single
  // json_decref at the end releases everything. Jansson also accepts null here, so a missing level
  // shows up as failed expectations and not as a crash.
  json_t* root = json_array_get(json_object_get(layer, "children"), 0);
  EXPECT_STREQ(json_string_value(json_object_get(layer, "kind")), "layer");
  json_t* button = json_array_get(json_object_get(root, "children"), 1);
  EXPECT_STREQ(json_string_value(json_object_get(button, "name")), "button");
  EXPECT_STREQ(json_string_value(json_object_get(button, "kind")), "sprite");
  json_t* box = json_object_get(button, "box");
  // Position, then width and height. The middle is (150 + 100 / 2, 370 + 60 / 2) = (200, 400), the
  // point the tap cases aim at.
  const double want[] = {150, 370, 100, 60};
  for (size_t i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(json_number_value(json_array_get(box, i)), want[i]) << i;
  EXPECT_TRUE(json_is_true(json_object_get(button, "visible")));
  EXPECT_EQ(json_integer_value(json_object_get(button, "opacity")), 255);
  json_decref(tree);
}

TEST_F(RunnerTest, DamagedSceneFileNeitherCrashesNorHangs) {
  EXPECT_EQ(
      run("start HostDamagedScene\nframes 30\ntap 200 400\nshot damaged\ntree damaged\ntapnode button\n",
          false),
      1);
  EXPECT_NE(errors_.find("test.play:6: tapnode: no node \"button\""), std::string::npos) << errors_;
  // The damage must also be reported: at least one log line has to name the file that could not be
  // read properly.
  bool named = false;
  for (const std::string& line : traced("log"))
    named = named || line.find("host_damaged.csb") != std::string::npos;
  EXPECT_TRUE(named) << trace_;
}

// A layer whose director ends on the first touch or key press, as the exit dialog's yes does.
class EndsOnInput : public eng::Layer {
 public:
  static constexpr const char* kSceneName = "EndsOnInput";
  // wrap() names the layer after this class's own kSceneName, the same name the factory is
  // registered under and the script starts.
  static eng::Scene* createScene() { return HostTestScene::wrap<EndsOnInput>(); }
  void onEnterStage() override {
    eng::Layer::onEnterStage();
    eng::TouchListener touch;
    touch.onBegan = [](eng::Touch&) {
      eng::director().end();
      return true;
    };
    eng::director().dispatcher().addTouchListener(touch, this);
    eng::KeyListener key;
    key.onPressed = [](eng::KeyCode) { eng::director().end(); };
    eng::director().dispatcher().addKeyListener(key, this);
  }
};

// Once the game has ended, the rest of the input command reaches nobody: the trace ends with the exit.
TEST_F(RunnerTest, NothingIsDeliveredAfterTheGameEnded) {
  // SetUp registers only the two scenes used throughout, so this one is added here before any
  // script names it.
  host::addSceneFactory(EndsOnInput::kSceneName, &EndsOnInput::createScene);
  const std::pair<const char*, const char*> kInputs[] = {
      {"tap 10 10", "touch"}, {"drag 10 10 50 50 3", "touch"}, {"key back", "key"}};
  for (const auto& [input, ev] : kInputs) {
    ASSERT_EQ(run(std::string("start EndsOnInput\n") + input + "\nexpect exit\n", false), 0)
        << input << errors_;
    // A tap on a running game traces two touch lines. Just one here shows that the release, or the
    // rest of the drag, was dropped once the press had ended the game.
    EXPECT_EQ(traced(ev).size(), 1u) << input << "\n" << trace_;
    // Finds the start of the last line. The search begins before the closing newline: in "a\nbc\n"
    // (size 5) it starts at index 3, finds the newline at 1 and gives 2, where "bc" begins. With a
    // single line rfind gives npos, and adding 1 wraps to 0.
    size_t last = trace_.rfind('\n', trace_.size() - 2) + 1;
    EXPECT_NE(trace_.find("\"ev\":\"exit\"", last), std::string::npos)
        << input << ": " << trace_.substr(last);
  }
}

TEST_F(RunnerTest, UnusableShotsFolderIsRefusedBeforeLaunch) {
  std::string file = dir_ + "/not-a-folder";
  // The temporary stream is closed at the end of this statement, so the file is on disk before the
  // first run.
  std::ofstream(file) << "x";
  // Two ways to fail: the path is itself a regular file, or its parent is one, so no folder can be
  // made below it.
  for (const std::string& shots : {file, file + "/below"}) {
    options_.shotsDir = shots;
    // Either command that writes to the folder must trigger the check, and with the wait in front
    // it must still happen before anything runs.
    for (const char* script : {"shot a\n", "wait 1\ntree a\n"}) {
      EXPECT_EQ(run(script), 2) << shots << ": " << script;
      // rfind with position 0 tests for a prefix, so the message must open with this text; the
      // reason after the last colon is left free.
      EXPECT_EQ(errors_.rfind("marketday: cannot make the shots folder " + shots + ": ", 0), 0u) << errors_;
      EXPECT_EQ(std::count(errors_.begin(), errors_.end(), '\n'), 1) << errors_;
      EXPECT_EQ(trace_, "");  // nothing was launched
    }
  }
  options_.shotsDir = file;
  EXPECT_EQ(run("wait 0.1\n"), 0) << errors_;  // a script that writes no shot does not need the folder
}

TEST_F(RunnerTest, UnwritableTraceIsRefused) {
  // The folder "missing" is never made, so opening the trace fails before the game starts.
  options_.trace = dir_ + "/missing/trace.jsonl";
  EXPECT_EQ(run("wait 0.1\n"), 2);
  EXPECT_EQ(errors_.rfind("marketday: cannot write the trace " + options_.trace + ": ", 0), 0u) << errors_;
}

// A trace that stops reaching its file (a full disk) ends the run with one line, rather than a run that
// looks good with its trace lost; the copy in memory still has every line up to the end.
TEST_F(RunnerTest, ATraceThatCannotBeWrittenEndsTheRun) {
  // On Linux this device opens normally and fails each write with ENOSPC, so the error arises
  // during the run and not at the opening, as in the test above.
  options_.trace = "/dev/full";
  EXPECT_EQ(run("wait 0.1\nwait 5\n"), 2);
  EXPECT_EQ(errors_,
            "marketday: cannot write the trace /dev/full: " + std::string(std::strerror(ENOSPC)) + "\n");
  // Run to its end, the script would reach about 0.1 + 5 = 5.1 s and leave times starting with 5
  // in the trace kept in memory.
  EXPECT_EQ(trace_.find("\"t\":5"), std::string::npos) << "went on after the failure";
}

TEST_F(RunnerTest, FailureIsInTheTraceToo) {
  ASSERT_EQ(run("expect scene Nowhere\n"), 1);
  // The error text is also traced as an event of kind "stderr", exactly once, so a saved trace
  // shows on its own why the run failed.
  std::vector<std::string> lines = traced("stderr");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("test.play:2: expect scene"), std::string::npos) << lines[0];
}

}  // namespace
