/*
 * Builds boxes around point sets or rotated boxes and resizes them about their centre. Both point
 * builders start from the first point, not from zero, so the origin is not drawn into the result.
 */
#include "physics/Aabb.h"

#include <algorithm>
#include <cmath>

#include "core/Logger.h"

namespace Framework {

namespace {

void GrowToPoint(Aabb& box, const gmath::vec3& point) {
  for (int axis = 0; axis < 3; ++axis) {
    box.min[axis] = std::min(box.min[axis], point[axis]);
    box.max[axis] = std::max(box.max[axis], point[axis]);
  }
}

}  // namespace

Aabb Aabb::FromPoints(const gmath::vec3* points, int count) {
  if (points == nullptr || count < 1) {
    LogLine("Aabb::FromPoints: no points, using the zero box");
    return Aabb{};
  }
  Aabb box{points[0], points[0]};
  for (int i = 1; i < count; ++i) GrowToPoint(box, points[i]);
  return box;
}

Aabb Aabb::FromTransformedPoints(const gmath::vec3* points, int count, const gmath::mat3& rotation,
                                 const gmath::vec3& position) {
  if (points == nullptr || count < 1) {
    LogLine("Aabb::FromTransformedPoints: no points, using the zero box");
    return Aabb{};
  }
  const gmath::vec3 first = rotation * points[0] + position;
  Aabb box{first, first};
  for (int i = 1; i < count; ++i) GrowToPoint(box, rotation * points[i] + position);
  return box;
}

Aabb Aabb::FromBox(const gmath::vec3& h, const gmath::mat3& rotation, const gmath::vec3& position) {
  const float* m = rotation.m;
  Aabb box;
  for (int axis = 0; axis < 3; ++axis) {
    // Sums the absolute entries of one matrix row, stored three apart: a quarter turn about z with
    // h (1, 2, 3) gives extents (2, 1, 3). Regrouping the sum could change its last bits and break
    // the match with FromTransformedPoints.
    const float extent =
        (std::fabs(m[axis]) * h.x + std::fabs(m[3 + axis]) * h.y) + std::fabs(m[6 + axis]) * h.z;
    box.min[axis] = -extent + position[axis];
    box.max[axis] = extent + position[axis];
  }
  return box;
}

void Aabb::ScaleAboutCentre(float factor) {
  for (int axis = 0; axis < 3; ++axis) {
    // Both values are taken before min and max are overwritten. For 2 to 6 and factor 1.5, centre
    // 4 and half extent 3 give 1 to 7.
    const float centre = 0.5f * (min[axis] + max[axis]);
    const float halfExtent = 0.5f * (max[axis] - min[axis]) * factor;
    min[axis] = centre - halfExtent;
    max[axis] = centre + halfExtent;
  }
}

}  // namespace Framework
