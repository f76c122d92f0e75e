// The loading bar and the particle systems (with their registry for the director).
#include "engine/draw/widgets.h"

#include <jansson.h>

#include <algorithm>
#include <cmath>

#include "engine/core/internal.h"
#include "engine/core/log.h"
#include "engine/formats/scenefile.h"

namespace eng {

// ---- LoadingBar

LoadingBar* LoadingBar::create(const std::string& file) {
  LoadingBar* bar = createNode<LoadingBar>();
  Texture* texture = file.empty() ? nullptr : TextureCache::instance().addImage(file);
  if (texture) {
    bar->setTexture(texture);
  } else {
    // An empty name and an image that cannot be loaded both end here, so the caller still gets a
    // usable bar, labelled with the file name it asked for.
    PlaceholderLook look;
    look.size = Size(200, 20);
    look.label = file;
    bar->setPlaceholder(look);
    bar->setContentSize(look.size);
  }
  bar->setAnchorPoint(Vec2(0.5f, 0.5f));
  return bar;
}

void LoadingBar::setPercent(float p) { percent_ = p > 0 ? std::min(p, 100.0f) : 0.0f; }  // NaN reads as 0

// ---- particle files

namespace {

constexpr int kMaxParticlesLimit = 4096;  // a damaged file must not make a system allocate without end

struct FloatField {
  const char* key;
  float ParticleSystem::Config::*field;
  float min, max;
};
// A life of at least 0.01 keeps the division by life in update away from zero. The lower bound of
// -1 on duration and endSize leaves room for their special meaning.
constexpr FloatField kFloatFields[] = {
    {"rate", &ParticleSystem::Config::rate, 0, 10000},
    {"duration", &ParticleSystem::Config::duration, -1, 3600},
    {"life", &ParticleSystem::Config::life, 0.01f, 60},
    {"speed", &ParticleSystem::Config::speed, -10000, 10000},
    {"spread", &ParticleSystem::Config::spread, 0, 360},
    {"size", &ParticleSystem::Config::size, 0, 1000},
    {"endSize", &ParticleSystem::Config::endSize, -1, 1000},
    {"angle", &ParticleSystem::Config::angle, -3600, 3600},
    {"gravity", &ParticleSystem::Config::gravity, -100000, 100000},
};

// Starts from the defaults and overwrites what the file gives with the right type, so a missing
// file, broken JSON or a mistyped key leaves the defaults in place. A rate of 20000 is read as
// 10000.
ParticleSystem::Config readConfig(const std::string& file) {
  ParticleSystem::Config config;
  std::string text;
  if (!readSceneText(file, "particle file", &text)) return config;
  json_t* doc = parseSceneText(file, "particle file", text);
  if (!doc) return config;
  for (const FloatField& f : kFloatFields) {
    json_t* v = json_object_get(doc, f.key);
    if (json_is_number(v))
      config.*f.field = std::clamp(static_cast<float>(json_number_value(v)), f.min, f.max);
  }
  parseColor(json_string_value(json_object_get(doc, "startColor")), &config.start);
  parseColor(json_string_value(json_object_get(doc, "endColor")), &config.end);
  if (const char* texture = json_string_value(json_object_get(doc, "texture"))) config.texture = texture;
  json_t* max = json_object_get(doc, "maxParticles");
  if (json_is_integer(max))
    config.maxParticles =
        static_cast<int>(std::clamp<json_int_t>(json_integer_value(max), 0, kMaxParticlesLimit));
  json_decref(doc);
  return config;
}

uint32_t seedOf(const std::string& file) {
  uint32_t h = 2166136261u;  // FNV-1a: systems of different files scatter differently, yet repeatably
  for (unsigned char c : file) h = (h ^ c) * 16777619u;
  return h;
}

// The subtraction is done in int, so a falling channel works: from 220 to 80 at t = 0.5 gives 150.
// t must lie between 0 and 1 for the result to fit a byte.
uint8_t mix(uint8_t a, uint8_t b, float t) { return static_cast<uint8_t>(std::lround(a + (b - a) * t)); }

std::vector<Node*>& systems() {
  static auto* all = new std::vector<Node*>;  // never destroyed: nodes released at exit still leave it
  return *all;
}

}  // namespace

// ---- ParticleSystem

ParticleSystem::ParticleSystem() { systems().push_back(this); }

ParticleSystem::~ParticleSystem() {
  forgetParticleSystem(this);
  if (texture_) texture_->release();
}

ParticleSystem* ParticleSystem::create(const std::string& file) {
  ParticleSystem* system = createNode<ParticleSystem>();
  system->file_ = file;
  // Seeded here and not in resetSystem, so a restarted system goes on with its random sequence
  // instead of repeating its last burst.
  system->seed_ = seedOf(file);
  system->setAnchorPoint(Vec2(0.5f, 0.5f));
  if (!file.empty()) system->setConfig(readConfig(file));
  system->resetSystem();
  return system;
}

void ParticleSystem::setConfig(const Config& c) {
  config_ = c;
  Texture* texture = c.texture.empty() ? nullptr : TextureCache::instance().addImage(c.texture);
  if (texture) texture->retain();  // the cache is emptied when the next scene is built
  // The new image was retained first: when both are the same texture, releasing first could drop
  // its last reference.
  if (texture_) texture_->release();
  texture_ = texture;
}

void ParticleSystem::resetSystem() {
  particles_.clear();
  active_ = true;
  emitted_ = elapsed_ = 0;
}

void ParticleSystem::stopSystem() { active_ = false; }

float ParticleSystem::random01() {
  // A linear congruential step that relies on unsigned wrap-around. The low eight bits, the least
  // random ones, are dropped; the other 24 fit a float exactly, so the result is at least 0 and
  // below 1.
  seed_ = seed_ * 1664525u + 1013904223u;
  return static_cast<float>(seed_ >> 8) / 16777216.0f;
}

void ParticleSystem::emitOne() {
  const Affine world = nodeToWorld();
  const Size size = contentSize();
  const Vec2 anchor = anchorPoint();
  // The square root of the determinant is one scale for both axes: a node stretched 2 by 8 gives
  // 4. Speed and sizes need it because particles live in world space, outside the node's
  // transform.
  const float scale = std::sqrt(std::fabs(world.a * world.d - world.b * world.c));
  const float degrees = config_.angle + (random01() - 0.5f) * config_.spread;
  const float radians = degrees * 3.14159265f / 180;
  const float speed = config_.speed * (0.75f + 0.5f * random01()) * scale;
  Particle p;
  p.pos = world.apply(Vec2(anchor.x * size.width, anchor.y * size.height));
  p.vel = Vec2(std::cos(radians) * speed, std::sin(radians) * speed);
  p.life = config_.life * (0.8f + 0.4f * random01());
  p.age = 0;
  p.size = p.startSize = config_.size * scale;
  p.endSize = (config_.endSize < 0 ? config_.size : config_.endSize) * scale;
  p.color = config_.start;
  particles_.push_back(p);
}

void ParticleSystem::update(double dt) {
  const float t = static_cast<float>(dt);
  for (Particle& p : particles_) {
    p.age += t;
    p.vel.y -= config_.gravity * t;
    p.pos += p.vel * t;
    const float k = std::min(p.age / p.life, 1.0f);
    p.size = p.startSize + (p.endSize - p.startSize) * k;
    p.color = Color3{mix(config_.start.r, config_.end.r, k), mix(config_.start.g, config_.end.g, k),
                     mix(config_.start.b, config_.end.b, k)};
  }
  particles_.erase(
      std::remove_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.age >= p.life; }),
      particles_.end());
  if (!active_) return;
  emitted_ += config_.rate * dt;
  // Fractions carry over between steps: at rate 60 and dt 0.025 the first step reaches 1.5 and
  // emits one, the next reaches 2 and emits two. At maxParticles the birth is still subtracted, so
  // no backlog bursts out later.
  while (emitted_ >= 1) {
    emitted_ -= 1;
    if (static_cast<int>(particles_.size()) < config_.maxParticles) emitOne();
  }
  elapsed_ += dt;
  // Tested after emitting, so a duration of 0 still gets one step of emission. The margin absorbs
  // rounding in the summed dt, and a negative duration skips the test.
  if (config_.duration >= 0 && elapsed_ + 1e-4 >= config_.duration) active_ = false;
}

// ---- director and node hooks

void stepParticles(double dt) {
  // The cast holds because the ParticleSystem constructor is what fills this list. Systems off
  // stage are skipped, which freezes their particles.
  for (Node* node : systems())
    if (node->isRunning()) static_cast<ParticleSystem*>(node)->update(dt);
}

void forgetParticleSystem(Node* node) {
  auto& all = systems();
  auto it = std::find(all.begin(), all.end(), node);
  if (it != all.end()) all.erase(it);
}

}  // namespace eng
