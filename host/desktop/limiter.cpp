#include "host/desktop/limiter.h"

#include <algorithm>
#include <cmath>

namespace host {
namespace {

constexpr double kLookaheadSeconds = 0.005;
constexpr double kHoldSeconds = 0.05;     // longer than half a period of 20 Hz
constexpr double kReleaseSeconds = 0.25;  // time constant of the way back up
constexpr double kVolumeRampSeconds = 0.02;

int framesOf(double seconds, int sampleRate) {
  return std::max(1, static_cast<int>(std::lround(seconds * sampleRate)));
}

}  // namespace

PeakLimiter::PeakLimiter(int sampleRate, int channels, float ceiling)
    : channels_(std::max(channels, 1)),
      ceiling_(ceiling),
      lookahead_(framesOf(kLookaheadSeconds, sampleRate)),
      hold_(std::max(lookahead_, framesOf(kHoldSeconds, sampleRate))),
      release_(static_cast<float>(1 - std::exp(-1.0 / (kReleaseSeconds * sampleRate)))),
      delay_(static_cast<size_t>(std::max(lookahead_ - 1, 1) * channels_), 0.0f),
      minGain_(static_cast<size_t>(hold_)),
      minFrame_(static_cast<size_t>(hold_)),
      held_(static_cast<size_t>(lookahead_), 1.0f),
      heldSum_(lookahead_) {}

// The lowest of the gains the last hold_ frames need (a queue kept rising from front to back).
float PeakLimiter::holdMinimum(float need) {
  auto at = [this](int i) { return (minFirst_ + i) % hold_; };
  if (minCount_ > 0 && minFrame_[minFirst_] <= frame_ - hold_) {  // one frame leaves the window a frame
    minFirst_ = at(1);
    --minCount_;
  }
  while (minCount_ > 0 && minGain_[at(minCount_ - 1)] >= need) --minCount_;
  minGain_[at(minCount_)] = need;
  minFrame_[at(minCount_)] = frame_;
  ++minCount_;
  return minGain_[minFirst_];
}

// The mean over the look-ahead turns the held steps into ramps that reach a peak's gain as the peak comes
// out; on the way back up the gain only follows slowly. Both stay at or under every gain the look-ahead
// window needs, so nothing passes the ceiling.
float PeakLimiter::smoothed(float held) {
  heldSum_ += held - held_[heldAt_];
  held_[heldAt_] = held;
  heldAt_ = (heldAt_ + 1) % lookahead_;
  const float ramp = static_cast<float>(heldSum_ / lookahead_);
  return ramp < gain_ ? ramp : gain_ + (ramp - gain_) * release_;
}

void PeakLimiter::process(float* samples, int frames) {
  const bool delayed = lookahead_ > 1;
  for (int f = 0; f < frames; ++f, ++frame_) {
    float* frame = samples + static_cast<size_t>(f) * channels_;
    float peak = 0;
    for (int c = 0; c < channels_; ++c) peak = std::max(peak, std::fabs(frame[c]));
    gain_ = smoothed(holdMinimum(peak > ceiling_ ? ceiling_ / peak : 1.0f));
    float* late = &delay_[static_cast<size_t>(delayAt_) * channels_];
    for (int c = 0; c < channels_; ++c) {
      const float in = frame[c];
      const float out = (delayed ? late[c] : in) * gain_;
      if (delayed) late[c] = in;
      frame[c] = std::clamp(out, -ceiling_, ceiling_);  // only rounding can reach it
    }
    if (delayed) delayAt_ = (delayAt_ + 1) % (lookahead_ - 1);
  }
}

MasterMix::MasterMix(int sampleRate, int channels)
    : channels_(std::max(channels, 1)),
      step_(1.0f / static_cast<float>(framesOf(kVolumeRampSeconds, sampleRate))),
      limiter_(sampleRate, channels) {}

void MasterMix::process(float* samples, int frames) {
  const float target = target_;
  for (int f = 0; f < frames; ++f) {
    if (gain_ != target)
      gain_ = gain_ < target ? std::min(target, gain_ + step_) : std::max(target, gain_ - step_);
    if (gain_ == 1) continue;
    for (int c = 0; c < channels_; ++c) samples[static_cast<size_t>(f) * channels_ + c] *= gain_;
  }
  limiter_.process(samples, frames);
}

float volumeGain(int percent) {
  const float v = static_cast<float>(std::clamp(percent, 0, 100)) / 100;
  return v * v;
}

}  // namespace host
