/*
 * Plays a recording back by turning its commands into steps stamped with frame numbers. load walks
 * the parsed commands with a running frame counter and fills steps_; due then moves next_ forward
 * through them, so it is to be called after a successful load and with rising frame numbers.
 */
#include "host/desktop/window_playback.h"

#include <fstream>
#include <sstream>
#include <utility>

#include "host/desktop/scenario.h"

namespace host {
namespace {

using Kind = GameInput::Kind;

// Commands by their words, as the scenario table names them.
constexpr std::pair<const char*, eng::TouchPhase> kTouches[] = {{"down", eng::TouchPhase::Began},
                                                                {"move", eng::TouchPhase::Moved},
                                                                {"up", eng::TouchPhase::Ended},
                                                                {"cancel", eng::TouchPhase::Cancelled}};

constexpr std::pair<const char*, Kind> kLifecycle[] = {{"background", Kind::Background},
                                                       {"foreground", Kind::Foreground}};

}  // namespace

bool Playback::load(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  // An empty file passes this test: inserting nothing marks `text` as failed, not `in`.
  if (!in) {
    *error = "cannot read the recording " + path;
    return false;
  }
  ParseResult parsed = parseScenario(text.str());
  if (parsed.errorLine) {
    *error = path + ":" + std::to_string(parsed.errorLine) + ": " + parsed.error;
    return false;
  }
  // Touches use up one frame and a back key two. For down, up, frames 10, key back the steps fall
  // on frames 0, 1, 12 and 13.
  long frame = 0;
  for (const Command& c : parsed.commands) {
    const size_t before = steps_.size();
    for (const auto& [words, phase] : kTouches) {
      if (c.words != words) continue;
      eng::Vec2 design{static_cast<float>(c.numbers[0]), static_cast<float>(c.numbers[1])};
      steps_.push_back({frame++, {Kind::Touch, phase, design, static_cast<int>(c.numbers[2])}, false});
    }
    // The counter stays put, so a lifecycle change shares its frame with the input that follows.
    for (const auto& [words, kind] : kLifecycle)
      if (c.words == words) steps_.push_back({frame, {kind}, false});
    if (c.words == "key back") {
      steps_.push_back({frame++, {Kind::BackPressed}, false});
      steps_.push_back({frame++, {Kind::BackReleased}, false});
    }
    // The Background here only fills the field; due stops at a close step without delivering its
    // input.
    if (c.words == "close") steps_.push_back({frame, {Kind::Background}, true});
    if (c.words == "frames") frame += static_cast<long>(c.numbers[0]);
    // A command that added no step is unknown here, except "frames", which only moves the counter.
    if (steps_.size() == before && c.words != "frames") {
      *error = path + ":" + std::to_string(c.line) + ": " + c.words +
               ": a window plays back only recorded input (frames, down, move, up, cancel, key back, "
               "background, foreground, close)";
      return false;
    }
  }
  return true;
}

std::vector<GameInput> Playback::due(long frame, bool* close) {
  std::vector<GameInput> out;
  *close = false;
  // Comparing with <= delivers late the steps of any frame number the caller skipped.
  for (; next_ < steps_.size() && steps_[next_].frame <= frame; ++next_) {
    if (steps_[next_].close) {
      *close = true;
      // next_ stays on the close step, so later calls report the close again and nothing after it
      // is delivered.
      break;
    }
    out.push_back(steps_[next_].in);
  }
  return out;
}

}  // namespace host
