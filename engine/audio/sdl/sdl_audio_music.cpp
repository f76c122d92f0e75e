/*
 * Swaps background tracks without blocking: play() stores the request and starts a fade-out, and a
 * later step() starts the stored track once nothing sounds. A newer request replaces one still
 * waiting. MusicChange owns both tracks and frees them through the mixer.
 */
#include "engine/audio/sdl/sdl_audio_music.h"

#include <SDL_mixer.h>

#include <initializer_list>

namespace eng {
namespace {

class SdlMusicMixer final : public MusicMixer {
 public:
  bool sounding() override { return Mix_PlayingMusic() != 0; }
  bool fadingOut() override { return Mix_FadingMusic() == MIX_FADING_OUT; }
  void fadeOut(int ms) override { Mix_FadeOutMusic(ms); }
  void fadeIn(Mix_Music* track, bool loop, int ms) override { Mix_FadeInMusic(track, loop ? -1 : 0, ms); }
  void halt() override { Mix_HaltMusic(); }
  void release(Mix_Music* track) override { Mix_FreeMusic(track); }
};

}  // namespace

std::unique_ptr<MusicMixer> sdlMusicMixer() { return std::make_unique<SdlMusicMixer>(); }

void MusicChange::play(Mix_Music* track, bool loop) {
  if (next_) mixer_->release(next_);  // never started, so it does not sound
  next_ = track;
  nextLoops_ = loop;
  waiting_ = true;
  if (mixer_->sounding() && !mixer_->fadingOut()) mixer_->fadeOut(kFadeMs);
  step();
}

void MusicChange::step() {
  if (!waiting_ || mixer_->sounding()) return;
  if (next_) mixer_->fadeIn(next_, nextLoops_, kFadeMs);
  // The old track is silent by now, since sounding() was false above, so freeing it does not wait
  // for a fade.
  if (current_) mixer_->release(current_);
  current_ = next_;
  next_ = nullptr;
  waiting_ = false;
}

void MusicChange::stop() {
  if (!current_ && !next_) return;  // also after the mixer has closed
  mixer_->halt();
  for (Mix_Music* track : {next_, current_})
    if (track) mixer_->release(track);
  // With both pointers null, a second stop(), such as the destructor's, returns before it calls
  // the mixer.
  current_ = next_ = nullptr;
  waiting_ = false;
}

}  // namespace eng
