// The windowed game: a resizable window (960 x 640 at first; F11 or Alt+Enter: fullscreen; - + M: the
// volume), real-time frame loop, sound and the Java stand-in. The engine log goes to DATA/marketday.log; the
// volume, the window's size, fullscreen and the letterbox are remembered in the settings file.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace host {

struct WindowOptions {
  std::string assetsDir;  // "" = the source tree's, compiled in
  std::string dataDir;
  uint32_t seed = 0;  // 0: from the time of day
  std::string java = "family";
  bool mute = false;
  bool openLinks = false;
  std::string record;             // scenario file to record the session's input into ("" = none)
  int quitAfterFrames = 0;        // > 0: close the window after that many frames (smoke tests)
  std::string windowShot;         // PNG of the last frame shown, written when the window closes ("" = none)
  std::string script;             // a recording to play back instead of the mouse and keys ("" = none)
  std::string trace;              // trace file, as headless ("" = none)
  std::string frameTimes;         // start-up and per-frame times in ms ("" = none)
  bool verbose = false;           // the engine log on standard output too
  std::optional<bool> letterbox;  // keep the design area's shape (true) or stretch it; unset: as remembered
  bool fullscreen = false;        // start in fullscreen whatever is remembered
  std::string settingsFile;       // what the window remembers between launches ("" = nothing)
  std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();  // process start
};

// Plays the game in a window until it ends; the process exit status.
int runWindow(const WindowOptions& options);

}  // namespace host
