#include "engine/core/random.h"

#include <random>

namespace eng {
namespace {
std::mt19937& generator() {
  static std::mt19937 engine;
  return engine;
}
}  // namespace

void seedRandom(uint32_t seed) { generator().seed(seed); }

// Plain modulo rather than a standard distribution: the library's distributions differ between platforms,
// and a seeded replay must draw the same numbers everywhere.
int randomInt(int lo, int hi) {
  if (hi < lo) std::swap(lo, hi);
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo) + 1;
  return static_cast<int>(lo + static_cast<int64_t>(generator()() % span));
}

float random01() { return static_cast<float>(generator()() >> 8) * (1.0f / 16777216.0f); }

}  // namespace eng
