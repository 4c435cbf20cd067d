#pragma once
#include "physics/ConvexHull.h"
#include "physics/DynamicAabbTree.h"
#include "physics/PhysicsTransform.h"

namespace Framework {

// The segment against the hull's face planes (a convex clip): true when the segment enters the
// hull within [0, maxFraction], with the entry fraction and the world normal of the entered
// face. A segment that starts inside the hull, misses it or an empty hull gives no hit.
bool RayCastHull(const ConvexHull& hull, const RayCastInput& input, RayCastOutput& output,
                 const PhysicsTransform& transform);

}  // namespace Framework
