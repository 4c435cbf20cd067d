/*
 * Scales the engine's random sequence to float ranges and builds directions from three such draws.
 */
#include "graphics/ParticleRandom.h"

#include <cmath>

#include "core/Random.h"

namespace Framework {

float RandomFloat(float low, float high) {
  const float unit = float(NextRandom()) / float(kRandomMax + 1);
  return low + (high - low) * unit;
}

gmath::vec3 RandomUnitVector() {
  const gmath::vec3 sample(RandomFloat(-1.0f, 1.0f), RandomFloat(-1.0f, 1.0f), RandomFloat(-1.0f, 1.0f));
  const float length = std::sqrt(gmath::LengthSquared(sample));
  // Dividing by a length this small would give huge or non-finite components.
  if (length <= gmath::kLengthEpsilon) return {};
  return (1.0f / length) * sample;
}

}  // namespace Framework
