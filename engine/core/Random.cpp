#include "core/Random.h"

namespace Framework {
namespace {

// A linear congruential sequence with the classic 15-bit output taken from the high bits.
constexpr uint32_t kMultiplier = 214013u;
constexpr uint32_t kIncrement = 2531011u;
uint32_t gRandomState = 1u;

}  // namespace

void SeedRandom(uint32_t seed) { gRandomState = seed; }

int NextRandom() {
  gRandomState = gRandomState * kMultiplier + kIncrement;
  return int((gRandomState >> 16) & uint32_t(kRandomMax));
}

}  // namespace Framework
