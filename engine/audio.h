// The audio engine facade: background music and effects. Paths are resolved through the search paths; a
// missing file is logged once and not played, but the request is still observed (Ev::Music, Ev::Effect).
#pragma once

#include <memory>
#include <string>

namespace eng {

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual void playMusic(const std::string& fullPath, bool loop) = 0;
  virtual void setMusicVolume(float v) = 0;
  virtual int playEffect(const std::string& fullPath, bool loop, float pitch, float pan, float gain) = 0;
  virtual void stopAllEffects() = 0;
};

class Audio {
 public:
  static Audio& instance();
  void setBackend(std::unique_ptr<AudioBackend> b);  // default: a recording back end that plays nothing
  void playBackgroundMusic(const std::string& file, bool loop);
  void setBackgroundMusicVolume(float v);
  float backgroundMusicVolume() const { return volume_; }
  const std::string& currentMusic() const { return music_; }
  int playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f, float gain = 1.0f);
  void stopAllEffects();

 private:
  Audio();
  std::unique_ptr<AudioBackend> backend_;
  float volume_ = 1;
  std::string music_;
};

inline Audio& audio() { return Audio::instance(); }

}  // namespace eng
