#include "host/desktop/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>

#include "engine/log.h"

namespace host {
namespace {

constexpr int kSampleRate = 44100;   // Hz
constexpr int kBufferFrames = 1024;  // about 23 ms of latency
constexpr int kChannels = 16;        // effects that can sound at once

Uint8 level(float fraction) {
  return static_cast<Uint8>(std::lround(std::clamp(fraction, 0.0f, 1.0f) * 255));
}

// A free channel, or the one that has played longest (cut off to make room).
int freeChannel() {
  int channel = Mix_GroupAvailable(-1);
  if (channel >= 0) return channel;
  channel = Mix_GroupOldest(-1);
  if (channel >= 0) Mix_HaltChannel(channel);
  return channel;
}

void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// ALSA prints its own errors on standard error when there is no sound card; SDL loads the library itself,
// so its error handler is set through the same library here. Without ALSA there is nothing to quieten.
void quietenAlsa() {
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
  auto set = alsa ? reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler")) : nullptr;
  if (set) set(&ignoreAlsaError);
}

}  // namespace

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::open(std::string* error) {
  quietenAlsa();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    *error = SDL_GetError();
    return nullptr;
  }
  Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG | MIX_INIT_FLAC);  // what is missing only limits the formats
  if (Mix_OpenAudio(kSampleRate, MIX_DEFAULT_FORMAT, 2, kBufferFrames) != 0) {
    *error = Mix_GetError();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  Mix_AllocateChannels(kChannels);
  return std::unique_ptr<SdlAudioBackend>(new SdlAudioBackend);
}

SdlAudioBackend::~SdlAudioBackend() {
  Mix_HaltMusic();
  Mix_HaltChannel(-1);
  if (music_) Mix_FreeMusic(music_);
  for (auto& [path, chunk] : chunks_)
    if (chunk) Mix_FreeChunk(chunk);
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Read through an RWops so that the mixer sniffs the content: a placeholder may be a WAV named ".mp3".
void SdlAudioBackend::playMusic(const std::string& fullPath, bool loop) {
  Mix_HaltMusic();
  if (music_) Mix_FreeMusic(music_);
  SDL_RWops* file = SDL_RWFromFile(fullPath.c_str(), "rb");
  music_ = file ? Mix_LoadMUS_RW(file, 1) : nullptr;
  if (!music_) {
    eng::log("audio: cannot play the music %s: %s", fullPath.c_str(), Mix_GetError());
    return;
  }
  Mix_PlayMusic(music_, loop ? -1 : 0);
}

void SdlAudioBackend::setMusicVolume(float v) {
  Mix_VolumeMusic(static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
}

Mix_Chunk* SdlAudioBackend::chunk(const std::string& fullPath) {
  auto found = chunks_.find(fullPath);
  if (found != chunks_.end()) return found->second;
  Mix_Chunk* loaded = Mix_LoadWAV(fullPath.c_str());
  if (!loaded) eng::log("audio: cannot play the effect %s: %s", fullPath.c_str(), Mix_GetError());
  chunks_[fullPath] = loaded;
  return loaded;
}

int SdlAudioBackend::playEffect(const std::string& fullPath, bool loop, float, float pan, float gain) {
  Mix_Chunk* sound = chunk(fullPath);
  int channel = sound ? freeChannel() : -1;
  if (channel < 0) return 0;
  Mix_Volume(channel, static_cast<int>(std::lround(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
  Mix_SetPanning(channel, level(1 - pan), level(1 + pan));  // full on both sides at pan 0
  if (Mix_PlayChannel(channel, sound, loop ? -1 : 0) < 0) return 0;
  return nextId_++;
}

void SdlAudioBackend::stopAllEffects() { Mix_HaltChannel(-1); }

}  // namespace host
