#include "host/desktop/window_playback.h"

#include <fstream>
#include <sstream>
#include <utility>

#include "host/desktop/scenario.h"

namespace host {
namespace {

using Kind = GameInput::Kind;

constexpr std::pair<Op, eng::TouchPhase> kTouches[] = {{Op::Down, eng::TouchPhase::Began},
                                                       {Op::Move, eng::TouchPhase::Moved},
                                                       {Op::Up, eng::TouchPhase::Ended},
                                                       {Op::Cancel, eng::TouchPhase::Cancelled}};

constexpr std::pair<Op, Kind> kLifecycle[] = {{Op::Background, Kind::Background},
                                              {Op::Foreground, Kind::Foreground}};

}  // namespace

bool Playback::load(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  if (!in) {
    *error = "cannot read the recording " + path;
    return false;
  }
  ParseResult parsed = parseScenario(text.str());
  if (parsed.errorLine) {
    *error = path + ":" + std::to_string(parsed.errorLine) + ": " + parsed.error;
    return false;
  }
  long frame = 0;
  for (const Command& c : parsed.commands) {
    const size_t before = steps_.size();
    for (const auto& [op, phase] : kTouches) {
      if (op != c.op) continue;
      eng::Vec2 design{static_cast<float>(c.numbers[0]), static_cast<float>(c.numbers[1])};
      steps_.push_back({frame++, {Kind::Touch, phase, design, static_cast<int>(c.numbers[2])}, false});
    }
    for (const auto& [op, kind] : kLifecycle)
      if (op == c.op) steps_.push_back({frame, {kind}, false});
    if (c.op == Op::KeyBack) {
      steps_.push_back({frame++, {Kind::BackPressed}, false});
      steps_.push_back({frame++, {Kind::BackReleased}, false});
    }
    if (c.op == Op::Close) steps_.push_back({frame, {Kind::Background}, true});
    if (c.op == Op::Frames) frame += static_cast<long>(c.numbers[0]);
    if (steps_.size() == before && c.op != Op::Frames) {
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
  for (; next_ < steps_.size() && steps_[next_].frame <= frame; ++next_) {
    if (steps_[next_].close) {
      *close = true;
      break;
    }
    out.push_back(steps_[next_].in);
  }
  return out;
}

}  // namespace host
