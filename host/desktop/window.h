// The windowed game: a 960 x 640 resizable window (F11 or Alt+Enter: fullscreen), real-time frame loop,
// sound and the Java stand-in. The engine log goes to DATA/marketday.log.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace host {

struct WindowOptions {
  std::string assetsDir;  // "" = the source tree's, compiled in
  std::string dataDir;
  uint32_t seed = 0;  // 0: from the time of day
  std::string java = "sim";
  bool mute = false;
  bool openLinks = false;
  std::string record;             // scenario file to record the session's input into ("" = none)
  int width = 960, height = 640;  // window size at start, pixels (the game stretches to any size)
  int quitAfterFrames = 0;        // > 0: close the window after that many frames (smoke tests)
  std::string windowShot;         // PNG of the last frame shown, written when the window closes ("" = none)
  std::string script;             // a recording to play back instead of the mouse and keys ("" = none)
  std::string trace;              // trace file, as headless ("" = none)
  std::string frameTimes;         // start-up and per-frame times in ms ("" = none)
  bool verbose = false;           // the engine log on standard output too
  bool keepAspect = false;        // letterbox the design area instead of stretching it
  std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();  // process start
};

// Plays the game in a window until it ends; the process exit status.
int runWindow(const WindowOptions& options);

}  // namespace host
