#pragma once
#include <cstdint>

namespace Framework {

// The game's one random sequence, in the 0..32767 range gameplay code was tuned for. Seeding it
// makes everything that draws from it (camera shake, particles) repeat exactly.
inline constexpr int kRandomMax = 32767;

void SeedRandom(uint32_t seed);
int NextRandom();

}  // namespace Framework
