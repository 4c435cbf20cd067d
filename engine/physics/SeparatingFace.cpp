/*
 * Measures again how far two hulls lie apart along one remembered face, without testing other
 * axes. SeparationAlongFace checks the kept indices and picks the hull that owns the face;
 * FaceSeparation then compares that plane with the other hull's support point in world space. A
 * positive result proves the hulls apart, while zero or less settles nothing about other axes.
 */
#include "physics/SeparatingFace.h"

#include "physics/PhysicsConstants.h"
#include "physics/PhysicsMath.h"

namespace Framework {

namespace {

// The plane of the reference hull's face against the other hull's support point opposite it.
float FaceSeparation(const PhysicsTransform& referenceTransform, const ConvexHull& referenceHull, int32_t face,
                     const PhysicsTransform& otherTransform, const ConvexHull& otherHull) {
  const HullPlane plane = referenceHull.FacePlane(face);
  const gmath::vec3 normal = referenceTransform.rotation * plane.normal;
  // Moving the hull by p adds Dot(normal, p): a face with offset 1 along +x on a hull at x = 5
  // gets offset 6.
  const float offset = plane.offset + gmath::Dot(normal, referenceTransform.position);
  // GetSupport searches in the other hull's own frame, so the transpose undoes that hull's
  // rotation.
  const gmath::vec3 towardsFace = PhysicsMath::Transpose(otherTransform.rotation) * PhysicsMath::Scale(normal, -1.0f);
  const gmath::vec3 deepest = TransformPoint(otherTransform, ConvexHull::GetSupport(otherHull, towardsFace));
  return gmath::Dot(normal, deepest) - offset;
}

}  // namespace

float SeparationAlongFace(const SeparatingFace& separatingFace, const PhysicsTransform& transformA,
                          const ConvexHull& hullA, const PhysicsTransform& transformB, const ConvexHull& hullB) {
  const bool onA = separatingFace.hull == 0;
  if (!separatingFace.IsKept() || separatingFace.hull > 1) return kNoSeparation;
  const ConvexHull& reference = onA ? hullA : hullB;
  if (separatingFace.face < 0 || separatingFace.face >= static_cast<int32_t>(reference.planes.size()) ||
      reference.IsEmpty() || (onA ? hullB : hullA).IsEmpty())
    return kNoSeparation;
  return onA ? FaceSeparation(transformA, hullA, separatingFace.face, transformB, hullB)
             : FaceSeparation(transformB, hullB, separatingFace.face, transformA, hullA);
}

}  // namespace Framework
