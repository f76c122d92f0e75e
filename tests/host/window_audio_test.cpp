// The window's sound: SDL2_mixer on SDL's dummy audio device, fed with the generated placeholder files.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/sdl/sdl_audio.h"
#include "engine/core/observe.h"

namespace {

const std::string kAssets = std::string(MARKETDAY_TEST_DATA) + "/../assets/";

class SdlAudio : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "dummy", 1);  // mixes into nothing, on any machine
    std::string error;
    audio_ = eng::SdlAudioBackend::open(&error);
    ASSERT_TRUE(audio_) << error;
    observer_ = eng::addObserver([this](const eng::Event& e) {
      if (e.kind == eng::Ev::Log) logs_.push_back(e.a);
    });
  }
  void TearDown() override {
    eng::removeObserver(observer_);
    audio_.reset();
  }
  // Steps the backend as the window's frames do, until `done`. The bound is only there so that a mixer that
  // never gets there cannot hang the test.
  template <class Done>
  bool tickUntil(Done done) {
    for (int i = 0; i < 1200 && !done(); ++i) {
      audio_->tick();
      SDL_Delay(50);
    }
    return done();
  }
  std::unique_ptr<eng::SdlAudioBackend> audio_;
  eng::ObserverId observer_ = 0;
  std::vector<std::string> logs_;
};

struct EffectCase {
  const char* file;  // under assets/
  bool plays;
};

const EffectCase kEffects[] = {
    {"sounds/shopping/item-put-in-bin.mp3", true},       // an MP3
    {"sounds/CakeMaking/pouring-sounds (1).wav", true},  // blanks and parentheses
    {"misc/home.png", false},                            // not a sound
    {"sounds/no such file.mp3", false},
};

TEST_F(SdlAudio, EffectsPlayFromWhatTheFileHoldsAndBadOnesAreReportedOnce) {
  for (const EffectCase& c : kEffects) {
    logs_.clear();
    const std::string path = kAssets + c.file;
    const int first = audio_->playEffect(path, false, 1, 0, 1);
    const int again = audio_->playEffect(path, false, 1, 0, 1);
    if (c.plays) {
      EXPECT_GT(first, 0) << c.file;
      EXPECT_GT(again, first) << c.file;
      EXPECT_TRUE(logs_.empty()) << c.file << ": " << (logs_.empty() ? "" : logs_[0]);
    } else {
      EXPECT_EQ(first, 0) << c.file;
      EXPECT_EQ(again, 0) << c.file;
      ASSERT_EQ(logs_.size(), 1u) << c.file;
      EXPECT_EQ(logs_[0].rfind("audio: cannot play the effect " + path + ": ", 0), 0u) << logs_[0];
    }
  }
}

TEST_F(SdlAudio, MoreEffectsThanChannelsCutOffTheOldestAndStopAllSilencesThem) {
  const std::string path = kAssets + "sounds/selection.mp3";
  for (int i = 0; i < 40; ++i) EXPECT_GT(audio_->playEffect(path, true, 1, 0, 0.5f), 0) << "effect " << i;
  EXPECT_GT(Mix_Playing(-1), 0);
  audio_->stopAllEffects();
  EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(SdlAudio, MusicLoopsWithTheVolumeTheGameSets) {
  audio_->setMusicVolume(0.5f);
  audio_->playMusic(kAssets + "sounds/bg.mp3", true);
  EXPECT_TRUE(logs_.empty()) << (logs_.empty() ? "" : logs_[0]);
  EXPECT_EQ(Mix_PlayingMusic(), 1);
  EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);
  audio_->setMusicVolume(7);  // clamped
  EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME);
}

TEST_F(SdlAudio, AVoiceLineLowersTheMusicUntilItEnds) {
  audio_->setMusicVolume(1);
  audio_->playMusic(kAssets + "sounds/bg.mp3", true);
  audio_->playEffect(kAssets + "sounds/selection.mp3", false, 1, 0, 1);
  EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME) << "an effect is no voice";
  audio_->playEffect(kAssets + "sounds/exp/1.mp3", false, 1, 0, 1);
  const int ducked = Mix_VolumeMusic(-1);
  EXPECT_LT(ducked, MIX_MAX_VOLUME / 2);
  EXPECT_GT(ducked, 0);
  audio_->setMusicVolume(0.5f);  // the game's volume still counts while ducked
  EXPECT_LT(Mix_VolumeMusic(-1), ducked);
  audio_->stopAllEffects();
  EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);
  audio_->setMusicVolume(1);
  // One that ends by itself: the music comes back once the dummy device has played it.
  audio_->playEffect(kAssets + "sounds/exp/1.mp3", false, 1, 0, 1);
  EXPECT_EQ(Mix_VolumeMusic(-1), ducked);
  EXPECT_TRUE(tickUntil([] { return Mix_VolumeMusic(-1) == MIX_MAX_VOLUME; })) << Mix_VolumeMusic(-1);
}

TEST(VoiceLines, AreToldByTheirFolder) {
  const struct {
    const char* path;
    bool voice;
  } cases[] = {
      {"/a/assets/sounds/shopping/speaking/water-clean.mp3", true},
      {"/a/assets/sounds/popups/Cashing/girl-popup.mp3", true},
      {"/a/assets/sounds/dressUp/speaking/Boy-Expressions/1.mp3", true},
      {"/exp/assets/sounds/shopping/a/b/drag.mp3", false},
      {"/a/assets/sounds/exp/3.mp3", true},
      {"/a/assets/sounds/expressions/8.mp3", true},
      {"/a/assets/sounds/welcome.mp3", true},
      {"/a/assets/sounds/shopping/water-clean.mp3", false},
      {"/a/assets/sounds/speaking.mp3", false},
      {"/a/assets/sounds/bg.mp3", false},
  };
  for (const auto& c : cases) EXPECT_EQ(eng::isVoiceLine(c.path), c.voice) << c.path;
}

// The mixer's own fade-in would wait for the old track's fade-out; the backend starts the new one from a
// later tick, once the mixer says the old one has gone.
TEST_F(SdlAudio, ANewTrackStartsOnceTheOldOneHasFadedOut) {
  static std::atomic<int> ended{0};
  ended = 0;
  Mix_HookMusicFinished([] { ++ended; });  // on the mixer's thread, when a fade-out has ended
  audio_->playMusic(kAssets + "sounds/bg.mp3", true);
  audio_->playMusic(kAssets + "sounds/bg.mp3", true);
  EXPECT_TRUE(tickUntil([] {
    return ended > 0 && Mix_PlayingMusic() && Mix_FadingMusic() != MIX_FADING_OUT;
  })) << ended;
  Mix_HookMusicFinished(nullptr);
  EXPECT_EQ(ended, 1);
  EXPECT_TRUE(logs_.empty()) << (logs_.empty() ? "" : logs_[0]);
}

TEST_F(SdlAudio, MusicThatCannotBeDecodedIsReportedAndStopsTheOldOne) {
  audio_->playMusic(kAssets + "sounds/bg.mp3", true);
  audio_->playMusic(kAssets + "misc/home.png", true);
  ASSERT_EQ(logs_.size(), 1u);
  EXPECT_EQ(logs_[0].rfind("audio: cannot play the music " + kAssets + "misc/home.png: ", 0), 0u) << logs_[0];
  EXPECT_TRUE(tickUntil([] { return Mix_PlayingMusic() == 0; }));
  for (int frame = 0; frame < 5; ++frame) audio_->tick();
  EXPECT_EQ(Mix_PlayingMusic(), 0);
}

}  // namespace
