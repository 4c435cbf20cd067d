#pragma once
#include "math/gmath.h"

// Random draws for spawning particles, all from the engine's one seedable sequence
// (core/Random.h), so a seeded run spawns the same particles every time.
namespace Framework {

// A uniform value in [low, high).
float RandomFloat(float low, float high);
// Three values uniform in [-1, 1), normalised: a cube sample, so directions lean towards the
// cube's corners. The zero vector when the sample is (nearly) zero.
gmath::vec3 RandomUnitVector();

}  // namespace Framework
