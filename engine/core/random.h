// The game's random numbers: one seeded generator (the host sets the seed; headless default 1).
#pragma once

#include <cstdint>

namespace eng {

void seedRandom(uint32_t seed);
int randomInt(int lo, int hi);  // inclusive
float random01();               // [0, 1)

}  // namespace eng
