#pragma once
#include <cmath>

#include "math/gmath.h"
#include "physics/ConvexHull.h"
#include "physics/PhysicsConstants.h"
#include "physics/SeparatingAxis.h"

// The separation of one edge pair, shared by the general edge query and the box one so that
// both give bit for bit the same value for the same pair.
namespace Framework {

// EdgeSeparation with the edges' squared lengths worked out once per edge, not once per pair.
inline float SeparationAlong(const gmath::vec3& pointA, const gmath::vec3& edgeA, float lengthSquaredA,
                             const gmath::vec3& pointB, const gmath::vec3& edgeB, float lengthSquaredB,
                             const gmath::vec3& centreA) {
  gmath::vec3 axis = gmath::Cross(edgeA, edgeB);
  const float axisLength = std::sqrt(gmath::LengthSquared(axis));
  const float parallelLimit = kParallelEdgeTolerance * std::sqrt(lengthSquaredA * lengthSquaredB);
  if (axisLength < parallelLimit || axisLength <= gmath::kLengthEpsilon) return kNoSeparation;
  axis = (1.0f / axisLength) * axis;
  if (gmath::Dot(axis, pointA - centreA) < 0.0f) axis = gmath::vec3(-axis.x, -axis.y, -axis.z);
  return gmath::Dot(axis, pointB - pointA);
}

// Both edges in the frame of the query (B's); a later pair replaces the best only when it
// separates strictly more.
inline void KeepBetterEdgePair(EdgeQuery& best, const HullEdge& edgeA, const HullEdge& edgeB,
                               const gmath::vec3& centreA) {
  const float separation = SeparationAlong(edgeA.point, edgeA.direction, edgeA.lengthSquared, edgeB.point,
                                           edgeB.direction, edgeB.lengthSquared, centreA);
  if (separation > best.separation) {
    best.edgeA = edgeA.index;
    best.edgeB = edgeB.index;
    best.separation = separation;
  }
}

}  // namespace Framework
