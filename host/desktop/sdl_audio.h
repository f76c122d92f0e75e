// Sound for the window: an eng::AudioBackend over SDL2_mixer, and a silent one for --mute and for machines
// without an audio device. Main thread only, like eng::Audio.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/audio/audio.h"
#include "host/desktop/limiter.h"
#include "host/desktop/sdl_audio_music.h"

struct Mix_Chunk;

namespace host {

// Plays nothing; effect ids still count up so that callers can tell one effect from another.
class SilentAudioBackend : public eng::AudioBackend {
 public:
  void playMusic(const std::string&, bool) override {}
  void setMusicVolume(float) override {}
  int playEffect(const std::string&, bool, float, float, float) override { return nextId_++; }
  void stopAllEffects() override {}

 private:
  int nextId_ = 1;
};

// A spoken line rather than an effect or music: a file in a folder "speaking", "popups", "expressions" or
// "exp" (or in a folder of one), or one named "welcome".
bool isVoiceLine(const std::string& path);

// Music streams from its file and loops with the volume the game sets, lowered while a voice line speaks so
// that the words carry; a new track fades the old one out over a few frames instead of cutting it, and
// starts from tick() once the old one is silent (so call tick() every frame). Effects
// are decoded once per file and mixed on free channels with their gain and pan. The mixer has no pitch
// control, so pitch is ignored (the game always asks for 1.0). Files are recognised by their content, not
// their name. The mix is made in float, so that sounds together can go past full scale without clipping
// until the limiter brings them under it. One backend at a time (the mixer's call-backs are global).
class SdlAudioBackend : public eng::AudioBackend {
 public:
  // Opens the default audio device; nullptr (with the reason in `error`) when there is none.
  static std::unique_ptr<SdlAudioBackend> open(std::string* error);
  SdlAudioBackend(const SdlAudioBackend&) = delete;
  SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;
  ~SdlAudioBackend() override;

  void playMusic(const std::string& fullPath, bool loop) override;
  void setMusicVolume(float v) override;
  int playEffect(const std::string& fullPath, bool loop, float pitch, float pan, float gain) override;
  void stopAllEffects() override;
  void tick() { music_.step(); }
  // The master volume, 0 to 1, over music and effects alike (the game's own volumes stay as it sets them).
  void setMasterVolume(float gain);

 private:
  SdlAudioBackend() = default;
  Mix_Chunk* chunk(const std::string& fullPath);  // nullptr (logged once) when it cannot be decoded

  MusicChange music_{sdlMusicMixer()};
  std::map<std::string, Mix_Chunk*> chunks_;  // nullptr for a file that failed, so it is reported once
  int nextId_ = 1;
  int voiceWatch_ = 0;              // the SDL timer that restores the music after a voice line
  std::unique_ptr<MasterMix> mix_;  // the volume and the limiter over the whole mix
};

}  // namespace host
