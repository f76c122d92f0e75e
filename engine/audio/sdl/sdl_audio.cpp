#include "engine/audio/sdl/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <filesystem>

#include "engine/core/log.h"

namespace eng {
namespace {

constexpr int kSampleRate = 44100;     // Hz
constexpr int kBufferFrames = 1024;    // about 23 ms of latency
constexpr int kChannels = 16;          // effects that can sound at once
constexpr float kDuckedMusic = 0.35f;  // about 9 dB down while a voice speaks
constexpr Uint32 kVoiceWatchMs = 50;   // how soon the music comes back after a voice line ends

// Shared between the main thread and the timer thread that watches the voice channels.
std::atomic<int> musicVolume{MIX_MAX_VOLUME};  // as the game set it
std::atomic<bool> ducked{false};
std::array<std::atomic<bool>, kChannels> voiceOn{};  // the channel was last given a voice line

void applyMusicVolume() {
  const float duck = ducked ? kDuckedMusic : 1.0f;
  Mix_VolumeMusic(static_cast<int>(std::lround(musicVolume * duck)));
}

// Lowers or restores the music when whether a voice is speaking has changed.
void updateDucking() {
  bool speaking = false;
  for (int c = 0; c < kChannels; ++c) speaking = speaking || (voiceOn[c] && Mix_Playing(c));
  if (ducked.exchange(speaking) != speaking) applyMusicVolume();
}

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

// On the mixer's thread, after it has mixed every channel and the music into the buffer.
void SDLCALL finishMix(void* mix, Uint8* stream, int bytes) {
  auto* master = static_cast<MasterMix*>(mix);
  master->process(reinterpret_cast<float*>(stream),
                  bytes / static_cast<int>(sizeof(float)) / master->channels());
}

Uint32 SDLCALL watchVoices(Uint32 interval, void*) {
  updateDucking();
  return interval;
}

// No ALSA in a browser, and dlopen aborts the program there.
#ifndef __EMSCRIPTEN__
void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}
#endif

// ALSA prints its own errors on standard error when there is no sound card; SDL loads the library itself,
// so its error handler is set through the same library here. Without ALSA there is nothing to quieten.
void quietenAlsa() {
#ifndef __EMSCRIPTEN__
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
  auto set = alsa ? reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler")) : nullptr;
  if (set) set(&ignoreAlsaError);
#endif
}

}  // namespace

bool isVoiceLine(const std::string& path) {
  static const char* const kVoiceFolders[] = {"speaking", "popups", "expressions", "exp"};
  const std::filesystem::path p(path);
  const std::string parent = p.parent_path().filename().string();
  const std::string grandparent = p.parent_path().parent_path().filename().string();
  for (const char* voice : kVoiceFolders)
    if (parent == voice || grandparent == voice) return true;
  return p.stem() == "welcome";
}

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::open(std::string* error) {
  quietenAlsa();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    *error = SDL_GetError();
    return nullptr;
  }
  Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG | MIX_INIT_FLAC);  // what is missing only limits the formats
  if (Mix_OpenAudio(kSampleRate, AUDIO_F32SYS, 2, kBufferFrames) != 0) {
    *error = Mix_GetError();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  Mix_AllocateChannels(kChannels);
  std::unique_ptr<SdlAudioBackend> backend(new SdlAudioBackend);
  int rate = 0, channels = 0;
  Uint16 format = 0;
  if (Mix_QuerySpec(&rate, &format, &channels) && format == AUDIO_F32SYS) {  // the format is as asked
    backend->mix_ = std::make_unique<MasterMix>(rate, channels);
    Mix_SetPostMix(finishMix, backend->mix_.get());
  }
  if (SDL_InitSubSystem(SDL_INIT_TIMER) == 0)
    backend->voiceWatch_ = SDL_AddTimer(kVoiceWatchMs, watchVoices, nullptr);
  return backend;
}

SdlAudioBackend::~SdlAudioBackend() {
  if (voiceWatch_) {
    SDL_RemoveTimer(voiceWatch_);
    SDL_QuitSubSystem(SDL_INIT_TIMER);
  }
  music_.stop();
  Mix_SetPostMix(nullptr, nullptr);
  Mix_HaltChannel(-1);
  for (auto& voice : voiceOn) voice = false;
  ducked = false;
  for (auto& [path, chunk] : chunks_)
    if (chunk) Mix_FreeChunk(chunk);
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Read through an RWops so that the mixer sniffs the content, whatever the name says.
void SdlAudioBackend::playMusic(const std::string& fullPath, bool loop) {
  SDL_RWops* file = SDL_RWFromFile(fullPath.c_str(), "rb");
  Mix_Music* track = file ? Mix_LoadMUS_RW(file, 1) : nullptr;
  if (!track) eng::log("audio: cannot play the music %s: %s", fullPath.c_str(), Mix_GetError());
  music_.play(track, loop);
}

void SdlAudioBackend::setMusicVolume(float v) {
  musicVolume = static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME));
  applyMusicVolume();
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
  voiceOn[channel] = isVoiceLine(fullPath);
  updateDucking();
  return nextId_++;
}

void SdlAudioBackend::setMasterVolume(float gain) {
  if (mix_) mix_->setVolume(std::clamp(gain, 0.0f, 1.0f));
}

void SdlAudioBackend::stopAllEffects() {
  Mix_HaltChannel(-1);
  updateDucking();
}

}  // namespace eng
