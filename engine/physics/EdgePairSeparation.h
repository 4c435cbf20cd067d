#pragma once
#include <cmath>

#include "math/gmath.h"
#include "physics/ConvexHull.h"
#include "physics/PhysicsConstants.h"
#include "physics/SeparatingAxis.h"

// The separation of edge pairs, shared by the general edge query and the box one so that both
// give bit for bit the same value for the same pair.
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

// The best of the edge pairs handed to it, in the order they come (a later pair replaces the
// best only when it separates strictly more). Both edges are in the query's frame (B's). The
// separations are worked out four pairs at a time, each lane the same float operations as
// SeparationAlong, so the result is the one pair-by-pair evaluation gives.
class EdgePairSearch {
 public:
  explicit EdgePairSearch(const gmath::vec3& centreA) : mCentreA(centreA) {}
  void Add(const HullEdge& edgeA, const HullEdge& edgeB) {
    mEdgesA[mQueued] = &edgeA;
    mEdgesB[mQueued] = &edgeB;
    if (++mQueued == kLanes) Flush();
  }
  EdgeQuery Finish() {
    if (mQueued > 0) Flush();
    return mBest;
  }

 private:
  static constexpr int kLanes = 4;
  void Flush();

  gmath::vec3 mCentreA;
  const HullEdge* mEdgesA[kLanes] = {};
  const HullEdge* mEdgesB[kLanes] = {};
  int mQueued = 0;
  EdgeQuery mBest;
};

}  // namespace Framework
