#pragma once
#include <cstdint>

#include "physics/ConvexHull.h"
#include "physics/PhysicsTransform.h"

namespace Framework {

// The face whose plane kept two hulls apart in the last narrow phase. Most pairs whose fat
// boxes overlap without touching stay apart along the same face from step to step, so it is
// tried first: a pair still apart along it has no contact, whatever the full test would find.
struct SeparatingFace {
  int32_t hull = -1;  // 0: a face of hull A, 1: a face of hull B, -1: none kept
  int32_t face = -1;

  bool IsKept() const { return hull >= 0; }
};

// How far hull B's deepest point lies above the kept face of hull A (or A's above B's face);
// the lowest float when no face is kept or the index is not a face of its hull.
float SeparationAlongFace(const SeparatingFace& separatingFace, const PhysicsTransform& transformA,
                          const ConvexHull& hullA, const PhysicsTransform& transformB, const ConvexHull& hullB);

}  // namespace Framework
