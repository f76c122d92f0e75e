// Writes a session's input as a scenario that the headless runner replays to the same trace: every input
// command is preceded by the exact number of frames since the previous one ("frames N"), touches carry
// design coordinates and ids.
//
// The frame model is the runner's: a touch takes one frame (the frame stepped after it), "key back" two
// (pressed, a frame, released, a frame), "background", "foreground" and "close" none. Hosts that record
// deliver their input on that model.
#pragma once

#include <cstdio>
#include <string>

#include "engine/core/events.h"
#include "engine/core/geometry.h"

namespace host {

class Recorder {
 public:
  Recorder() = default;
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;
  ~Recorder() { close(); }
  // `options`: the command-line options a replay needs ("--java sim --seed 7"), written as "#@" lines.
  bool open(const std::string& path, const std::string& options, long startFrame, std::string* error);
  bool isOpen() const { return file_ != nullptr; }
  // `frame`: the director's frame count when the input is delivered.
  void touch(eng::TouchPhase phase, eng::Vec2 design, int id, long frame);
  void keyBack(long frame);
  void command(const char* words, long frame);  // background, foreground, close
  // Writes the frames stepped since the last input, up to `frame`, so that a replay ends where the session
  // ended; then closes.
  void finish(long frame);
  void close();

 private:
  void line(const std::string& text, long frame, long framesTaken);
  FILE* file_ = nullptr;
  long next_ = 0;  // first frame after the previous command's own frames
};

// Design units as the scenario wants them: plain decimals, no exponent, trailing zeros dropped.
std::string decimal(double v);

}  // namespace host
