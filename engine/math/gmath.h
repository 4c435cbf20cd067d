#pragma once
#include <algorithm>
#include <cmath>
#include <cstddef>

// Small value types for positions, directions, rotations and transforms. Matrices are
// column-major with column vectors: element (row r, column c) of a mat4 is m[4c + r], the
// translation sits in m[12..14], and in A * B the matrix B acts first.
namespace gmath {

// The length below which a vector normalises to zero.
inline constexpr float kLengthEpsilon = 1.1920929e-7f;

template <int N, typename T>
struct vec;

template <typename T>
struct vec<2, T> {
  T x{}, y{};
  constexpr vec() = default;
  constexpr vec(T x_, T y_) : x(x_), y(y_) {}
  constexpr T& operator[](int i) { return (&x)[i]; }
  constexpr const T& operator[](int i) const { return (&x)[i]; }
};

template <typename T>
struct vec<3, T> {
  T x{}, y{}, z{};
  constexpr vec() = default;
  constexpr vec(T x_, T y_, T z_) : x(x_), y(y_), z(z_) {}
  constexpr vec(const vec&) = default;
  constexpr vec& operator=(const vec&) = default;
  constexpr T& operator[](int i) { return (&x)[i]; }
  constexpr const T& operator[](int i) const { return (&x)[i]; }
};

template <typename T>
struct vec<4, T> {
  T x{}, y{}, z{}, w{};
  constexpr vec() = default;
  constexpr vec(T x_, T y_, T z_, T w_) : x(x_), y(y_), z(z_), w(w_) {}
  constexpr T& operator[](int i) { return (&x)[i]; }
  constexpr const T& operator[](int i) const { return (&x)[i]; }
};

using vec2 = vec<2, float>;
using vec3 = vec<3, float>;
using vec4 = vec<4, float>;

struct mat3 {
  float m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};  // identity
  float& operator[](int i) { return m[i]; }
  float operator[](int i) const { return m[i]; }
  float& at(int row, int column) { return m[3 * column + row]; }
  float at(int row, int column) const { return m[3 * column + row]; }
};

struct mat4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // identity
  float& operator[](int i) { return m[i]; }
  float operator[](int i) const { return m[i]; }
  float& at(int row, int column) { return m[4 * column + row]; }
  float at(int row, int column) const { return m[4 * column + row]; }
};

struct quat {
  float x = 0, y = 0, z = 0, w = 1;  // w is the scalar part
};

