/*
 * Turns live input into scenario lines, keeping replay time in one counter, next_. open sets it;
 * touch, keyBack and command go through line, which first writes the frames passed since then and
 * afterwards adds the frames the input itself takes. finish writes the tail and closes the file.
 */
#include "host/desktop/recorder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sstream>

namespace host {
namespace {
// Indexed by eng::TouchPhase, so the words must stay in that enum's order.
constexpr const char* kPhaseWords[] = {"down", "move", "up", "cancel"};
}

std::string decimal(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%.6f", v);
  // The decimal point stops the loop below, so 100 goes from "100.000000" to "100", not to "1".
  std::string out = text;
  while (out.back() == '0') out.pop_back();
  if (out.back() == '.') out.pop_back();
  // A tiny negative such as -0.0000001 is printed as "-0.000000" and would end as "-0".
  return out == "-0" ? "0" : out;
}

bool Recorder::open(const std::string& path, const std::string& options, long startFrame,
                    std::string* error) {
  close();
  file_ = std::fopen(path.c_str(), "w");
  if (!file_) {
    *error = "cannot write the recording " + path + ": " + std::strerror(errno);
    return false;
  }
  std::fprintf(file_, "# Recorded by marketday. Replay: marketday --headless --script %s\n", path.c_str());
  std::istringstream words(options);
  for (std::string name, value; words >> name >> value;)
    std::fprintf(file_, "#@ %s %s\n", name.c_str(), value.c_str());
  next_ = startFrame;
  return true;
}

void Recorder::line(const std::string& text, long frame, long framesTaken) {
  if (!file_) return;
  if (frame > next_) std::fprintf(file_, "frames %ld\n", frame - next_);
  std::fprintf(file_, "%s\n", text.c_str());
  std::fflush(file_);  // a session may end by a crash or a kill; keep what was played
  // With next_ at 10, a touch at frame 15 writes "frames 5" and leaves 16. max keeps the counter
  // from going back when several inputs share a frame.
  next_ = std::max(frame, next_) + framesTaken;
}

void Recorder::touch(eng::TouchPhase phase, eng::Vec2 design, int id, long frame) {
  std::string text = std::string(kPhaseWords[static_cast<int>(phase)]) + " " + decimal(design.x) + " " +
                     decimal(design.y) + " " + std::to_string(id);
  line(text, frame, 1);
}

void Recorder::keyBack(long frame) { line("key back", frame, 2); }

void Recorder::command(const char* words, long frame) { line(words, frame, 0); }

void Recorder::finish(long frame) {
  if (file_ && frame > next_) std::fprintf(file_, "frames %ld\n", frame - next_);
  close();
}

void Recorder::close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

}  // namespace host
