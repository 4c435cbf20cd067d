#pragma once
#include "physics/ConvexHull.h"
#include "physics/PhysicsTransform.h"
#include "physics/SeparatingAxis.h"

// The separating-axis queries for two box hulls, worked out from the relative pose and the
// boxes' extents alone instead of the hulls' arrays. For finite poses they give exactly what the
// general queries give: the same face or edge pair and bit for bit the same separation.
namespace Framework {

// aInB: box A's pose in box B's frame.
FaceQuery BoxFaceQuery(const PhysicsTransform& aInB, const HullBox& boxA, const HullBox& boxB);
EdgeQuery BoxEdgeQuery(const PhysicsTransform& aInB, const HullBox& boxA, const HullBox& boxB);

}  // namespace Framework
