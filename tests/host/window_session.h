// Running the windowed marketday on a virtual X display (Xvfb) of its own, for the window tests: a session
// script of steps that wait for what they can see, and a fixture that starts the game in it. Skipped where
// Xvfb is not installed. Each session has its own configuration folder (the settings file, and a pictures
// folder in the test's folder), so that no test reads or writes the settings or photos of whoever runs it.
#pragma once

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

namespace window_testing {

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
export XDG_CONFIG_HOME="$SESSION/config"
mkdir -p "$XDG_CONFIG_HOME"
[ -f "$XDG_CONFIG_HOME/user-dirs.dirs" ] || echo "XDG_PICTURES_DIR=\"$SESSION/pictures\"" >"$XDG_CONFIG_HOME/user-dirs.dirs"
)sh";

// A click recorded as the touch at design (x, y): down, then up in the same place, a frame or a few later.
inline bool recordsClick(const std::string& session, const std::string& xy) {
  return std::regex_search(session, std::regex("\ndown " + xy + " 0\n(frames [0-9]+\n)?up " + xy + " 0\n"));
}

inline bool endsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The colour of a pixel of a picture, as 0xRRGGBB.
inline Uint32 rgbAt(SDL_Surface* picture, int x, int y) {
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(picture, SDL_PIXELFORMAT_RGBA32, 0);
  if (!rgba) return 0;
  const Uint8* p = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch + x * 4;
  const Uint32 rgb = (Uint32{p[0]} << 16) | (Uint32{p[1]} << 8) | p[2];
  SDL_FreeSurface(rgba);
  return rgb;
}

class WindowSession : public ::testing::Test {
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
  // whole session is ended after four minutes (before ctest would end the test), only so that a hang cannot
  // outlive the test.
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
    const int status = shell("timeout -k 10 240 sh '" + script + "'");
    err_ += readFile(err);
    return status;
  }
  // Where a session's trace and recording go, for the steps to wait on.
  std::string traceFile() const { return dir_ + "/traced.jsonl"; }
  std::string recordFile() const { return dir_ + "/recorded.play"; }
  // A step: until the game's loop runs and the splash has come in (a game with --trace). Input sent to a
  // window that has only just been mapped can be lost on a loaded machine, and the splash takes no touches.
  std::string awaitSplash() const {
    return "await '" + traceFile() + "' '\"entered\",\"name\":\"Splash\"'\n";
  }
  std::string dir_, err_;
};

}  // namespace window_testing
