// A recording (--record) played back in the window: its input reaches the game at the frames it was recorded
// at, on the frame model of the recorder (host/desktop/recorder.h), so the window takes the recorded path.
#pragma once

#include <string>
#include <vector>

#include "host/desktop/window_input.h"

namespace host {

class Playback {
 public:
  // False (with FILE:LINE and the reason in `error`) for a file that cannot be read or holds anything but
  // recorded input: frames, down, move, up, cancel, key back, background, foreground, close.
  bool load(const std::string& path, std::string* error);
  // What reaches the game at `frame`; touch positions are in design units. `close` is set when the
  // recording closes the window there.
  std::vector<GameInput> due(long frame, bool* close);

 private:
  struct Step {
    long frame;
    GameInput in;
    bool close;
  };
  std::vector<Step> steps_;
  size_t next_ = 0;
};

}  // namespace host
