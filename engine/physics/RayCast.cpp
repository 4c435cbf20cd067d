/*
 * Casts a segment through the tree and lets a listener decide, hit by hit, whether to go on.
 * RayCastShapes runs each leaf's exact shape test, and the listener's return value passes straight
 * back to the tree. One listener gathers objects, the other keeps a single hit.
 */
#include "physics/RayCast.h"

#include "objects/Composition.h"
#include "objects/GameObjectFactory.h"
#include "physics/Body.h"
#include "physics/PhysicsMath.h"
#include "physics/Shape.h"

namespace Framework {

namespace {

// The owner of the shape's body (the shape's own owner when it has no body).
ObjectId HitOwner(const Shape& shape) {
  const Body* body = shape.GetBody();
  return body ? body->mOwner : shape.ShapeComponent().mOwner;
}

}  // namespace

float RayCastInformation::ReportShape(Shape* shape, const gmath::vec3&, const gmath::vec3&, float) {
  if (shape->IsComponentActive()) {
    const Body* body = shape->GetBody();
    Composition* owner = body && gFactory ? gFactory->FindObject(body->mOwner) : nullptr;
    // An object with several hit shapes is added once per shape.
    if (owner && owner->mActive) mHits.push_back(owner);
  }
  return mCollectAll != 0 ? 1.0f : 0.0f;
}

float TrajectoryRayCast::ReportShape(Shape* shape, const gmath::vec3&, const gmath::vec3& normal, float) {
  if (shape->Ghost || !shape->IsComponentActive()) return 1.0f;
  const ObjectId owner = HitOwner(*shape);
  // Zero turns the filter off, so shapes whose owner is 0 still count.
  if (mIgnoredOwner != 0 && owner == mIgnoredOwner) return 1.0f;
  // Written only on an accepted hit, so a reused listener keeps its former result.
  mHitOwner = owner;
  mHitNormal = normal;
  return 0.0f;
}

void RayCastShapes(const DynamicAabbTree& tree, const RayCastInput& input, RayCastListener& listener) {
  tree.RayCast(input, [&listener](int32_t, Shape* shape, const RayCastInput& segment) -> float {
    if (!shape) return 1.0f;
    RayCastOutput output;
    if (!shape->RayCast(segment, output, shape->ComputeWorldTransform())) return 1.0f;
    // From x = 2 to x = 10, fraction 0.25 gives x = 4.
    const gmath::vec3 point = segment.start + output.fraction * (segment.end - segment.start);
    return listener.ReportShape(shape, point, output.normal, output.fraction);
  });
}

}  // namespace Framework
