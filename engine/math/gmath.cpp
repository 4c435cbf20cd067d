/*
 * Carries out the larger matrix, rotation and camera calculations behind the inline types of the
 * header. The functions are free and keep no state, so calls can come in any order; each result is
 * built in a local value and returned. Rotations are assembled from three column vectors, while
 * the quaternion code assumes unit quaternions and pure rotation matrices.
 */
#include "math/gmath.h"

#include <cmath>

namespace gmath {

vec4 operator*(const mat4& m, const vec4& v) {
  vec4 result;
  for (int r = 0; r < 4; ++r) {
    result[r] = m.at(r, 0) * v.x + m.at(r, 1) * v.y + m.at(r, 2) * v.z + m.at(r, 3) * v.w;
  }
  return result;
}

// Cofactor of element (r, c): the signed minor of the 2 x 2 matrix left after removing row r
// and column c. Taking the rows and columns cyclically makes the sign come out right.
static float Cofactor(const mat3& m, int r, int c) {
  // For (0, 1) this gives rows 1, 2 and columns 2, 0: m12 * m20 - m10 * m22, already negated as
  // the sign pattern asks.
  const int r1 = (r + 1) % 3, r2 = (r + 2) % 3;
  const int c1 = (c + 1) % 3, c2 = (c + 2) % 3;
  return m.at(r1, c1) * m.at(r2, c2) - m.at(r1, c2) * m.at(r2, c1);
}

mat3 Inverse(const mat3& m) {
  const float determinant =
      m.at(0, 0) * Cofactor(m, 0, 0) + m.at(1, 0) * Cofactor(m, 1, 0) + m.at(2, 0) * Cofactor(m, 2, 0);
  const float inverseDeterminant = 1.0f / determinant;
  mat3 result;
  for (int c = 0; c < 3; ++c) {
    // Row and column are swapped in the Cofactor call because the adjugate is the transpose of the
    // cofactor matrix.
    for (int r = 0; r < 3; ++r) result.at(r, c) = Cofactor(m, c, r) * inverseDeterminant;
  }
  return result;
}

mat3 UpperLeft3x3(const mat4& m) {
  mat3 result;
  for (int c = 0; c < 3; ++c) {
    for (int r = 0; r < 3; ++r) result.at(r, c) = m.at(r, c);
  }
  return result;
}

static mat3 FromColumns(const vec3& c0, const vec3& c1, const vec3& c2) {
  mat3 result;
  const vec3* columns[3] = {&c0, &c1, &c2};
  for (int c = 0; c < 3; ++c) {
    for (int r = 0; r < 3; ++r) result.at(r, c) = (*columns[c])[r];
  }
  return result;
}

// Rodrigues' formula, counter-clockwise about the axis: a quarter turn about z makes the first
// column (0, 1, 0), so x goes to y. The axis may have any length above kLengthEpsilon; a shorter
// one normalises to zero and leaves cos(angle) times the identity.
mat3 RotationFromAxisAngle(const vec3& axis, float angleRadians) {
  const vec3 n = Normalize(axis);
  const float a = n.x, b = n.y, c = n.z;
  const float co = std::cos(angleRadians);
  const float si = std::sin(angleRadians);
  const float t = 1.0f - co;
  return FromColumns(vec3(a * a * t + co, a * b * t + c * si, a * c * t - b * si),
                     vec3(a * b * t - c * si, b * b * t + co, b * c * t + a * si),
                     vec3(a * c * t + b * si, b * c * t - a * si, c * c * t + co));
}

quat QuatFromMatrix(const mat3& m) {
  const float m00 = m.at(0, 0), m01 = m.at(0, 1), m02 = m.at(0, 2);
  const float m10 = m.at(1, 0), m11 = m.at(1, 1), m12 = m.at(1, 2);
  const float m20 = m.at(2, 0), m21 = m.at(2, 1), m22 = m.at(2, 2);
  // For a rotation matrix these are 4w²-1, 4x²-1, 4y²-1 and 4z²-1. The largest is never below 0,
  // so big is at least 0.5 and the division by it is well conditioned. The identity gives 3, -1,
  // -1, -1, hence w = 1.
  const float candidates[4] = {m00 + m11 + m22, m00 - m11 - m22, m11 - m00 - m22, m22 - m00 - m11};

  // Ties go to the earlier candidate: w, then x, then y.
  int chosen = 0;
  for (int i = 1; i < 4; ++i) {
    if (candidates[i] > candidates[chosen]) chosen = i;
  }
  const float big = std::sqrt(candidates[chosen] + 1.0f) * 0.5f;
  const float mult = 0.25f / big;

  quat q;
  switch (chosen) {
    case 0:
      q.w = big;
      q.x = (m21 - m12) * mult;
      q.y = (m02 - m20) * mult;
      q.z = (m10 - m01) * mult;
      break;
    case 1:
      q.x = big;
      q.w = (m21 - m12) * mult;
      q.y = (m10 + m01) * mult;
      q.z = (m02 + m20) * mult;
      break;
    case 2:
      q.y = big;
      q.w = (m02 - m20) * mult;
      q.x = (m10 + m01) * mult;
      q.z = (m21 + m12) * mult;
      break;
    default:
      q.z = big;
      q.w = (m10 - m01) * mult;
      q.x = (m02 + m20) * mult;
      q.y = (m21 + m12) * mult;
      break;
  }
  return q;
}


quat SlerpBySines(const quat& a, const quat& b, float t) {
  quat end = b;
  float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  if (d < 0) {  // the shorter arc goes toward -b, the same rotation
    end = quat{-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }

  // Nearly parallel: sin(theta) would be too small to divide by.
  if (d > 0.99999988f) {
    return quat{a.x + (end.x - a.x) * t, a.y + (end.y - a.y) * t, a.z + (end.z - a.z) * t,
                a.w + (end.w - a.w) * t};
  }

  const float theta = std::acos(d);
  const float sinTheta = std::sin(theta);
  const float weightA = std::sin((1.0f - t) * theta);
  const float weightB = std::sin(t * theta);
  return quat{(weightA * a.x + weightB * end.x) / sinTheta, (weightA * a.y + weightB * end.y) / sinTheta,
              (weightA * a.z + weightB * end.z) / sinTheta, (weightA * a.w + weightB * end.w) / sinTheta};
}

// A default mat4 is the identity; callers starting from zero must set element (3, 3) themselves.
static mat4 ZeroMatrix() {
  mat4 result;
  for (float& element : result.m) element = 0;
  return result;
}

// Maps the box to -1..1 on each axis, looking down -z. With left 0 and right 800, x scales by
// 0.0025 and shifts by -1. Opposite bounds must differ.
mat4 Ortho(float left, float right, float bottom, float top, float nearPlane, float farPlane) {
  mat4 result = ZeroMatrix();
  result.at(0, 0) = 2.0f / (right - left);
  result.at(1, 1) = 2.0f / (top - bottom);
  result.at(2, 2) = -2.0f / (farPlane - nearPlane);
  result.at(0, 3) = -(right + left) / (right - left);
  result.at(1, 3) = -(top + bottom) / (top - bottom);
  result.at(2, 3) = -(farPlane + nearPlane) / (farPlane - nearPlane);
  result.at(3, 3) = 1;
  return result;
}

mat4 LookAt(const vec3& eye, const vec3& centre, const vec3& up) {
  const vec3 f = Normalize(centre - eye);
  // An up vector parallel to the view makes this zero, and u with it, so the first two rows lose
  // their rotation.
  const vec3 s = Normalize(Cross(f, up));
  const vec3 u = Cross(s, f);

  mat4 result = ZeroMatrix();
  for (int c = 0; c < 3; ++c) {
    result.at(0, c) = s[c];
    result.at(1, c) = u[c];
    result.at(2, c) = -f[c];
  }
  // Rotating the negated eye position puts the eye at the origin; the third term is positive
  // because its row holds -f.
  result.at(0, 3) = -Dot(s, eye);
  result.at(1, 3) = -Dot(u, eye);
  result.at(2, 3) = Dot(f, eye);
  result.at(3, 3) = 1;
  return result;
}

mat3 BasisFromDirection(const vec3& direction) {
  const vec3 d = Normalize(direction);
  vec3 s = Cross(d, vec3(0, 1, 0));
  // Divided by hand because Normalize would turn a side no longer than kLengthEpsilon into zero;
  // only an exactly zero side needs the other axis.
  const float sideLength = std::sqrt(LengthSquared(s));
  if (sideLength != 0.0f) {
    s = vec3(s.x / sideLength, s.y / sideLength, s.z / sideLength);
  } else {  // the direction is vertical or zero: build the side from the forward axis instead
    s = Normalize(Cross(d, vec3(0, 0, 1)));
  }
  // Direction (1, 0, 0) gives side (0, 0, 1) and a third column of (0, -1, 0), pointing down. A
  // zero direction yields an all-zero matrix.
  const vec3 u = Normalize(Cross(d, s));
  return FromColumns(d, s, u);
}

}  // namespace gmath
