// A change of music against a stand-in mixer that behaves as SDL_mixer does: a fade-out goes on until the
// test says it is over, and the calls that would make the game wait (a fade-in while a track sounds, freeing
// a track that sounds) fail the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/sdl/sdl_audio_music.h"

namespace {

// Tracks are letters; the mixer never looks inside one.
char trackTokens[26];
Mix_Music* track(char name) { return reinterpret_cast<Mix_Music*>(&trackTokens[name - 'A']); }
char nameOf(Mix_Music* t) { return static_cast<char>('A' + (reinterpret_cast<char*>(t) - trackTokens)); }

class StandInMixer : public eng::MusicMixer {
 public:
  explicit StandInMixer(std::vector<std::string>* calls) : calls_(calls) {}
  bool sounding() override { return playing_ != nullptr; }
  bool fadingOut() override { return fading_; }
  void fadeOut(int) override {
    fading_ = playing_ != nullptr;
    calls_->push_back("fade out");
  }
  void fadeIn(Mix_Music* t, bool loop, int) override {
    EXPECT_EQ(playing_, nullptr) << "the mixer waits for " << nameOf(playing_) << " before it starts "
                                 << nameOf(t);
    playing_ = t;
    fading_ = false;
    calls_->push_back(std::string("start ") + nameOf(t) + (loop ? " looped" : " once"));
  }
  void halt() override {
    playing_ = nullptr;
    fading_ = false;
    calls_->push_back("halt");
  }
  void release(Mix_Music* t) override {
    EXPECT_NE(t, playing_) << "the mixer waits for " << nameOf(t) << " to end before it frees it";
    calls_->push_back(std::string("free ") + nameOf(t));
  }
  // The track has faded out, or played to its end.
  void silence() {
    playing_ = nullptr;
    fading_ = false;
  }

 private:
  std::vector<std::string>* calls_;
  Mix_Music* playing_ = nullptr;
  bool fading_ = false;
};

bool hands(const std::string& line) { return line.rfind("play ", 0) == 0 || line.rfind("once ", 0) == 0; }

// The tracks a script hands over (not "-"), and those the mixer was asked to free: sorted letters.
std::string handedOver(const std::vector<const char*>& script) {
  std::string tracks;
  for (const std::string line : script)
    if (hands(line) && line[5] != '-') tracks += line[5];
  std::sort(tracks.begin(), tracks.end());
  return tracks;
}
std::string freed(const std::vector<std::string>& calls) {
  std::string tracks;
  for (const std::string& call : calls)
    if (call.rfind("free ", 0) == 0) tracks += call[5];
  std::sort(tracks.begin(), tracks.end());
  return tracks;
}

struct Case {
  const char* what;
  // "play X" (looped), "once X", "play -" (a file that could not be loaded), "step" (a frame), "silent"
  // (the mixer's track has ended), "stop"
  std::vector<const char*> script;
  std::vector<std::string> calls;  // what the mixer is asked, in order
};

const Case kCases[] = {
    {"the first track starts at once", {"play A"}, {"start A looped"}},
    {"the next one waits, frame after frame, until the old one has faded out; then the old one is freed",
     {"play A", "play B", "step", "step", "silent", "step", "step"},
     {"start A looped", "fade out", "start B looped", "free A"}},
    {"a track asked for while another waits takes its place; the old one fades out once",
     {"play A", "play B", "play C", "silent", "step"},
     {"start A looped", "fade out", "free B", "start C looped", "free A"}},
    {"after a track has played to its end the next one starts at once",
     {"once A", "silent", "play B"},
     {"start A once", "start B looped", "free A"}},
    {"a file that could not be loaded ends the old track with a fade, and nothing follows",
     {"play A", "play -", "silent", "step", "play B"},
     {"start A looped", "fade out", "free A", "start B looped"}},
    {"stopping halts the mixer and frees the waiting track and the fading one, once",
     {"play A", "play B", "stop", "stop"},
     {"start A looped", "fade out", "halt", "free B", "free A"}},
    {"nothing played, nothing to stop", {"stop"}, {}},
};

// Runs a script line against the change and its mixer.
void run(const std::string& line, eng::MusicChange& music, StandInMixer& mixer) {
  if (line == "step") music.step();
  if (line == "silent") mixer.silence();
  if (line == "stop") music.stop();
  if (hands(line)) music.play(line[5] == '-' ? nullptr : track(line[5]), line.rfind("play", 0) == 0);
}

// Each case ends with the change going away, which must leave no track unfreed.
TEST(MusicChange, StartsTheNextTrackOnlyOnceTheOldOneIsSilent) {
  for (const Case& c : kCases) {
    std::vector<std::string> calls;
    {
      auto owned = std::make_unique<StandInMixer>(&calls);
      StandInMixer& mixer = *owned;
      eng::MusicChange music(std::move(owned));
      for (const char* line : c.script) run(line, music, mixer);
      EXPECT_EQ(calls, c.calls) << c.what;
    }
    EXPECT_EQ(freed(calls), handedOver(c.script)) << c.what << ": every track freed once";
  }
}

}  // namespace
