// The windowed game: a 960 x 640 resizable window, real-time frame loop, sound and the Java stand-in.
#pragma once

#include <cstdint>
#include <string>

namespace host {

struct WindowOptions {
  std::string dataDir;
  uint32_t seed = 0;  // 0: from the time of day
  std::string java = "sim";
  bool mute = false;
  bool openLinks = false;
  std::string record;             // scenario file to record the session's input into ("" = none)
  int width = 960, height = 640;  // window size at start, pixels (the game stretches to any size)
  int quitAfterFrames = 0;        // > 0: close the window after that many frames (smoke tests)
  std::string windowShot;         // PNG of the last frame shown, written when the window closes ("" = none)
};

// Plays the game in a window until it ends; the process exit status.
int runWindow(const WindowOptions& options);

}  // namespace host
