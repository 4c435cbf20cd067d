#pragma once
#include <vector>

#include "math/gmath.h"
#include "objects/ObjectId.h"
#include "physics/DynamicAabbTree.h"

namespace Framework {

class Composition;
class Shape;

// Told about every shape a ray cast hits. Returning exactly 0 ends the cast; any other value
// goes on with the same segment.
class RayCastListener {
 public:
  virtual ~RayCastListener() = default;
  virtual float ReportShape(Shape* shape, const gmath::vec3& point, const gmath::vec3& normal, float fraction) = 0;
};

// Collects the active objects whose active shapes the segment hits, in the order reported.
class RayCastInformation final : public RayCastListener {
 public:
  float ReportShape(Shape* shape, const gmath::vec3& point, const gmath::vec3& normal, float fraction) override;

  int32_t mCollectAll = 1;
  std::vector<Composition*> mHits;
};

// Stops at the first solid, active shape: its owner and the normal there.
class TrajectoryRayCast final : public RayCastListener {
 public:
  float ReportShape(Shape* shape, const gmath::vec3& point, const gmath::vec3& normal, float fraction) override;

  ObjectId mHitOwner = 0;
  gmath::vec3 mHitNormal;
  // Shapes of this owner are passed over (the predicting body's own).
  ObjectId mIgnoredOwner = 0;
};

// Walks the tree along the segment; each leaf's shape tests the ray at its owner's current pose,
// and hits go to the listener with the point start + fraction * (end - start).
void RayCastShapes(const DynamicAabbTree& tree, const RayCastInput& input, RayCastListener& listener);

}  // namespace Framework
