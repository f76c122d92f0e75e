// A loading bar and particle systems.
#pragma once

#include <string>
#include <vector>

#include "engine/sprite.h"

namespace eng {

// A horizontal bar filled from the left to `percent` (clamped to 0-100) of its content width.
class LoadingBar : public Sprite {
 public:
  static LoadingBar* create(const std::string& file);
  const char* kind() const override { return "loadingbar"; }
  void setPercent(float p);
  float percent() const { return percent_; }

 private:
  float percent_ = 0;
};

// A simple emitter: while active it emits coloured dots from its position that fly out and fade.
// Particle files ("particles/tinyExp.plist") are our own small JSON format (docs/scene-files.md).
class ParticleSystem : public Node {
 public:
  static ParticleSystem* create(const std::string& file);
  const char* kind() const override { return "particle"; }
  void resetSystem();  // (re)starts emitting from scratch
  void stopSystem();   // stops emitting; living particles fade out
  bool isActive() const { return active_; }
  const std::string& file() const { return file_; }
  struct Particle {
    Vec2 pos, vel;
    float life, age, size;
    Color3 color;
  };
  const std::vector<Particle>& particles() const { return particles_; }
  void update(double dt);  // stepped by the director while the node is on stage

  struct Config {
    float rate = 60;      // particles per second while active
    float duration = -1;  // seconds of emission after a reset; -1 = until stopped
    float life = 0.6f, speed = 120, spread = 360, size = 8;
    Color3 start{255, 220, 80}, end{255, 80, 40};
    int maxParticles = 64;
  };
  const Config& config() const { return config_; }

 private:
  std::string file_;
  Config config_;
  bool active_ = false;
  double emitted_ = 0, elapsed_ = 0;
  std::vector<Particle> particles_;
};

}  // namespace eng
