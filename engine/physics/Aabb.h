#pragma once
#include <algorithm>

#include "math/gmath.h"

namespace Framework {

// An axis-aligned box. Comparisons between boxes are inclusive: boxes that share a face,
// an edge or a corner overlap.
struct Aabb {
  gmath::vec3 min;
  gmath::vec3 max;

  // The box of the first point grown over the rest; a count below 2 gives the first point's
  // box alone, and no points at all give the zero box.
  static Aabb FromPoints(const gmath::vec3* points, int count);
  // The same over each point rotated and then moved by position (no scale).
  static Aabb FromTransformedPoints(const gmath::vec3* points, int count, const gmath::mat3& rotation,
                                    const gmath::vec3& position);
  // The box of the eight corners +-halfExtents rotated and moved: the same floats
  // FromTransformedPoints gives over them. Every corner's coordinate is a sum of +- terms, and
  // rounding keeps order, so the corner with every term negative (positive) is the lowest
  // (highest).
  static Aabb FromBox(const gmath::vec3& halfExtents, const gmath::mat3& rotation, const gmath::vec3& position);
  static Aabb Union(const Aabb& a, const Aabb& b);

  // Keeps the centre and multiplies the half extents by the factor.
  void ScaleAboutCentre(float factor);
  bool Overlaps(const Aabb& other) const;
  // Whether the other box lies inside this one, faces included.
  bool Contains(const Aabb& other) const;
  // 2 * (wx * wy + wy * wz + wz * wx).
  float SurfaceArea() const;
  gmath::vec3 Centre() const;
};

// The small operations are inline: the tree walks call them for every node they visit.
inline Aabb Aabb::Union(const Aabb& a, const Aabb& b) {
  Aabb box;
  for (int axis = 0; axis < 3; ++axis) {
    box.min[axis] = std::min(a.min[axis], b.min[axis]);
    box.max[axis] = std::max(a.max[axis], b.max[axis]);
  }
  return box;
}

inline bool Aabb::Overlaps(const Aabb& other) const {
  for (int axis = 0; axis < 3; ++axis) {
    if (min[axis] > other.max[axis] || max[axis] < other.min[axis]) return false;
  }
  return true;
}

inline bool Aabb::Contains(const Aabb& other) const {
  for (int axis = 0; axis < 3; ++axis) {
    if (other.min[axis] < min[axis] || other.max[axis] > max[axis]) return false;
  }
  return true;
}

inline float Aabb::SurfaceArea() const {
  const gmath::vec3 widths = max - min;
  return 2.0f * (widths.x * widths.y + widths.y * widths.z + widths.z * widths.x);
}

inline gmath::vec3 Aabb::Centre() const { return 0.5f * (min + max); }

}  // namespace Framework
