#pragma once
#include <cmath>

#include "math/gmath.h"

// Small vector, matrix and quaternion helpers the physics code shares (beyond gmath's own).
namespace Framework::PhysicsMath {

using gmath::mat3;
using gmath::quat;
using gmath::vec3;

inline vec3 Scale(const vec3& v, float s) { return vec3(v.x * s, v.y * s, v.z * s); }
inline vec3 Negate(const vec3& v) { return vec3(-v.x, -v.y, -v.z); }
inline vec3 MultiplyComponents(const vec3& a, const vec3& b) { return vec3(a.x * b.x, a.y * b.y, a.z * b.z); }
inline float Length(const vec3& v) { return std::sqrt(gmath::LengthSquared(v)); }
inline bool IsFinite(const vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
inline bool IsFinite(const quat& q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}
inline bool IsZero(const vec3& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

inline mat3 ZeroMatrix() {
  mat3 zero;
  for (float& element : zero.m) element = 0.0f;
  return zero;
}

inline mat3 Transpose(const mat3& m) {
  mat3 t;
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column) t.at(row, column) = m.at(column, row);
  return t;
}

// R M R^T: a body-frame tensor turned into the world. Shapes give diagonal tensors, for which
// this is the sum over the axes of d_i c_i c_i^T (c_i the columns of R).
inline mat3 RotateTensor(const mat3& rotation, const mat3& tensor) {
  const bool diagonal = tensor.at(0, 1) == 0.0f && tensor.at(0, 2) == 0.0f && tensor.at(1, 0) == 0.0f &&
                        tensor.at(1, 2) == 0.0f && tensor.at(2, 0) == 0.0f && tensor.at(2, 1) == 0.0f;
  if (!diagonal) return rotation * tensor * Transpose(rotation);
  const float d[3] = {tensor.at(0, 0), tensor.at(1, 1), tensor.at(2, 2)};
  mat3 result;
  for (int column = 0; column < 3; ++column)
    for (int row = 0; row < 3; ++row)
      result.at(row, column) = d[0] * rotation.at(row, 0) * rotation.at(column, 0) +
                               d[1] * rotation.at(row, 1) * rotation.at(column, 1) +
                               d[2] * rotation.at(row, 2) * rotation.at(column, 2);
  return result;
}

// The inverse of a diagonal-dominant inertia tensor, element by element on the diagonal when it
// is diagonal; axes with no inertia get no inverse (0), so degenerate shapes stay finite.
inline mat3 SafeInverse(const mat3& m) {
  const bool diagonal = m.at(0, 1) == 0.0f && m.at(0, 2) == 0.0f && m.at(1, 0) == 0.0f && m.at(1, 2) == 0.0f &&
                        m.at(2, 0) == 0.0f && m.at(2, 1) == 0.0f;
  mat3 inverse = ZeroMatrix();
  if (diagonal) {
    for (int i = 0; i < 3; ++i) {
      const float value = m.at(i, i);
      inverse.at(i, i) = value > 0.0f && std::isfinite(value) ? 1.0f / value : 0.0f;
    }
    return inverse;
  }
  const mat3 full = gmath::Inverse(m);
  for (float element : full.m)
    if (!std::isfinite(element)) return inverse;
  return full;
}

// Hamilton product a * b.
inline quat Multiply(const quat& a, const quat& b) {
  return quat{a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
              a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// Unit length; a zero (or non-finite) quaternion becomes the identity.
inline quat Normalized(const quat& q) {
  const float lengthSquared = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
  if (!(lengthSquared > 0.0f) || !std::isfinite(lengthSquared)) return quat{0.0f, 0.0f, 0.0f, 1.0f};
  const float inverse = 1.0f / std::sqrt(lengthSquared);
  return quat{q.x * inverse, q.y * inverse, q.z * inverse, q.w * inverse};
}

}  // namespace Framework::PhysicsMath
