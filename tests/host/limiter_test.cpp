// The window's limiter and master volume on synthetic samples: nothing passes the ceiling whatever comes in,
// what is under it passes untouched (only later), a loud steady tone gets one steady gain, and after a burst
// the gain comes back smoothly instead of pumping.
#include "host/desktop/limiter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100, kChannels = 2;
constexpr double kPi = 3.14159265358979323846;

// `seconds` of stereo sound: left and right from `wave` (time in seconds, channel).
std::vector<float> sound(double seconds, const std::function<float(double, int)>& wave) {
  const int frames = static_cast<int>(seconds * kRate);
  std::vector<float> out(static_cast<size_t>(frames) * kChannels);
  for (int f = 0; f < frames; ++f)
    for (int c = 0; c < kChannels; ++c)
      out[static_cast<size_t>(f) * kChannels + c] = wave(f / double(kRate), c);
  return out;
}

// Through the limiter in the mixer's buffers of 1024 frames (the last one shorter).
std::vector<float> limited(std::vector<float> samples, host::PeakLimiter& limiter) {
  const int frames = static_cast<int>(samples.size() / kChannels);
  for (int at = 0; at < frames; at += 1024)
    limiter.process(samples.data() + static_cast<size_t>(at) * kChannels, std::min(1024, frames - at));
  return samples;
}

float peak(const std::vector<float>& samples, size_t from = 0, size_t to = SIZE_MAX) {
  float most = 0;
  for (size_t i = from; i < std::min(to, samples.size()); ++i) most = std::max(most, std::fabs(samples[i]));
  return most;
}

float sine(double t, double hz, double amplitude) {
  return static_cast<float>(amplitude * std::sin(2 * kPi * hz * t));
}

struct Loud {
  const char* what;
  std::function<float(double, int)> wave;
};

// Sixteen sounds at once and worse: the sum of many tones, noise far past full scale, a lone spike, square
// waves, sounds that start together (as five effects in the cake shop do).
const Loud kLoud[] = {
    {"sixteen tones",
     [](double t, int) {
       float sum = 0;
       for (int i = 0; i < 16; ++i) sum += sine(t, 220 + 97 * i, 0.5);
       return sum;
     }},
    {"noise at 4x full scale",
     [](double, int) {
       static std::mt19937 random(7);
       return std::uniform_real_distribution<float>(-4, 4)(random);
     }},
    {"one spike", [](double t, int) { return t >= 0.3 && t < 0.3 + 1.5 / kRate ? 8.0f : 0.0f; }},
    {"square wave", [](double t, int c) { return std::fmod(t * 110, 1.0) < 0.5 ? 3.0f : -3.0f + c; }},
    {"five sounds starting together",
     [](double t, int) {
       float sum = 0;
       for (int i = 0; i < 5; ++i) sum += t > 0.1 + 0.006 * i ? sine(t, 440 * (i + 1), 0.9) : 0;
       return sum;
     }},
};

TEST(PeakLimiter, NothingPassesTheCeiling) {
  for (const Loud& loud : kLoud) {
    host::PeakLimiter limiter(kRate, kChannels);
    const std::vector<float> in = sound(1.0, loud.wave), out = limited(in, limiter);
    EXPECT_GT(peak(in), host::kLimiterCeiling) << loud.what;
    EXPECT_LE(peak(out), host::kLimiterCeiling) << loud.what;
    EXPECT_LT(20 * std::log10(peak(out)), -1.0) << loud.what << ": under -1 dBFS";
  }
}

// Under the ceiling the sound comes out as it went in, a few milliseconds later.
TEST(PeakLimiter, QuietSoundPassesUntouched) {
  host::PeakLimiter limiter(kRate, kChannels);
  const std::vector<float> in = sound(0.5, [](double t, int c) { return sine(t, 330 + c * 110, 0.8); });
  const std::vector<float> out = limited(in, limiter);
  const size_t late = static_cast<size_t>(limiter.latencyFrames()) * kChannels;
  EXPECT_GT(limiter.latencyFrames(), 0);
  EXPECT_LT(limiter.latencyFrames(), kRate / 100) << "under 10 ms";
  for (size_t i = 0; i + late < in.size(); ++i) ASSERT_EQ(out[i + late], in[i]) << "sample " << i;
  EXPECT_EQ(limiter.gain(), 1.0f);
}

