// The windowed marketday on a virtual X display (Xvfb): it opens, shows the game, records, and closes
// cleanly; without a display it says so with its own exit status. Skipped where Xvfb is not installed.
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int kNoWindow = 3;  // marketday's status when it cannot open a window

// A session script (sh) runs its own virtual X server, which picks a free display itself (-displayfd), so
// that sessions started together (ctest -j, other checkouts on the machine) never race for one. Its steps
// wait for what they can observe rather than for a time: on a loaded machine a game may take seconds for
// what takes it a frame elsewhere. A step that waits in vain gives up after two minutes (bounds only against
// a hang; no test passes or fails by how fast the machine is): it says so on standard error and ends the
// session with status 97.
//   await FILE TEXT  until FILE holds TEXT
//   visible          until the game's window is mapped; its id in $w
//   sized W H        until the window is W x H pixels
//   titled FILE      until the window's title names a scene; the title in FILE
//   clickUntil FILE X Y TEXT  clicks at window pixel (X, Y), each time until FILE (the recording) has one
//                    more "up" line, until it holds TEXT: for a change of layout the game shows nowhere else
//   quit             SIGTERM, as a desktop's log-out sends it
constexpr const char* kSessionSteps = R"sh(unset WAYLAND_DISPLAY SDL_VIDEODRIVER
fail() {
  echo "session: $*" >&2
  [ -n "$pid" ] && kill -TERM $pid 2>/dev/null && wait $pid
  exit 97
}
tries=0
patiently() {
  tries=$((tries + 1))
  [ $tries -le 1200 ] || fail "$1"
  sleep 0.1
}
await() {
  tries=0
  until grep -qF -- "$2" "$1" 2>/dev/null; do
    kill -0 $pid 2>/dev/null || fail "the game ended before $1 held $2"
    patiently "no $2 in $1 after two minutes"
  done
}
visible() {
  w=$(timeout 120 xdotool search --sync --onlyvisible --name '^Market Day' | head -n 1)
  [ -n "$w" ] || fail "no visible window"
}
sized() {
  tries=0
  until xdotool getwindowgeometry $w | grep -q "Geometry: $1x$2\$"; do patiently "the window is not $1x$2"; done
}
titled() {
  tries=0
  until xdotool getwindowname $w | grep ' - ' >"$1"; do patiently "no scene in the window's title"; done
}
clickUntil() {
  clicks=0
  until grep -qF -- "$4" "$1"; do
    clicks=$((clicks + 1))
    [ $clicks -le 20 ] || fail "no $4 in $1 after 20 clicks"
    ups=$(grep -c '^up ' "$1" 2>/dev/null)
    xdotool mousemove --window $w $2 $3 click 1
    tries=0
    until [ "$(grep -c '^up ' "$1" 2>/dev/null)" -gt "$ups" ]; do patiently "the click at $2,$3 was not recorded"; done
  done
}
quit() { kill -TERM $pid; }
Xvfb -displayfd 3 -screen 0 1280x800x24 3>"$SESSION/display" 2>"$SESSION/xvfb-err" &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; wait $xvfb' EXIT
until [ -s "$SESSION/display" ]; do
  kill -0 $xvfb 2>/dev/null || fail "Xvfb did not start: $(cat "$SESSION/xvfb-err")"
  patiently "Xvfb gave no display"
done
export DISPLAY=:$(cat "$SESSION/display")
)sh";

// A click recorded as the touch at design (x, y): down, then up in the same place, a frame or a few later.
bool recordsClick(const std::string& session, const std::string& xy) {
  return std::regex_search(session, std::regex("\ndown " + xy + " 0\n(frames [0-9]+\n)?up " + xy + " 0\n"));
}

bool endsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The colour of a pixel of a picture, as 0xRRGGBB.
Uint32 rgbAt(SDL_Surface* picture, int x, int y) {
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(picture, SDL_PIXELFORMAT_RGBA32, 0);
  if (!rgba) return 0;
  const Uint8* p = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch + x * 4;
  const Uint32 rgb = (Uint32{p[0]} << 16) | (Uint32{p[1]} << 8) | p[2];
  SDL_FreeSurface(rgba);
  return rgb;
}

class WindowSmoke : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) GTEST_SKIP() << "Xvfb is not installed";
    // SDL itself leaks a little when it opens X11 and D-Bus (a bare SDL_Init + SDL_CreateWindow + SDL_Quit
    // does), in system libraries whose stacks cannot be unwound for a suppression: leak checking is off for
    // the programs these tests start. Address and undefined-behaviour checks stay on.
    const char* asan = std::getenv("ASAN_OPTIONS");
    setenv("ASAN_OPTIONS", (std::string(asan ? asan : "") + ":detect_leaks=0").c_str(), 1);
    dir_ = (fs::temp_directory_path() / ("window-smoke-" + std::to_string(getpid()))).string();
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }
  // Runs a shell command line; its exit status, standard error in err_.
  int shell(const std::string& line) {
    int raw = std::system((line + " 2>'" + dir_ + "/err'").c_str());
    err_ = readFile(dir_ + "/err");
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
  // The game's command line; its standard output goes to DIR/game-out (the engine log to DIR/data).
  std::string game(const std::string& args) {
    return std::string("'") + MARKETDAY_BINARY + "' --data '" + dir_ + "/data' " + args + " >'" + dir_ +
           "/game-out'";
  }
  // Starts the windowed game on its own virtual display (sound on SDL's dummy audio device), runs `then`
  // (session steps; $pid is the game's process) and waits for the game to end: the game's exit status. The
  // whole session is ended after five minutes, only so that a hang cannot outlive the test.
  int inWindow(const std::string& args, const std::string& then,
               const std::string& sound = "SDL_AUDIODRIVER=dummy") {
    const std::string script = dir_ + "/session.sh", err = dir_ + "/game-err";
    for (const std::string& earlier : {traceFile(), recordFile(), dir_ + "/display"}) fs::remove(earlier);
    std::ofstream(script) << "SESSION='" << dir_ << "'\n"
                          << kSessionSteps << "export " << sound << "\n"
                          << game(args) << " 2>'" << err << "' &\n"
                          << "pid=$!\n"
                          << then << "\n"
                          << "wait $pid\n";
    const int status = shell("timeout -k 10 300 sh '" + script + "'");
    err_ += readFile(err);
    return status;
  }
  // Where a session's trace and recording go, for the steps to wait on.
  std::string traceFile() const { return dir_ + "/traced.jsonl"; }
  std::string recordFile() const { return dir_ + "/recorded.play"; }
  std::string dir_, err_;
};

