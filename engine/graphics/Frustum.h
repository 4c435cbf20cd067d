#pragma once
#include <array>

#include "math/gmath.h"

namespace Framework {

// Six view-space planes: unit normal in x, y, z and the plane's offset in w. A point p lies on
// the inner side of a plane when Dot(normal, p) - w > 0.
using FrustumPlanes = std::array<gmath::vec4, 6>;

namespace Frustum {

enum Plane { kLeft = 0, kRight, kBottom, kTop, kNear, kFar };
enum Result { kOutside = 1, kInside = 2, kIntersecting = 3 };

// The planes of a perspective projection, in view space. The side planes come from the
// projection's rows; near and far sit at the given distances in front of the eye.
FrustumPlanes ExtractPlanes(const gmath::mat4& projection, float nearPlane, float farPlane);

// An axis-aligned box given in view space against the planes: kOutside as soon as the box is
// wholly behind one plane, kInside when it is in front of all six, else kIntersecting.
int TestBox(const FrustumPlanes& planes, const gmath::vec3& boxMin, const gmath::vec3& boxMax);
// A point is a box of no size; a point on a plane counts as intersecting.
int TestPoint(const FrustumPlanes& planes, const gmath::vec3& point);

}  // namespace Frustum
}  // namespace Framework