// A tone twice full scale, low enough that its half period outlasts the look-ahead: once the gain has come
// down it stays put (no wobble with the waveform, which would be heard as distortion), and the tone comes out
// just under the ceiling.
TEST(PeakLimiter, ASteadyLoudToneGetsOneSteadyGain) {
  for (double hz : {40.0, 100.0, 1000.0}) {
    host::PeakLimiter limiter(kRate, kChannels);
    std::vector<float> gains;
    std::vector<float> in = sound(1.0, [hz](double t, int) { return sine(t, hz, 2.0); });
    for (size_t at = 0; at < in.size(); at += 2 * kChannels) {
      limiter.process(in.data() + at, 2);
      gains.push_back(limiter.gain());
    }
    const auto settled = gains.begin() + static_cast<long>(gains.size() / 4);
    const auto [low, high] = std::minmax_element(settled, gains.end());
    EXPECT_LT(*high / *low, 1.001f) << hz << " Hz: the gain moves with the wave";
    EXPECT_NEAR(peak(in, in.size() / 2), host::kLimiterCeiling, 0.01) << hz << " Hz";
  }
}

// A burst over a quiet tone: the gain dips for it, then climbs back steadily (never down again without a new
// peak, never in a jump) and is nearly back a second later.
TEST(PeakLimiter, AfterABurstTheGainComesBackWithoutPumping) {
  host::PeakLimiter limiter(kRate, kChannels);
  std::vector<float> in = sound(1.5, [](double t, int) {
    return sine(t, 200, 0.3) + (t > 0.2 && t < 0.25 ? sine(t, 900, 3.0) : 0.0f);
  });
  std::vector<float> gains;
  for (size_t at = 0; at < in.size(); at += kChannels) {
    limiter.process(in.data() + at, 1);
    gains.push_back(limiter.gain());
  }
  const auto lowest = std::min_element(gains.begin(), gains.end());
  EXPECT_LT(*lowest, 0.35f);
  const long bottom = lowest - gains.begin();
  EXPECT_LT(bottom, kRate * 0.3) << "the dip follows the burst";
  for (size_t f = static_cast<size_t>(bottom) + 1; f < gains.size(); ++f) {
    ASSERT_GE(gains[f], gains[f - 1]) << "frame " << f << ": down again";
    ASSERT_LT(gains[f] - gains[f - 1], 0.002f) << "frame " << f << ": a jump";
  }
  EXPECT_GT(gains.back(), 0.95f);
}

// The master volume scales the mix in a short ramp (no click); at 0 it is silence; the limiter still
// holds whatever the volume.
TEST(MasterMix, VolumeRampsAndMuteIsSilence) {
  host::MasterMix mix(kRate, kChannels);
  std::vector<float> in = sound(0.2, [](double t, int) { return sine(t, 500, 0.5); });
  std::vector<float> half = in;
  mix.setVolume(0.25f);
  mix.process(half.data(), static_cast<int>(half.size() / kChannels));
  const size_t late = static_cast<size_t>(mix.limiter().latencyFrames()) * kChannels;
  const size_t rampEnd = static_cast<size_t>(kRate / 50) * kChannels + late;  // 20 ms
  EXPECT_NEAR(peak(half, rampEnd), 0.125f, 0.002f);
  float biggestStep = 0;
  for (size_t i = kChannels; i < rampEnd; ++i)
    biggestStep = std::max(biggestStep, std::fabs(half[i] - half[i - kChannels]));
  EXPECT_LT(biggestStep, 0.05f) << "the ramp is smooth";
  std::vector<float> muted = sound(0.2, [](double t, int) { return sine(t, 500, 3.0); });
  mix.setVolume(0);
  mix.process(muted.data(), static_cast<int>(muted.size() / kChannels));
  EXPECT_LE(peak(muted), host::kLimiterCeiling);
  EXPECT_EQ(peak(muted, rampEnd), 0.0f);
}

TEST(MasterMix, VolumeStepsSoundEven) {
  EXPECT_EQ(host::volumeGain(100), 1.0f);
  EXPECT_EQ(host::volumeGain(0), 0.0f);
  EXPECT_FLOAT_EQ(host::volumeGain(50), 0.25f);
  EXPECT_EQ(host::volumeGain(140), 1.0f);
  EXPECT_EQ(host::volumeGain(-10), 0.0f);
}

}  // namespace
