/*
 * Checks vectors, matrices, quaternions, slerp and camera matrices of gmath against glm, and
 * against hand-worked values where a convention, a degenerate input or a choice of branch matters.
 * Inputs are written out or come from the seeded sample helpers; they run through gmath, while
 * ToGlm carries the same numbers to glm for the reference. The Near helpers compare the two and
 * return an AssertionResult, so a caller can append its own context with <<. The tests share only
 * constants such as kRotations, so they can run in any order.
 */
#include "math/gmath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

// glm serves only as an independent reference here; it shares our column-major storage,
// so element (r, c) is glm's m[c][r].
namespace {

using gmath::mat3;
using gmath::mat4;
using gmath::quat;
using gmath::vec3;

constexpr float kPi = 3.14159265358979f;
// Absolute for quaternions and for matrix elements up to 1 in size; MatrixNear scales it up for
// larger expected values.
constexpr float kTolerance = 1e-5f;

glm::vec3 ToGlm(const vec3& v) { return glm::vec3(v.x, v.y, v.z); }
// glm's constructor takes w first, while the braces of gmath::quat list x, y, z, w.
glm::quat ToGlm(const quat& q) { return glm::quat(q.w, q.x, q.y, q.z); }

// The loops write all nine elements, so it does not matter whether glm's default constructor
// initialises g.
glm::mat3 ToGlm(const mat3& m) {
  glm::mat3 g;
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) g[c][r] = m.at(r, c);
  return g;
}

glm::mat4 ToGlm(const mat4& m) {
  glm::mat4 g;
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) g[c][r] = m.at(r, c);
  return g;
}

// The arguments are columns, so a call reads as the transpose of the matrix on paper: the images
// of the x, y and z axes in turn. With c1 = (0, 0, -1), the -1 lands in row 2, column 1.
mat3 FromColumns(const vec3& c0, const vec3& c1, const vec3& c2) {
  mat3 m;
  const vec3 columns[3] = {c0, c1, c2};
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) m.at(r, c) = columns[c][r];
  return m;
}

// Deterministic, non-symmetric, well-conditioned matrices whose entries depend on the seed
// (a quadratic phase, because sines of evenly spaced angles would make the columns dependent).
float SampleEntry(int i, int seed, float scale) {
  // The steps between phases grow with i: for seed 0 the first three are 0.74, 2.22 and 4.44. The
  // seed shifts every phase by 1.3, and the sine keeps each entry within plus or minus scale.
  const float phase = 0.37f * static_cast<float>((i + 1) * (i + 2)) + 1.3f * static_cast<float>(seed);
  return std::sin(phase) * scale;
}

mat3 SampleMat3(int seed) {
  mat3 m;
  for (int i = 0; i < 9; ++i) m[i] = SampleEntry(i, seed, 3.0f);
  return m;
}

mat4 SampleMat4(int seed) {
  mat4 m;
  for (int i = 0; i < 16; ++i) m[i] = SampleEntry(i, seed, 2.0f);
  return m;
}

