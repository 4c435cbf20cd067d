#pragma once
#include "math/gmath.h"

namespace Framework {

// A shape's pose in the world: rotation, then translation. Scale is baked into the hull
// vertices, so physics transforms never scale.
struct PhysicsTransform {
  gmath::mat3 rotation;
  gmath::vec3 position;
};

inline gmath::vec3 TransformPoint(const PhysicsTransform& transform, const gmath::vec3& point) {
  return transform.rotation * point + transform.position;
}

}  // namespace Framework
