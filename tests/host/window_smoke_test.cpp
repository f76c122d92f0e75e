// The windowed marketday on a virtual X display (Xvfb): it opens, shows the game, records, and closes
// cleanly; without a display it says so with its own exit status. Skipped where Xvfb is not installed
// (tests/host/window_session.h).
#include "tests/host/window_session.h"

namespace {

using window_testing::endsWith;
using window_testing::kNoWindow;
using window_testing::readFile;
using window_testing::recordsClick;
using window_testing::rgbAt;

class WindowSmoke : public window_testing::WindowSession {};

// Ten seconds reach the main menu with its music and welcome voice line, played through SDL_mixer: every
// sound is found and decoded (the engine log says nothing about audio).
TEST_F(WindowSmoke, ShowsTheGameRecordsAndQuitsAfterItsFrames) {
  const std::string shot = dir_ + "/window.png", record = dir_ + "/session.play";
  ASSERT_EQ(inWindow("--quit-after-frames 300 --window-shot '" + shot + "' --record '" + record +
                         "' --trace '" + traceFile() + "'",
                     ""),
            0)
      << err_;
  EXPECT_NE(err_.find("marketday: window 960x640 on x11"), std::string::npos) << err_;
  EXPECT_EQ(err_.find("no sound"), std::string::npos) << err_;
  // The engine log goes to the data folder, said once; standard output stays empty.
  const std::string logFile = dir_ + "/data/marketday.log";
  EXPECT_NE(err_.find("marketday: engine log in " + logFile + " (--verbose also prints it)\n"),
            std::string::npos)
      << err_;
  EXPECT_EQ(readFile(dir_ + "/game-out"), "");
  const std::string log = readFile(logFile);
  EXPECT_NE(readFile(traceFile()).find("\"entered\",\"name\":\"MainMenu\""), std::string::npos)
      << "no main menu";
  // The home game's stand-in by default: no banner, so the menu is not squeezed below one.
  EXPECT_EQ(log.find("scale of scene"), std::string::npos) << log;
  EXPECT_EQ(log.find("audio: "), std::string::npos) << log;

  SDL_Surface* image = IMG_Load(shot.c_str());
  ASSERT_NE(image, nullptr) << "no window shot: " << err_;
  EXPECT_EQ(image->w, 960);
  EXPECT_EQ(image->h, 640);
  SDL_FreeSurface(image);

  // 300 frames, then the close the window got: a replay runs the same session to its end.
  const std::string session = readFile(record);
  EXPECT_NE(session.find("\n#@ --java family\n"), std::string::npos) << session;
  EXPECT_NE(session.find("\nframes 300\nclose\n"), std::string::npos) << session;
  EXPECT_EQ(shell(std::string("'") + MARKETDAY_BINARY + "' --headless --script '" + record + "' --data '" +
                  dir_ + "/replay' >/dev/null"),
            0)
      << err_;
}

// --verbose echoes the engine log on standard output as well.
TEST_F(WindowSmoke, VerboseAlsoPrintsTheLog) {
  ASSERT_EQ(inWindow("--verbose --mute --quit-after-frames 30", ""), 0) << err_;
  EXPECT_NE(readFile(dir_ + "/game-out").find("android_app_init"), std::string::npos);
  EXPECT_NE(readFile(dir_ + "/data/marketday.log").find("android_app_init"), std::string::npos);
}

// ALSA with a card that is not there: one line says the game is muted, and ALSA's own messages stay out.
TEST_F(WindowSmoke, WithoutASoundDeviceItPlaysMutedWithOneLine) {
  ASSERT_EQ(inWindow("--quit-after-frames 30", "", "SDL_AUDIODRIVER=alsa AUDIODEV=hw:97"), 0) << err_;
  const std::string muted = "marketday: no sound device (";
  const size_t at = err_.find(muted);
  EXPECT_NE(at, std::string::npos) << err_;
  EXPECT_EQ(err_.find("no sound device", at + muted.size()), std::string::npos) << err_;
  EXPECT_EQ(err_.find("ALSA lib"), std::string::npos) << err_;
}

// A session played in the window (input from a recording made headless, another seed on the command line)
// and recorded there replays headless, with nothing but --script, to the window's very trace: the seed
// and the stand-in come from the recording's "#@" lines. The dress-up's first voice line is drawn by lot.
TEST_F(WindowSmoke, ARecordedWindowSessionReplaysToTheSameTrace) {
  const std::string front = dir_ + "/front.play", input = dir_ + "/input.play";
  std::ofstream(front) << "until scene MainMenu 15\nwait 3.2\ntapnode playBtn\n"
                          "until scene GamePlaySceneSelection 3\nwait 1.1\ntapnode board3\n"
                          "tapnode dressup_btn\nuntil scene GamePlaySceneDressUp 3\nwait 3\n";
  ASSERT_EQ(shell(std::string("'") + MARKETDAY_BINARY + "' --headless --java sim --script '" + front +
                  "' --record '" + input + "' --data '" + dir_ + "/made'"),
            0)
      << err_;
  std::ofstream(input, std::ios::app) << "close\n";  // a recording made headless ends without one
  const std::string windowTrace = dir_ + "/window.jsonl", replayTrace = dir_ + "/replay.jsonl",
                    session = dir_ + "/session.play";
  ASSERT_EQ(inWindow("--mute --seed 3 --script '" + input + "' --record '" + session + "' --trace '" +
                         windowTrace + "'",
                     ""),
            0)
      << err_;
  EXPECT_NE(readFile(session).find("#@ --java sim\n#@ --seed 3\n"), std::string::npos) << readFile(session);
  ASSERT_EQ(shell(std::string("'") + MARKETDAY_BINARY + "' --headless --script '" + session + "' --trace '" +
                  replayTrace + "' --data '" + dir_ + "/replay'"),
            0)
      << err_;
  const std::string played = readFile(windowTrace);
  EXPECT_NE(played.find("\"entered\",\"name\":\"GamePlaySceneDressUp\""), std::string::npos) << played;
  EXPECT_NE(played.find("dress-up/speaking/2.mp3"), std::string::npos) << played;  // seed 1 says 1.mp3
  EXPECT_EQ(played, readFile(replayTrace));
}

// SDL turns SIGTERM into the same quit event as the window's close button: sent while the game plays.
TEST_F(WindowSmoke, ClosingTheWindowEndsTheGameWithStatusZero) {
  EXPECT_EQ(inWindow("--mute --trace '" + traceFile() + "'", awaitSplash() + "quit"), 0) << err_;
}

// A click and Escape sent to the window (xdotool) arrive as a touch in design units and the back key, and
// are recorded so; skipped without xdotool.
TEST_F(WindowSmoke, MouseAndEscapeReachTheGameAsTouchAndBackKey) {
  if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool is not installed";
  ASSERT_EQ(inWindow("--record '" + recordFile() + "' --trace '" + traceFile() + "'",
                     awaitSplash() +
                         "visible\n"
                         "xdotool mousemove --window $w 240 480 click 1 key --window $w Escape\n"
                         "await '" +
                         recordFile() +
                         "' 'key back'\n"
                         "quit"),
            0)
      << err_;
  const std::string session = readFile(recordFile());
  // Window pixel (240, 480) of 960 x 640 is design (240, 160): y grows upwards in design units.
  EXPECT_TRUE(recordsClick(session, "240 160")) << session;
  EXPECT_NE(session.find("key back\n"), std::string::npos) << session;
  EXPECT_TRUE(endsWith(session, "\nclose\n")) << session;
}

// The design area follows the window: resized to 480 x 320, the game is drawn at that size, a click at
// window pixel (120, 240) is design (240, 160) again, and the ads' stand-in's banner strip shrinks with the
// game (the room the game left it: 50 of 640 pixels at launch, 25 of 320 now).
TEST_F(WindowSmoke, AResizedWindowStretchesTheGameAndItsTouches) {
  if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool is not installed";
  const std::string shot = dir_ + "/small.png";
  ASSERT_EQ(inWindow("--java sim --window-shot '" + shot + "' --record '" + recordFile() + "' --trace '" +
                         traceFile() + "'",
                     // the banner shows from the main menu on
                     "await '" + traceFile() +
                         "' showAd\n"
                         "visible\n"
                         "xdotool windowsize $w 480 320\n"
                         "sized 480 320\n"
                         "xdotool mousemove --window $w 120 240 click 1\n"
                         "await '" +
                         recordFile() +
                         "' 'up 240 160 0'\n"
                         "quit"),
            0)
      << err_;
  EXPECT_TRUE(recordsClick(readFile(recordFile()), "240 160")) << readFile(recordFile());
  SDL_Surface* image = IMG_Load(shot.c_str());
  ASSERT_NE(image, nullptr) << "no window shot: " << err_;
  EXPECT_EQ(image->w, 480);
  EXPECT_EQ(image->h, 320);
  constexpr Uint32 kBannerGrey = 0x1e1e24;  // host/desktop/overlay.cpp
  EXPECT_EQ(rgbAt(image, 10, 10), kBannerGrey);
  EXPECT_NE(rgbAt(image, 10, 30), kBannerGrey);
  SDL_FreeSurface(image);
}

struct FullscreenKey {
  const char* keys;  // as xdotool names them
};

constexpr FullscreenKey kFullscreenKeys[] = {{"F11"}, {"alt+Return"}};

// Each key fills the 1280 x 800 screen: the game is drawn at that size, and a click at window pixel
// (480, 320) comes to be design (360, 384) when stretched (SDL tells the game the new size a frame or so
// after the key).
// The window title names the activity, not its class. (Xvfb has no window manager to resize the X window;
// SDL resizes its own.)
TEST_F(WindowSmoke, FullscreenKeysFillTheScreen) {
  if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool is not installed";
  for (const FullscreenKey& key : kFullscreenKeys) {
    const std::string shot = dir_ + "/full.png", title = dir_ + "/title";
    ASSERT_EQ(inWindow("--mute --stretch --window-shot '" + shot + "' --record '" + recordFile() +
                           "' --trace '" + traceFile() + "'",
                       awaitSplash() +
                           "visible\n"
                           "titled '" +
                           title +
                           "'\n"
                           "xdotool key --window $w " +
                           key.keys +
                           " mousemove --window $w 480 320 click 1\n"
                           "await '" +
                           recordFile() +
                           "' 'up 360 384 0'\n"
                           "quit"),
              0)
        << err_;
    const std::string shown = readFile(title);  // the first scene or the splash, by then
    EXPECT_TRUE(shown == "Market Day - Privacy policy\n" || shown == "Market Day - Splash\n") << shown;
    SDL_Surface* image = IMG_Load(shot.c_str());
    ASSERT_NE(image, nullptr) << "no window shot: " << err_;
    EXPECT_EQ(image->w, 1280) << key.keys;
    EXPECT_EQ(image->h, 800) << key.keys;
    SDL_FreeSurface(image);
  }
}

struct Fit {
  const char* option;
  bool bars;
};

constexpr Fit kFits[] = {{"", true}, {"--keep-aspect", true}, {"--stretch", false}};

// A 1200 x 400 window: letterboxed (the default, and --keep-aspect) the game is the 600 x 400 middle, black
// bars either side; stretched it fills the window. Either way a click in the middle of the window is the
// middle of the design area.
TEST_F(WindowSmoke, TheGameKeepsItsShapeUnlessStretched) {
  if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool is not installed";
  for (const Fit& fit : kFits) {
    const std::string shot = dir_ + "/wide.png";
    ASSERT_EQ(inWindow(std::string("--mute ") + fit.option + " --window-shot '" + shot + "' --record '" +
                           recordFile() + "' --trace '" + traceFile() + "'",
                       // the splash, drawn in full once its transition is over
                       awaitSplash() +
                           "visible\n"
                           "xdotool windowsize $w 1200 400\n"
                           "sized 1200 400\n"
                           "xdotool mousemove --window $w 600 200 click 1\n"
                           "await '" +
                           recordFile() +
                           "' 'up 480 320 0'\n"
                           "quit"),
              0)
        << err_;
    EXPECT_TRUE(recordsClick(readFile(recordFile()), "480 320")) << fit.option << readFile(recordFile());
    SDL_Surface* image = IMG_Load(shot.c_str());
    ASSERT_NE(image, nullptr) << "no window shot: " << err_;
    EXPECT_EQ(image->w, 1200);
    EXPECT_EQ(rgbAt(image, 150, 200) == 0, fit.bars) << fit.option;
    EXPECT_EQ(rgbAt(image, 1050, 200) == 0, fit.bars) << fit.option;
    EXPECT_NE(rgbAt(image, 600, 200), 0u);
    SDL_FreeSurface(image);
    std::filesystem::remove_all(dir_ + "/config");  // the size the window had is remembered
  }
}

TEST_F(WindowSmoke, WithoutADisplayItSaysSoAndGivesItsOwnStatus) {
  EXPECT_EQ(shell("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + game("--mute")), kNoWindow);
  EXPECT_NE(err_.find("marketday: cannot open a window"), std::string::npos) << err_;
}

}  // namespace
