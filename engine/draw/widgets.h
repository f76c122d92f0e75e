// A loading bar and particle systems.
#pragma once

#include <string>
#include <vector>

#include "engine/draw/sprite.h"

namespace eng {

// A horizontal bar filled from the left to `percent` (clamped to 0-100) of its content width.
class LoadingBar : public Sprite {
 public:
  // The bar's image; a missing file (or "") gives a placeholder bar.
  static LoadingBar* create(const std::string& file);
  const char* kind() const override { return "loadingbar"; }
  void setPercent(float p);
  float percent() const { return percent_; }

 private:
  float percent_ = 0;
};

// A simple emitter: while active it emits particles from its position that fly out and fade, each drawn as
// the file's sprite (a soft dot, a star, a bubble: white art tinted with the particle's colour) or, without
// one, as a square.
// Particle files ("particles/tinyExp.plist") are our own small JSON format (docs/scene-files.md); a missing
// or damaged file is logged and gives the default configuration. A new system is active (it emits at once,
// as a burst placed in a scene file does); scene code stops it when it should wait.
// Particles are free: they keep their world position when the emitter moves on (a trail behind a finger).
// Random numbers come from the system's own generator, so drawing never disturbs the game's random numbers.
class ParticleSystem : public Node {
 public:
  static ParticleSystem* create(const std::string& file);
  ParticleSystem();
  ~ParticleSystem() override;
  const char* kind() const override { return "particle"; }
  void resetSystem();  // (re)starts emitting from scratch
  void stopSystem();   // stops emitting; living particles fade out
  bool isActive() const { return active_; }
  const std::string& file() const { return file_; }
  struct Particle {
    Vec2 pos, vel;          // world space (design units), design units per second
    float life, age, size;  // size: the current side, design units
    float startSize, endSize;
    Color3 color;
  };
  const std::vector<Particle>& particles() const { return particles_; }
  void update(double dt);  // stepped by the director while the node is on stage

  struct Config {
    float rate = 60;      // particles per second while active
    float duration = -1;  // seconds of emission after a reset; -1 = until stopped
    float life = 0.6f, speed = 120, spread = 360, size = 8;  // seconds, units/s, degrees, units
    float endSize = -1;                                      // side at death; -1 = `size`
    float angle = 90;                                        // degrees, counter-clockwise from +x
    float gravity = 0;                                       // units/s² along -y
    Color3 start{255, 220, 80}, end{255, 80, 40};
    int maxParticles = 64;
    std::string texture;  // image of one particle; "" = squares
  };
  const Config& config() const { return config_; }
  void setConfig(const Config& c);
  // The particles' image (retained), or nullptr when the file names none or it is missing (logged once).
  Texture* texture() const { return texture_; }

 private:
  void emitOne();
  float random01();
  std::string file_;
  Config config_;
  Texture* texture_ = nullptr;
  bool active_ = false;
  double emitted_ = 0, elapsed_ = 0;
  std::vector<Particle> particles_;
  uint32_t seed_ = 1;
};

}  // namespace eng
