/*
 * Clips a segment against the hull's face planes in the hull's own frame. Each plane can raise the
 * entry fraction or lower the exit fraction, and the hit is lost once the two cross. The last face
 * to raise the entry supplies the normal, which is rotated back to world space.
 */
#include "physics/ShapeRayCast.h"

#include "physics/PhysicsMath.h"

namespace Framework {

bool RayCastHull(const ConvexHull& hull, const RayCastInput& input, RayCastOutput& output,
                 const PhysicsTransform& transform) {
  if (hull.IsEmpty()) return false;
  const gmath::mat3 inverseRotation = PhysicsMath::Transpose(transform.rotation);
  const gmath::vec3 start = inverseRotation * (input.start - transform.position);
  const gmath::vec3 direction = inverseRotation * (input.end - input.start);

  float lower = 0.0f;
  float upper = input.maxFraction;
  int32_t enteredFace = -1;
  for (int32_t face = 0; face < hull.FaceCount(); ++face) {
    const HullPlane& plane = hull.planes[face];
    if (gmath::LengthSquared(plane.normal) == 0.0f) continue;  // a degenerate face bounds nothing
    const float numerator = plane.offset - gmath::Dot(plane.normal, start);
    const float denominator = gmath::Dot(plane.normal, direction);
    if (denominator == 0.0f) {
      if (numerator < 0.0f) return false;  // parallel and outside this face
      continue;
    }
    // For a box face at x = -1 and a segment from x = -3 to 3, this is (1 - 3) / -6 = 1/3; the
    // face at x = 1 gives 4 / 6 as the exit.
    const float t = numerator / denominator;
    if (denominator < 0.0f) {
      // Entering through this face; a segment starting on the face enters at 0.
      if (t > lower || (enteredFace < 0 && t >= lower)) {
        lower = t;
        enteredFace = face;
      }
    } else if (t < upper) {
      upper = t;  // leaving through this face
    }
    if (upper < lower) return false;
  }
  // From a start inside, entering faces give negative t, so none is recorded.
  if (enteredFace < 0) return false;
  output.fraction = lower;
  output.normal = transform.rotation * hull.planes[enteredFace].normal;
  return true;
}

}  // namespace Framework