// The small operations are inline: the physics and culling loops call them millions of times.
inline vec3 operator+(const vec3& a, const vec3& b) { return vec3(a.x + b.x, a.y + b.y, a.z + b.z); }
inline vec3 operator-(const vec3& a, const vec3& b) { return vec3(a.x - b.x, a.y - b.y, a.z - b.z); }
inline vec3 operator*(float s, const vec3& v) { return vec3(s * v.x, s * v.y, s * v.z); }
inline float Dot(const vec3& a, const vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline float LengthSquared(const vec3& v) { return v.x * v.x + v.y * v.y + v.z * v.z; }
inline vec3 Cross(const vec3& a, const vec3& b) {
  return vec3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
inline vec3 operator*(const mat3& m, const vec3& v) {
  return vec3(m.m[0] * v.x + m.m[3] * v.y + m.m[6] * v.z, m.m[1] * v.x + m.m[4] * v.y + m.m[7] * v.z,
              m.m[2] * v.x + m.m[5] * v.y + m.m[8] * v.z);
}
inline mat3 operator*(const mat3& a, const mat3& b) {
  mat3 result;
  for (int c = 0; c < 3; ++c) {
    for (int r = 0; r < 3; ++r) {
      float sum = 0;
      for (int k = 0; k < 3; ++k) sum += a.at(r, k) * b.at(k, c);
      result.at(r, c) = sum;
    }
  }
  return result;
}

// The larger operations (gmath.cpp).
// Normalises with the length guard: a vector not longer than kLengthEpsilon becomes zero.
inline vec3 Normalize(const vec3& v) {
  const float length = std::sqrt(LengthSquared(v));
  if (!(length > kLengthEpsilon)) return vec3(0, 0, 0);
  return vec3(v.x / length, v.y / length, v.z / length);
}

// Inline: the animation update composes several matrices per bone per frame.
inline mat4 operator*(const mat4& a, const mat4& b) {
  mat4 result;
  for (int c = 0; c < 4; ++c) {
    const float b0 = b.m[4 * c], b1 = b.m[4 * c + 1], b2 = b.m[4 * c + 2], b3 = b.m[4 * c + 3];
    for (int r = 0; r < 4; ++r) result.m[4 * c + r] = a.m[r] * b0 + a.m[4 + r] * b1 + a.m[8 + r] * b2 + a.m[12 + r] * b3;
  }
  return result;
}
vec4 operator*(const mat4& m, const vec4& v);
// Adjugate over the determinant; a singular matrix gives non-finite elements, not an error.
mat3 Inverse(const mat3& m);
// The upper-left 3 x 3 part.
mat3 UpperLeft3x3(const mat4& m);

mat3 RotationFromAxisAngle(const vec3& axis, float angleRadians);
quat QuatFromMatrix(const mat3& m);
// Inline: the animation update builds one per bone per frame.
inline mat3 MatrixFromQuat(const quat& q) {
  const float x = q.x, y = q.y, z = q.z, w = q.w;
  mat3 m;
  m.m[0] = 1 - 2 * y * y - 2 * z * z;
  m.m[1] = 2 * x * y + 2 * w * z;
  m.m[2] = 2 * x * z - 2 * w * y;
  m.m[3] = 2 * x * y - 2 * w * z;
  m.m[4] = 1 - 2 * x * x - 2 * z * z;
  m.m[5] = 2 * y * z + 2 * w * x;
  m.m[6] = 2 * x * z + 2 * w * y;
  m.m[7] = 2 * y * z - 2 * w * x;
  m.m[8] = 1 - 2 * x * x - 2 * y * y;
  return m;
}
// The slerp along the shorter arc from a to b with sine weights.
quat SlerpBySines(const quat& a, const quat& b, float t);
// Quaternions closer than this (the cosine of the angle between them as 4-vectors, 0.28 rad)
// take Slerp's weights sin(w theta) / sin(theta) from series in 1 - cosine, without acos or
// sin: within 5e-7 of them there, falling fast as keys come closer (7e-10 at 0.1 rad). A
// normalised lerp would keep that closeness only to 0.04 rad. Farther ones take SlerpBySines.
inline constexpr float kSlerpSeriesCosine = 0.96f;

// sin(w theta) / sin(theta) from its series in u = theta squared (for u up to 0.08; 3e-9 there).
inline float SineRatio(float w, float u) {
  const float w2 = w * w;
  const float q = 1.0f - w2;
  return w * (1.0f + q * u * (1.0f / 6.0f + u * ((7.0f - 3.0f * w2) * (1.0f / 360.0f) +
                                                  u * (31.0f - w2 * (18.0f - 3.0f * w2)) * (1.0f / 15120.0f))));
}

// The shorter arc from a to b.
[[gnu::always_inline]] inline quat Slerp(const quat& a, const quat& b, float t) {
  float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  const float sign = d < 0.0f ? -1.0f : 1.0f;  // the shorter arc goes toward -b, the same rotation
  d *= sign;
  if (d < kSlerpSeriesCosine) return SlerpBySines(a, b, t);
  // theta squared = acos(1 - x) squared; at and past parallel the weights are the lerp's.
  const float x = std::max(0.0f, 1.0f - d);
  const float angleSquared = x * (2.0f + x * (1.0f / 3.0f + x * (8.0f / 45.0f + x * (4.0f / 35.0f))));
  const float weightA = SineRatio(1.0f - t, angleSquared);
  const float weightB = sign * SineRatio(t, angleSquared);
  return quat{weightA * a.x + weightB * b.x, weightA * a.y + weightB * b.y, weightA * a.z + weightB * b.z,
              weightA * a.w + weightB * b.w};
}
mat4 Ortho(float left, float right, float bottom, float top, float nearPlane, float farPlane);
mat4 LookAt(const vec3& eye, const vec3& centre, const vec3& up);
mat3 BasisFromDirection(const vec3& direction);

}  // namespace gmath
