// The audio engine facade: background music and effects. Paths are resolved through the search paths; a
// missing file is logged once per path and not handed to the back end, but the request is still observed
// (Ev::Music, Ev::Effect) with the path as the game gave it. Main thread only.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace eng {

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual void playMusic(const std::string& fullPath, bool loop) = 0;
  virtual void setMusicVolume(float v) = 0;
  virtual int playEffect(const std::string& fullPath, bool loop, float pitch, float pan, float gain) = 0;
  virtual void stopAllEffects() = 0;
};

// The headless back end: plays nothing and keeps what it was asked, in order.
class RecordingAudioBackend : public AudioBackend {
 public:
  enum class Kind { Music, Volume, Effect, StopEffects };
  struct Call {
    Kind kind;
    std::string path;  // full path (Music, Effect)
    bool loop = false;
    float value = 0;  // volume (Volume)
  };
  void playMusic(const std::string& fullPath, bool loop) override;
  void setMusicVolume(float v) override;
  int playEffect(const std::string& fullPath, bool loop, float pitch, float pan, float gain) override;
  void stopAllEffects() override;
  const std::vector<Call>& calls() const { return calls_; }
  void clear() { calls_.clear(); }

 private:
  std::vector<Call> calls_;
  int nextEffectId_ = 1;
};

class Audio {
 public:
  static Audio& instance();
  // Default (and after setBackend(nullptr)): a RecordingAudioBackend.
  void setBackend(std::unique_ptr<AudioBackend> b);
  AudioBackend* backend() const { return backend_.get(); }
  void playBackgroundMusic(const std::string& file, bool loop);
  void setBackgroundMusicVolume(float v);  // clamped to 0..1
  float backgroundMusicVolume() const { return volume_; }
  const std::string& currentMusic() const { return music_; }
  // The back end's effect id; 0 when the file is missing.
  int playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                 float gain = 1.0f);
  void stopAllEffects();

 private:
  Audio();
  std::string resolve(const std::string& file);  // full path, or "" (logged once per path)
  std::unique_ptr<AudioBackend> backend_;
  float volume_ = 1;
  std::string music_;
  std::set<std::string> reportedMissing_;
};

inline Audio& audio() { return Audio::instance(); }

}  // namespace eng