// N is given by the caller, the matrix types are deduced. The expected side is indexed [c][r] and
// the actual side through at(r, c), so a gmath matrix has to pass through ToGlm before it can
// serve as the expected one.
template <int N, typename M, typename G>
::testing::AssertionResult MatrixNear(const M& actual, const G& expected, float tolerance = kTolerance) {
  for (int c = 0; c < N; ++c) {
    for (int r = 0; r < N; ++r) {
      const float a = actual.at(r, c);
      const float e = expected[c][r];
      // The tolerance is absolute up to an expected size of 1 and relative above it: at 1e-5, an
      // expected 0.01 allows 1e-5 and an expected 50 allows 5e-4. Negating <= instead of writing >
      // makes a NaN fail, since every comparison with NaN is false.
      if (!(std::fabs(a - e) <= tolerance * std::fmax(1.0f, std::fabs(e)))) {
        return ::testing::AssertionFailure() << "element (" << r << ", " << c << ") is " << a << ", expected " << e;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult Mat3Near(const mat3& a, const glm::mat3& e, float tol = kTolerance) {
  return MatrixNear<3>(a, e, tol);
}
::testing::AssertionResult Mat4Near(const mat4& a, const glm::mat4& e, float tol = kTolerance) {
  return MatrixNear<4>(a, e, tol);
}
::testing::AssertionResult Mat3Near(const mat3& a, const mat3& e, float tol = kTolerance) {
  return MatrixNear<3>(a, ToGlm(e), tol);
}

::testing::AssertionResult QuatNear(const quat& a, const quat& e, float tolerance = kTolerance) {
  // Compares component by component, so q and -q count as different although they are the same
  // rotation. Callers that accept either sign also try Negated.
  const float actual[4] = {a.x, a.y, a.z, a.w};
  const float expected[4] = {e.x, e.y, e.z, e.w};
  for (int i = 0; i < 4; ++i) {
    // Negated for the same reason as in MatrixNear: a NaN component must fail.
    if (!(std::fabs(actual[i] - expected[i]) <= tolerance)) {
      return ::testing::AssertionFailure() << "quat (" << a.x << ", " << a.y << ", " << a.z << ", " << a.w
                                           << "), expected (" << e.x << ", " << e.y << ", " << e.z << ", " << e.w
                                           << ")";
    }
  }
  return ::testing::AssertionSuccess();
}

quat FromGlm(const glm::quat& q) { return quat{q.x, q.y, q.z, q.w}; }
quat Negated(const quat& q) { return quat{-q.x, -q.y, -q.z, -q.w}; }

// ---------------------------------------------------------------------------------------------
// Vectors and products

TEST(GMath, VectorOperationsMatchGlm) {
  const vec3 pairs[][2] = {{vec3(1, 2, 3), vec3(4, -5, 6)},
                           {vec3(-0.5f, 0.25f, 8), vec3(2, 2, -1)},
                           {vec3(0, 0, 0), vec3(3, -7, 0.125f)}};
  for (const auto& pair : pairs) {
    const glm::vec3 a = ToGlm(pair[0]), b = ToGlm(pair[1]);
    const vec3 sum = pair[0] + pair[1], difference = pair[0] - pair[1], scaled = -2.5f * pair[0];
    const vec3 cross = gmath::Cross(pair[0], pair[1]);
    for (int i = 0; i < 3; ++i) {
      EXPECT_FLOAT_EQ(sum[i], (a + b)[i]);
      EXPECT_FLOAT_EQ(difference[i], (a - b)[i]);
      EXPECT_FLOAT_EQ(scaled[i], (-2.5f * a)[i]);
      EXPECT_FLOAT_EQ(cross[i], glm::cross(a, b)[i]);
    }
    EXPECT_FLOAT_EQ(gmath::Dot(pair[0], pair[1]), glm::dot(a, b));
    EXPECT_FLOAT_EQ(gmath::LengthSquared(pair[0]), glm::dot(a, a));
  }
}

TEST(GMath, NormalizeGuardsShortVectors) {
  // A 3-4-5 triangle: the length is 5, giving 3/5 and 4/5.
  const vec3 unit = gmath::Normalize(vec3(3, 0, 4));
  EXPECT_FLOAT_EQ(unit.x, 0.6f);
  EXPECT_FLOAT_EQ(unit.z, 0.8f);

  // The last vector is exactly kLengthEpsilon long, so the zero result is required at the limit as
  // well as below it. The exact comparisons also rule out the NaN that dividing zero by zero would
  // give.
  for (const vec3& tiny : {vec3(0, 0, 0), vec3(1e-7f, 0, 0), vec3(0, gmath::kLengthEpsilon, 0)}) {
    const vec3 n = gmath::Normalize(tiny);
    EXPECT_EQ(n.x, 0.0f);
    EXPECT_EQ(n.y, 0.0f);
    EXPECT_EQ(n.z, 0.0f);
  }
}

TEST(GMath, MatrixProductsMatchGlm) {
  for (int seed = 0; seed < 4; ++seed) {
    // The factors come from different seeds and are not symmetric, so swapped factors or a
    // transposed operand would show up.
    const mat3 a3 = SampleMat3(seed), b3 = SampleMat3(seed + 10);
    EXPECT_TRUE(Mat3Near(a3 * b3, ToGlm(a3) * ToGlm(b3))) << "mat3 seed " << seed;

    const mat4 a4 = SampleMat4(seed), b4 = SampleMat4(seed + 10);
    EXPECT_TRUE(Mat4Near(a4 * b4, ToGlm(a4) * ToGlm(b4))) << "mat4 seed " << seed;
  }
}

TEST(GMath, RightFactorActsFirst) {
  const mat3 a = SampleMat3(1), b = SampleMat3(2);
  const vec3 v(0.5f, -2, 3);
  const vec3 viaProduct = (a * b) * v;
  const vec3 inTurn = a * (b * v);
  const glm::vec3 reference = ToGlm(a) * (ToGlm(b) * ToGlm(v));
  for (int i = 0; i < 3; ++i) {
    // The two groupings round differently, so they agree only within a tolerance.
    EXPECT_NEAR(viaProduct[i], inTurn[i], 1e-4f);
    EXPECT_NEAR(viaProduct[i], reference[i], 1e-4f);
  }

  // The translation of a mat4 lives in elements 12..14 and moves points (w = 1) only.
  mat4 translate;
  translate[12] = 5;
  translate[13] = -1;
  translate[14] = 2;
  // A default mat4 is the identity, so the point becomes (1 + 5, 1 - 1, 1 + 2) = (6, 0, 3). With w
  // = 0 the last column is multiplied away and the direction keeps its x of 1.
  const gmath::vec4 point = translate * gmath::vec4(1, 1, 1, 1);
  const gmath::vec4 direction = translate * gmath::vec4(1, 1, 1, 0);
  EXPECT_FLOAT_EQ(point.x, 6);
  EXPECT_FLOAT_EQ(point.y, 0);
  EXPECT_FLOAT_EQ(point.z, 3);
  EXPECT_FLOAT_EQ(direction.x, 1);
}

TEST(GMath, UpperLeft3x3TakesRotationPart) {
  const mat4 m = SampleMat4(3);
  // Tolerance 0 demands exact equality, because the elements are taken over and not computed.
  EXPECT_TRUE(Mat3Near(gmath::UpperLeft3x3(m), glm::mat3(ToGlm(m)), 0));
}

// ---------------------------------------------------------------------------------------------
// Inverse

TEST(GMath, InverseMatchesGlm) {
  // Besides two samples: a scale with a mirrored z (determinant 2 * 0.5 * -4 = -4) and a rotation
  // times a scale (determinant 6).
  const mat3 cases[] = {SampleMat3(0), SampleMat3(5),
                        FromColumns(vec3(2, 0, 0), vec3(0, 0.5f, 0), vec3(0, 0, -4)),
                        gmath::RotationFromAxisAngle(vec3(1, 2, 3), 0.8f) *
                            FromColumns(vec3(3, 0, 0), vec3(0, 1, 0), vec3(0, 0, 2))};
  for (const mat3& m : cases) {
    // Guards the inputs: near a zero determinant, rounding alone could exceed the tolerance below.
    // A new case has to pass this too.
    ASSERT_GT(std::fabs(glm::determinant(ToGlm(m))), 0.5f);
    const mat3 inverse = gmath::Inverse(m);
    EXPECT_TRUE(Mat3Near(inverse, glm::inverse(ToGlm(m)), 1e-4f));
    EXPECT_TRUE(Mat3Near(inverse * m, mat3{}, 1e-4f));
  }
}

TEST(GMath, InverseOfSingularMatrixIsNonFinite) {
  for (int zeroColumn = 0; zeroColumn < 3; ++zeroColumn) {
    mat3 m = SampleMat3(2);
    // Each term of a determinant takes one factor from every column, so a zero column makes it
    // exactly 0, with no rounding residue that would leave the inverse finite.
    for (int r = 0; r < 3; ++r) m.at(r, zeroColumn) = 0;
    const mat3 inverse = gmath::Inverse(m);
    // Dividing by a zero determinant gives infinity for a non-zero cofactor and NaN for a zero
    // one; isfinite is false for both.
    for (int i = 0; i < 9; ++i) EXPECT_FALSE(std::isfinite(inverse[i])) << "column " << zeroColumn << " index " << i;
  }
}

// ---------------------------------------------------------------------------------------------
// Rotations

struct AxisAngle {
  // Need not have unit length, but must not be zero: the quaternion test passes it to
  // glm::normalize.
  vec3 axis;
  // In radians; may be negative or larger than kPi.
  float angle;
};

// Covers no turn, negative angles, one beyond a half turn, and exact half turns, where w is almost
// 0 and cannot be the divisor when a quaternion is extracted. The turn of 2 * kPi / 3 about (1, 1,
// 1) gives (0.5, 0.5, 0.5, 0.5), a tie of all four components.
const AxisAngle kRotations[] = {
    {vec3(1, 0, 0), 0},           {vec3(1, 0, 0), kPi / 2},       {vec3(0, 1, 0), -kPi / 3},
    {vec3(0, 0, 5), 0.3f},        {vec3(1, 1, 1), 2 * kPi / 3},   {vec3(0.3f, -0.5f, 0.8f), 2.97f},
    {vec3(1, 2, 3), 3.5f},        {vec3(-2, 0, 1), -1.1f},        {vec3(1, 0, 0), kPi},
    {vec3(0, 1, 0), kPi},         {vec3(0, 0, 1), kPi},           {vec3(1, -1, 0), kPi},
};

TEST(GMath, RotationFromAxisAngleMatchesGlmRotate) {
  for (const AxisAngle& rotation : kRotations) {
    const mat3 m = gmath::RotationFromAxisAngle(rotation.axis, rotation.angle);
    // glm::rotate normalises the axis itself, so entries such as (0, 0, 5) require
    // RotationFromAxisAngle to do the same.
    const glm::mat4 reference = glm::rotate(glm::mat4(1.0f), rotation.angle, ToGlm(rotation.axis));
    EXPECT_TRUE(Mat3Near(m, glm::mat3(reference))) << "angle " << rotation.angle;
  }
}

TEST(GMath, RotationIsCounterClockwiseAboutAxisTowardViewer) {
  const vec3 turned = gmath::RotationFromAxisAngle(vec3(0, 0, 1), kPi / 2) * vec3(1, 0, 0);
  EXPECT_NEAR(turned.x, 0, kTolerance);
  EXPECT_NEAR(turned.y, 1, kTolerance);
  EXPECT_NEAR(turned.z, 0, kTolerance);
}

TEST(GMath, RotationAboutZeroAxisScalesIdentityByCosine) {
  const struct {
    float angle;
    float diagonal;
  } cases[] = {{0, 1}, {kPi, -1}};
  for (const auto& c : cases) {
    // Without an axis, the axis terms of the rotation formula vanish and only cos(angle) stays on
    // the diagonal. At kPi that is minus the identity, which is a point reflection and not a
    // rotation.
    const mat3 m = gmath::RotationFromAxisAngle(vec3(0, 0, 0), c.angle);
    for (int col = 0; col < 3; ++col) {
      for (int row = 0; row < 3; ++row) EXPECT_FLOAT_EQ(m.at(row, col), row == col ? c.diagonal : 0.0f);
    }
  }
}

TEST(GMath, QuatFromMatrixMatchesGlmAndRoundTrips) {
  for (const AxisAngle& rotation : kRotations) {
    const mat3 m = gmath::RotationFromAxisAngle(rotation.axis, rotation.angle);
    const quat q = gmath::QuatFromMatrix(m);

    // Negated is not tried here, so the sign must match glm's quat_cast as well.
    EXPECT_TRUE(QuatNear(q, FromGlm(glm::quat_cast(ToGlm(m))))) << "angle " << rotation.angle;
    const quat fromAxis = FromGlm(glm::angleAxis(rotation.angle, glm::normalize(ToGlm(rotation.axis))));
    // angleAxis takes its sign from the half angle and not from the largest component, so either
    // sign is accepted.
    EXPECT_TRUE(QuatNear(q, fromAxis) || QuatNear(q, Negated(fromAxis))) << "angle " << rotation.angle;
    EXPECT_TRUE(Mat3Near(gmath::MatrixFromQuat(q), m)) << "angle " << rotation.angle;
  }
}

// Exact matrices whose largest candidate is each of w, x, y, z in turn, and ties between them.
// The sign of the answer shows which branch ran: the chosen component comes out positive.
TEST(GMath, QuatFromMatrixChoosesLargestComponentWithTiesInOrder) {
  const float h = std::sqrt(0.5f);
  // The diagonal decides: the trace is 4w² - 1, and m00 - m11 - m22 is 4x² - 1. For "w ties x"
  // both are 1, and w must win, giving (-h, 0, 0, h); had x won, the signs would be reversed.
  const struct {
    const char* name;
    mat3 m;
    quat expected;
  } cases[] = {
      {"identity -> w", mat3{}, quat{0, 0, 0, 1}},
      {"half turn about x", FromColumns(vec3(1, 0, 0), vec3(0, -1, 0), vec3(0, 0, -1)), quat{1, 0, 0, 0}},
      {"half turn about y", FromColumns(vec3(-1, 0, 0), vec3(0, 1, 0), vec3(0, 0, -1)), quat{0, 1, 0, 0}},
      {"half turn about z", FromColumns(vec3(-1, 0, 0), vec3(0, -1, 0), vec3(0, 0, 1)), quat{0, 0, 1, 0}},
      {"w ties x", FromColumns(vec3(1, 0, 0), vec3(0, 0, -1), vec3(0, 1, 0)), quat{-h, 0, 0, h}},
      {"w ties z", FromColumns(vec3(0, -1, 0), vec3(1, 0, 0), vec3(0, 0, 1)), quat{0, 0, -h, h}},
      {"x ties y", FromColumns(vec3(0, -1, 0), vec3(-1, 0, 0), vec3(0, 0, -1)), quat{h, -h, 0, 0}},
      {"x ties z", FromColumns(vec3(0, 0, -1), vec3(0, -1, 0), vec3(-1, 0, 0)), quat{h, 0, -h, 0}},
      {"y ties z", FromColumns(vec3(-1, 0, 0), vec3(0, 0, -1), vec3(0, -1, 0)), quat{0, h, -h, 0}},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(QuatNear(gmath::QuatFromMatrix(c.m), c.expected)) << c.name;
    // Starts from the written-out quaternion and not from the result above, so errors in the two
    // conversions cannot cancel out.
    EXPECT_TRUE(Mat3Near(gmath::MatrixFromQuat(c.expected), c.m)) << c.name;
  }
}

TEST(GMath, MatrixFromQuatDoesNotNormalise) {
  const quat cases[] = {quat{1, 0, 0, 1}, quat{0.5f, -1, 2, 0.25f}, quat{0, 0, 0, 3}};
  // mat3_cast does not normalise either. The last case, (0, 0, 0, 3), still gives the identity,
  // because w enters only in products with x, y or z.
  for (const quat& q : cases) EXPECT_TRUE(Mat3Near(gmath::MatrixFromQuat(q), glm::mat3_cast(ToGlm(q))));

  // (1, 0, 0, 1) has length sqrt(2); a normalised version would be a 90-degree turn about x.
  const mat3 m = gmath::MatrixFromQuat(quat{1, 0, 0, 1});
  // Element (1, 1) is 1 - 2(x² + z²) = -1 and element (2, 1) is 2(yz + wx) = 2; after normalising
  // they would be 0 and 1.
  EXPECT_FLOAT_EQ(m.at(1, 1), -1);
  EXPECT_FLOAT_EQ(m.at(2, 1), 2);
}

// ---------------------------------------------------------------------------------------------
// Slerp

quat AxisAngleQuat(const vec3& axis, float angle) {
  // Built with glm, so the slerp inputs do not depend on gmath's own conversions. The axis may
  // have any length but zero.
  return FromGlm(glm::angleAxis(angle, glm::normalize(ToGlm(axis))));
}

TEST(GMath, SlerpMatchesGlm) {
  const struct {
    quat a, b;
  } cases[] = {
      {quat{}, AxisAngleQuat(vec3(0, 1, 0), kPi / 2)},
      {AxisAngleQuat(vec3(1, 0, 0), 0.4f), AxisAngleQuat(vec3(0, 0, 1), 1.9f)},
      {AxisAngleQuat(vec3(1, 2, 3), -0.7f), AxisAngleQuat(vec3(-1, 0.5f, 2), 2.2f)},
      // Negative dot: both take the shorter arc toward -b.
      {AxisAngleQuat(vec3(0, 1, 0), 0.2f), Negated(AxisAngleQuat(vec3(0, 1, 0), 1.4f))},
      {AxisAngleQuat(vec3(1, 1, 0), 0.5f), AxisAngleQuat(vec3(0, 1, 1), 5.5f)},
  };
  for (const auto& c : cases) {
    for (const float t : {0.0f, 0.25f, 0.5f, 0.8f, 1.0f}) {
      const quat expected = FromGlm(glm::slerp(ToGlm(c.a), ToGlm(c.b), t));
      EXPECT_TRUE(QuatNear(gmath::Slerp(c.a, c.b, t), expected)) << "t " << t;
    }
  }
}

TEST(GMath, SlerpOfQuatAndItsNegationStaysPut) {
  const quat q = AxisAngleQuat(vec3(1, -2, 0.5f), 1.2f);
  for (const float t : {0.0f, 0.3f, 0.5f, 1.0f}) {
    // The dot is -1, so the end has to be flipped to q first; blending q with -q directly would
    // cancel to zero at t = 0.5.
    const quat result = gmath::Slerp(q, Negated(q), t);
    EXPECT_FLOAT_EQ(result.x, q.x);
    EXPECT_FLOAT_EQ(result.y, q.y);
    EXPECT_FLOAT_EQ(result.z, q.z);
    EXPECT_FLOAT_EQ(result.w, q.w);
  }
}

TEST(GMath, SlerpWithNegativeDotFollowsShorterArc) {
  const quat a = AxisAngleQuat(vec3(0, 0, 1), 0.3f);
  const quat b = Negated(AxisAngleQuat(vec3(0, 0, 1), 1.5f));  // same rotation, opposite sign
  // Makes sure the inputs reach the flipped case: the dot is -cos((1.5 - 0.3) / 2), about -0.83.
  ASSERT_LT(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w, 0);

  EXPECT_TRUE(QuatNear(gmath::Slerp(a, b, 0), a));
  // At t = 1 the result is -b and not b: the same rotation, but with the sign that lies on a's
  // side.
  EXPECT_TRUE(QuatNear(gmath::Slerp(a, b, 1), Negated(b)));
  // Halfway along the short arc is the 0.9 radian turn, not a point on the long way round.
  EXPECT_TRUE(QuatNear(gmath::Slerp(a, b, 0.5f), AxisAngleQuat(vec3(0, 0, 1), 0.9f)));
}

// Close keys blend without acos or sin: the result stays within 1e-6 of the sine slerp on both
// sides of the switch, for negated and slightly unnormalised keys too.
TEST(GMath, SlerpOfCloseKeysStaysWithTheSineSlerp) {
  const vec3 axes[] = {vec3(0, 0, 1), vec3(1, 2, -3), vec3(-0.3f, 1, 0.2f)};
  for (const float angle : {1e-5f, 1e-3f, 0.02f, 0.1f, 0.3f, 0.55f, 0.65f, 1.2f}) {
    for (const vec3& axis : axes) {
      for (const float length : {1.0f, 1.0005f}) {
        const quat a = AxisAngleQuat(axis, 0.4f);
        // Cycling the components gives b another axis, (0, 0, 1) becoming (0, 1, 0). So angle is
        // how much further b turns than a, not the arc between them: near 0, that pair still has a
        // dot of about cos(0.2)² = 0.96.
        quat b = AxisAngleQuat(vec3(axis.y, axis.z, axis.x), 0.4f + angle);
        // Scaled after glm has normalised it, so only b departs from unit length.
        b = quat{b.x * length, b.y * length, b.z * length, b.w * length};
        for (const quat& end : {b, Negated(b)}) {
          for (const float t : {0.0f, 0.2f, 0.5f, 0.7f, 1.0f}) {
            // The reference is gmath's own sine version here, not glm, so this shows that the two
            // agree with each other.
            const quat expected = gmath::SlerpBySines(a, end, t);
            const quat result = gmath::Slerp(a, end, t);
            SCOPED_TRACE(testing::Message() << "angle " << angle << " length " << length << " t " << t);
            EXPECT_NEAR(result.x, expected.x, 1e-6f);
            EXPECT_NEAR(result.y, expected.y, 1e-6f);
            EXPECT_NEAR(result.z, expected.z, 1e-6f);
            EXPECT_NEAR(result.w, expected.w, 1e-6f);
          }
        }
      }
    }
  }
}

TEST(GMath, SlerpOfNearlyEqualQuatsLerpsWithoutNormalising) {
  const quat a{0, 0, 0, 1};
  const quat b{0, 0, 2e-4f, 1};  // dot 1, just past the threshold, and not unit length
  // With a dot of 1 the angle is 0, and the sine formula would divide zero by zero. The plain
  // blend gives z = 2e-4 / 2 and w = 1.
  const quat half = gmath::Slerp(a, b, 0.5f);
  EXPECT_FLOAT_EQ(half.z, 1e-4f);
  EXPECT_FLOAT_EQ(half.w, 1);
}

// ---------------------------------------------------------------------------------------------
// View and projection

TEST(GMath, OrthoMatchesGlm) {
  // The first case has bottom below top in value order reversed (600 to 0), so y grows downwards;
  // the last has near greater than far, which reverses depth.
  const struct {
    float l, r, b, t, n, f;
  } cases[] = {{0, 800, 600, 0, -1, 1}, {-2, 2, -1.5f, 1.5f, 0.1f, 100}, {10, 30, -5, 25, 5, -5}};
  for (const auto& c : cases) {
    EXPECT_TRUE(Mat4Near(gmath::Ortho(c.l, c.r, c.b, c.t, c.n, c.f), glm::ortho(c.l, c.r, c.b, c.t, c.n, c.f)));
  }

  // Depth runs from -1 at the near plane to 1 at the far plane (the camera looks down -z).
  const mat4 m = gmath::Ortho(-1, 1, -1, 1, 2, 10);
  // With near 2 and far 10, depth is -z / 4 - 1.5: 0.5 - 1.5 = -1 at z = -2, and 2.5 - 1.5 = 1 at
  // z = -10.
  EXPECT_FLOAT_EQ((m * gmath::vec4(0, 0, -2, 1)).z, -1);
  EXPECT_FLOAT_EQ((m * gmath::vec4(0, 0, -10, 1)).z, 1);
}

TEST(GMath, LookAtMatchesGlm) {
  const struct {
    vec3 eye, centre, up;
  } cases[] = {
      {vec3(0, 0, 5), vec3(0, 0, 0), vec3(0, 1, 0)},
      {vec3(3, 4, -2), vec3(-1, 0.5f, 6), vec3(0, 1, 0)},
      {vec3(1, 10, 1), vec3(0, 0, 0), vec3(0, 0, 1)},
      // An up vector that is neither unit length nor perpendicular: u keeps the length of s x f.
      {vec3(-4, 2, 3), vec3(2, 1, -1), vec3(0.3f, 2, 0.1f)},
  };
  for (const auto& c : cases) {
    const glm::mat4 reference = glm::lookAt(ToGlm(c.eye), ToGlm(c.centre), ToGlm(c.up));
    EXPECT_TRUE(Mat4Near(gmath::LookAt(c.eye, c.centre, c.up), reference, 1e-4f));
  }
}

TEST(GMath, LookAtWithEyeAtCentreIsZeroButCorner) {
  const mat4 m = gmath::LookAt(vec3(1, 2, 3), vec3(1, 2, 3), vec3(0, 1, 0));
  // The view direction has no length, so the axes built from it and their dot products with the
  // eye are all zero. A NaN would fail here, while a negative zero passes.
  for (int i = 0; i < 15; ++i) EXPECT_EQ(m[i], 0.0f) << "index " << i;
  EXPECT_EQ(m[15], 1.0f);
}

TEST(GMath, BasisFromDirectionColumns) {
  // d is the normalised direction and u = d x s: for (0, 5, 0), (0, 1, 0) x (1, 0, 0) = (0, 0,
  // -1). A zero direction gives the zero matrix and not the identity, so a caller gets no usable
  // basis from it.
  const struct {
    vec3 direction;
    vec3 d, s, u;
  } cases[] = {
      {vec3(0, 5, 0), vec3(0, 1, 0), vec3(1, 0, 0), vec3(0, 0, -1)},
      {vec3(0, -2, 0), vec3(0, -1, 0), vec3(-1, 0, 0), vec3(0, 0, -1)},
      {vec3(4, 0, 0), vec3(1, 0, 0), vec3(0, 0, 1), vec3(0, -1, 0)},
      {vec3(0, 0, -3), vec3(0, 0, -1), vec3(1, 0, 0), vec3(0, -1, 0)},
      {vec3(0, 0, 0), vec3(0, 0, 0), vec3(0, 0, 0), vec3(0, 0, 0)},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(Mat3Near(gmath::BasisFromDirection(c.direction), FromColumns(c.d, c.s, c.u)))
        << "direction (" << c.direction.x << ", " << c.direction.y << ", " << c.direction.z << ")";
  }
}

TEST(GMath, BasisFromDirectionIsOrthonormalRightHanded) {
  for (const vec3& direction : {vec3(1, 2, 3), vec3(-0.2f, 0.9f, 0.1f), vec3(5, -1, -7)}) {
    const mat3 basis = gmath::BasisFromDirection(direction);
    const glm::mat3 g = ToGlm(basis);
    // The identity stands on the actual side because MatrixNear reads that one through at(), which
    // the glm product lacks.
    EXPECT_TRUE(MatrixNear<3>(mat3{}, glm::transpose(g) * g, 1e-5f));
    // A mirrored basis would pass the check above too; only the determinant of +1 tells it from a
    // rotation.
    EXPECT_NEAR(glm::determinant(g), 1.0f, 1e-5f);
    const vec3 d = gmath::Normalize(direction);
    for (int r = 0; r < 3; ++r) EXPECT_NEAR(basis.at(r, 0), d[r], kTolerance);
  }
}

}  // namespace
