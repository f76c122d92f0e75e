// A change of background music that never makes the caller wait. SDL_mixer's own fade-in, and its free of a
// track that is fading out, both sleep until the fade has ended: a hitch of several frames at every scene
// change. Here the old track fades out while the game goes on, and the new one is started from a later step,
// once the mixer says the old one is silent.
#pragma once

#include <memory>

typedef struct _Mix_Music Mix_Music;

namespace eng {

// The mixer calls a change of music makes (SDL_mixer's, or a stand-in that checks their order).
class MusicMixer {
 public:
  virtual ~MusicMixer() = default;
  virtual bool sounding() = 0;  // a track plays, fading or not
  virtual bool fadingOut() = 0;
  virtual void fadeOut(int ms) = 0;
  virtual void fadeIn(Mix_Music* track, bool loop, int ms) = 0;  // only when nothing sounds
  virtual void halt() = 0;
  virtual void release(Mix_Music* track) = 0;  // only a track that does not sound
};

// The mixer's SDL_mixer calls.
std::unique_ptr<MusicMixer> sdlMusicMixer();

class MusicChange {
 public:
  static constexpr int kFadeMs = 100;  // a few frames of fade instead of a click

  explicit MusicChange(std::unique_ptr<MusicMixer> mixer) : mixer_(std::move(mixer)) {}
  MusicChange(const MusicChange&) = delete;
  MusicChange& operator=(const MusicChange&) = delete;
  ~MusicChange() { stop(); }

  // Takes `track` over; nullptr (a file that could not be loaded) only ends the old one. A track asked for
  // earlier that is still waiting is dropped.
  void play(Mix_Music* track, bool loop);
  // Once a frame: when the old track has gone silent, starts the waiting one and frees the old one.
  void step();
  // Silences and frees every track; before the mixer closes.
  void stop();

 private:
  std::unique_ptr<MusicMixer> mixer_;
  Mix_Music* current_ = nullptr;  // the one started last; it may still be fading out
  Mix_Music* next_ = nullptr;
  bool nextLoops_ = false;
  bool waiting_ = false;  // next_ is to be started, even when it is nullptr
};

}  // namespace eng
