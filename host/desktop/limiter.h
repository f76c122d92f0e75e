// The window's last stage of sound: a look-ahead peak limiter, so that any number of sounds at once stays
// under the ceiling, and the master volume in front of it. Plain float samples, no SDL: the mixer's post-mix
// hook feeds it (host/desktop/sdl_audio.cpp), the tests feed it synthetic samples.
#pragma once

#include <atomic>
#include <vector>

namespace host {

// -1.5 dBFS: the mix stays under -1 dBFS with room for the device's own conversion.
constexpr float kLimiterCeiling = 0.8414f;

// Looks ahead a few milliseconds so that the gain is already down when a peak arrives (a smooth ramp, no
// clipped edge), holds the lowest gain a peak needed for longer than a low note's half period (so that a
// loud steady tone gets one steady gain instead of a gain that wobbles with its waveform), then comes back
// slowly: the mix does not pump after a burst. Delays the sound by latencyFrames().
class PeakLimiter {
 public:
  PeakLimiter(int sampleRate, int channels, float ceiling = kLimiterCeiling);
  // Interleaved samples, `frames` frames of `channels` each, limited in place.
  void process(float* samples, int frames);
  int latencyFrames() const { return lookahead_ - 1; }
  float gain() const { return gain_; }  // as applied to the last frame

 private:
  float holdMinimum(float need);
  float smoothed(float held);

  int channels_;
  float ceiling_;
  int lookahead_;  // frames: the ramp down to a peak's gain
  int hold_;       // frames a peak's gain lasts at least
  float release_;  // share of the way back to the wanted gain, a frame

  // The frames still to come out, as a ring.
  std::vector<float> delay_;
  int delayAt_ = 0;
  // The lowest gain of the last hold_ frames: a queue of rising gains, with the frame each belongs to.
  std::vector<float> minGain_;
  std::vector<long> minFrame_;
  int minFirst_ = 0, minCount_ = 0;
  long frame_ = 0;
  // The mean of the last lookahead_ held gains, as a ring and its sum.
  std::vector<float> held_;
  int heldAt_ = 0;
  double heldSum_ = 0;
  float gain_ = 1;
};

// The master volume in front of the limiter: set from any thread, reached in a short ramp so that a key
// press does not click.
class MasterMix {
 public:
  MasterMix(int sampleRate, int channels);
  // 0 (silent) to 1 (as the game mixes it).
  void setVolume(float gain) { target_ = gain; }
  void process(float* samples, int frames);
  int channels() const { return channels_; }
  const PeakLimiter& limiter() const { return limiter_; }

 private:
  int channels_;
  float step_;  // the most the gain moves in a frame
  float gain_ = 1;
  std::atomic<float> target_{1};
  PeakLimiter limiter_;
};

// The amplitude gain of a volume setting 0 to 100: steps that sound even (about square law).
float volumeGain(int percent);

}  // namespace host
