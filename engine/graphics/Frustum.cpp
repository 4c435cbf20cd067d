#include "graphics/Frustum.h"

#include <cmath>

namespace Framework::Frustum {
namespace {

gmath::vec4 Row(const gmath::mat4& m, int row) {
  return {m.at(row, 0), m.at(row, 1), m.at(row, 2), m.at(row, 3)};
}

gmath::vec4 Sum(const gmath::vec4& a, const gmath::vec4& b, float sign) {
  return {a.x + sign * b.x, a.y + sign * b.y, a.z + sign * b.z, a.w + sign * b.w};
}

// The plane's normal is normalised; its w is kept as the row gave it.
gmath::vec4 PlaneFromRow(const gmath::vec4& row) {
  const gmath::vec3 normal = gmath::Normalize({row.x, row.y, row.z});
  return {normal.x, normal.y, normal.z, row.w};
}

// Which side of one plane the box lies on.
int Classify(const gmath::vec4& plane, const gmath::vec3& boxMin, const gmath::vec3& boxMax) {
  const gmath::vec3 normal{plane.x, plane.y, plane.z};
  const gmath::vec3 extent = 0.5f * (boxMax - boxMin);
  const gmath::vec3 centre = boxMin + extent;
  const float reach = std::fabs(extent.x * normal.x) + std::fabs(extent.y * normal.y) +
                      std::fabs(extent.z * normal.z);
  const float distance = gmath::Dot(centre, normal) - plane.w;
  if (std::fabs(distance) <= reach) return kIntersecting;
  return distance < 0 ? kOutside : kInside;
}

}  // namespace

FrustumPlanes ExtractPlanes(const gmath::mat4& projection, float nearPlane, float farPlane) {
  const gmath::vec4 row0 = Row(projection, 0);
  const gmath::vec4 row1 = Row(projection, 1);
  const gmath::vec4 row2 = Row(projection, 2);
  const gmath::vec4 row3 = Row(projection, 3);
  FrustumPlanes planes;
  planes[kLeft] = PlaneFromRow(Sum(row3, row0, 1));
  planes[kRight] = PlaneFromRow(Sum(row3, row0, -1));
  planes[kBottom] = PlaneFromRow(Sum(row3, row1, 1));
  planes[kTop] = PlaneFromRow(Sum(row3, row1, -1));
  // The view looks along -Z: the near plane's normal is -Z and it passes through z = -near,
  // the far plane's normal is +Z and it passes through z = -far.
  planes[kNear] = PlaneFromRow(Sum(row3, row2, 1));
  planes[kNear].w = nearPlane;
  planes[kFar] = PlaneFromRow(Sum(row3, row2, -1));
  planes[kFar].w = -farPlane;
  return planes;
}

int TestBox(const FrustumPlanes& planes, const gmath::vec3& boxMin, const gmath::vec3& boxMax) {
  int sides = 0;
  for (const gmath::vec4& plane : planes) {
    const int side = Classify(plane, boxMin, boxMax);
    if (side == kOutside) return kOutside;
    sides |= side;
  }
  return sides == kInside ? kInside : kIntersecting;
}

int TestPoint(const FrustumPlanes& planes, const gmath::vec3& point) {
  return TestBox(planes, point, point);
}

}  // namespace Framework::Frustum