// Ten seconds reach the main menu with its music and welcome voice line, played through SDL_mixer: every
// sound is found and decoded (the engine log says nothing about audio).
TEST_F(WindowSmoke, ShowsTheGameRecordsAndQuitsAfterItsFrames) {
  const std::string shot = dir_ + "/window.png", record = dir_ + "/session.play";
  ASSERT_EQ(inWindow("--quit-after-frames 300 --window-shot '" + shot + "' --record '" + record + "'", ""), 0)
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
  EXPECT_NE(log.find("scale of scene"), std::string::npos) << "no main menu: " << log;
  EXPECT_EQ(log.find("audio: "), std::string::npos) << log;

  SDL_Surface* image = IMG_Load(shot.c_str());
  ASSERT_NE(image, nullptr) << "no window shot: " << err_;
  EXPECT_EQ(image->w, 960);
  EXPECT_EQ(image->h, 640);
  SDL_FreeSurface(image);

  // 300 frames, then the close the window got: a replay runs the same session to its end.
  const std::string session = readFile(record);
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
  EXPECT_EQ(inWindow("--mute --trace '" + traceFile() + "'",
                     "await '" + traceFile() + "' '\"ev\":\"entered\"'\nquit"),
            0)
      << err_;
}

// A click and Escape sent to the window (xdotool) arrive as a touch in design units and the back key, and
// are recorded so; skipped without xdotool.
TEST_F(WindowSmoke, MouseAndEscapeReachTheGameAsTouchAndBackKey) {
  if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool is not installed";
  ASSERT_EQ(inWindow("--record '" + recordFile() + "'",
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
// window pixel (120, 240) is design (240, 160) again, and the stand-in's banner strip shrinks with the game
// (the room the game left it: 50 of 640 pixels at launch, 25 of 320 now).
TEST_F(WindowSmoke, AResizedWindowStretchesTheGameAndItsTouches) {
  if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool is not installed";
  const std::string shot = dir_ + "/small.png";
  ASSERT_EQ(
      inWindow("--window-shot '" + shot + "' --record '" + recordFile() + "' --trace '" + traceFile() + "'",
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
// (480, 320) comes to be design (360, 384) (SDL tells the game the new size a frame or so after the key).
// The window title names the activity, not its class. (Xvfb has no window manager to resize the X window;
// SDL resizes its own.)
TEST_F(WindowSmoke, FullscreenKeysFillTheScreen) {
  if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool is not installed";
  for (const FullscreenKey& key : kFullscreenKeys) {
    const std::string shot = dir_ + "/full.png", title = dir_ + "/title";
    ASSERT_EQ(inWindow("--mute --window-shot '" + shot + "' --record '" + recordFile() + "' --trace '" +
                           traceFile() + "'",
                       // the splash takes no touches
                       "await '" + traceFile() +
                           "' '\"entered\",\"name\":\"Splash\"'\n"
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

// --keep-aspect in a 1200 x 400 window: the game is the 600 x 400 middle, black bars either side, and a click
// in the middle of the window is the middle of the design area.
TEST_F(WindowSmoke, KeepAspectLetterboxesTheGameAndItsTouches) {
  if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool is not installed";
  const std::string shot = dir_ + "/wide.png";
  ASSERT_EQ(inWindow("--mute --keep-aspect --window-shot '" + shot + "' --record '" + recordFile() +
                         "' --trace '" + traceFile() + "'",
                     // the splash, drawn in full once its transition is over
                     "await '" + traceFile() +
                         "' '\"entered\",\"name\":\"Splash\"'\n"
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
  EXPECT_TRUE(recordsClick(readFile(recordFile()), "480 320")) << readFile(recordFile());
  SDL_Surface* image = IMG_Load(shot.c_str());
  ASSERT_NE(image, nullptr) << "no window shot: " << err_;
  EXPECT_EQ(image->w, 1200);
  EXPECT_EQ(rgbAt(image, 150, 200), 0u);
  EXPECT_EQ(rgbAt(image, 1050, 200), 0u);
  EXPECT_NE(rgbAt(image, 600, 200), 0u);
  SDL_FreeSurface(image);
}

TEST_F(WindowSmoke, WithoutADisplayItSaysSoAndGivesItsOwnStatus) {
  EXPECT_EQ(shell("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + game("--mute")), kNoWindow);
  EXPECT_NE(err_.find("marketday: cannot open a window"), std::string::npos) << err_;
}

}  // namespace
