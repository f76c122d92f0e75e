// The audio facade: every request is observed as the game made it; only files that exist reach the back end.
#include "engine/audio/audio.h"

#include "engine/core/log.h"
#include "engine/core/observe.h"
#include "engine/services/files.h"

namespace eng {
namespace {

void announce(Ev kind, const std::string& path, bool loop) {
  Event e{};
  e.kind = kind;
  e.a = path;
  e.flag = loop;
  emit(e);
}

}  // namespace

void RecordingAudioBackend::playMusic(const std::string& fullPath, bool loop) {
  calls_.push_back({Kind::Music, fullPath, loop, 0});
}

void RecordingAudioBackend::setMusicVolume(float v) {
  calls_.push_back({Kind::Volume, std::string(), false, v});
}

// Ids count up from 1, so none equals the 0 that Audio::playEffect returns for a missing file.
// Pitch, pan and gain are not recorded.
int RecordingAudioBackend::playEffect(const std::string& fullPath, bool loop, float, float, float) {
  calls_.push_back({Kind::Effect, fullPath, loop, 0});
  return nextEffectId_++;
}

void RecordingAudioBackend::stopAllEffects() {
  calls_.push_back({Kind::StopEffects, std::string(), false, 0});
}

Audio::Audio() : backend_(new RecordingAudioBackend) {}

Audio& Audio::instance() {
  static Audio audio;
  return audio;
}

// A null argument becomes a fresh recorder, so backend_ is never null and the other methods call
// it unchecked.
void Audio::setBackend(std::unique_ptr<AudioBackend> b) {
  backend_ = b ? std::move(b) : std::unique_ptr<AudioBackend>(new RecordingAudioBackend);
}

std::string Audio::resolve(const std::string& file) {
  std::string full = files().fullPath(file);
  // insert().second is true only the first time a path is added, so asking again for the same
  // missing file logs nothing. Files that are found never enter the set.
  if (full.empty() && reportedMissing_.insert(file).second) log("audio: file not found: %s", file.c_str());
  return full;
}

void Audio::playBackgroundMusic(const std::string& file, bool loop) {
  announce(Ev::Music, file, loop);
  // Set before the lookup, so currentMusic() names the last request even when its file is missing
  // and the back end is not called.
  music_ = file;
  std::string full = resolve(file);
  if (!full.empty()) backend_->playMusic(full, loop);
}

void Audio::setBackgroundMusicVolume(float v) {
  // 1.7 becomes 1 and -0.2 becomes 0; NaN fails both comparisons, so it takes the last branch.
  volume_ = v > 1 ? 1.0f : (v > 0 ? v : 0.0f);  // NaN reads as silence
  Event e{};
  e.kind = Ev::MusicVolume;
  e.number = volume_;
  emit(e);
  backend_->setMusicVolume(volume_);
}

int Audio::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
  announce(Ev::Effect, file, loop);
  std::string full = resolve(file);
  return full.empty() ? 0 : backend_->playEffect(full, loop, pitch, pan, gain);
}

void Audio::stopAllEffects() {
  announce(Ev::StopEffects, std::string(), false);
  backend_->stopAllEffects();
}

}  // namespace eng
