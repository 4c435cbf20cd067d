#include "physics/ContactSolver.h"

#include <xmmintrin.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "physics/Body.h"
#include "physics/Contact.h"

namespace Framework {

using gmath::Dot;
using gmath::vec3;

namespace {

// A 3 x 3 matrix as its three columns, each in four floats with a zero fourth.
struct PackedMatrix {
  __m128 columns[3];
};

inline __m128 LoadVector(const vec3& v) { return _mm_setr_ps(v.x, v.y, v.z, 0.0f); }

PackedMatrix PackMatrix(const gmath::mat3& m) {
  return PackedMatrix{{_mm_setr_ps(m.m[0], m.m[1], m.m[2], 0.0f), _mm_setr_ps(m.m[3], m.m[4], m.m[5], 0.0f),
                       _mm_setr_ps(m.m[6], m.m[7], m.m[8], 0.0f)}};
}

inline __m128 Multiply(const PackedMatrix& m, __m128 v) {
  const __m128 x = _mm_shuffle_ps(v, v, _MM_SHUFFLE(0, 0, 0, 0));
  const __m128 y = _mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 1, 1, 1));
  const __m128 z = _mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 2, 2, 2));
  return _mm_add_ps(_mm_add_ps(_mm_mul_ps(m.columns[0], x), _mm_mul_ps(m.columns[1], y)),
                    _mm_mul_ps(m.columns[2], z));
}

// a x b from a * b.yzx - a.yzx * b, turned back by one lane; a zero fourth stays zero.
inline __m128 PackedCross(__m128 a, __m128 b) {
  const __m128 aYZX = _mm_shuffle_ps(a, a, _MM_SHUFFLE(3, 0, 2, 1));
  const __m128 bYZX = _mm_shuffle_ps(b, b, _MM_SHUFFLE(3, 0, 2, 1));
  const __m128 c = _mm_sub_ps(_mm_mul_ps(a, bYZX), _mm_mul_ps(aYZX, b));
  return _mm_shuffle_ps(c, c, _MM_SHUFFLE(3, 0, 2, 1));
}

inline float PackedDot(__m128 a, __m128 b) {
  __m128 products = _mm_mul_ps(a, b);
  products = _mm_add_ps(products, _mm_movehl_ps(products, products));
  products = _mm_add_ss(products, _mm_shuffle_ps(products, products, _MM_SHUFFLE(1, 1, 1, 1)));
  return _mm_cvtss_f32(products);
}

// What a contact's rows share: both inverse inertias packed once, the summed inverse masses.
struct RowBodies {
  PackedMatrix invInertiaA;
  PackedMatrix invInertiaB;
  float invMassSum;
};

void PrepareRow(ContactConstraintRow& row, const RowBodies& bodies, __m128 armA, __m128 armB, __m128 direction) {
  const __m128 crossA = PackedCross(armA, direction);
  const __m128 crossB = PackedCross(armB, direction);
  const __m128 turnA = Multiply(bodies.invInertiaA, crossA);
  const __m128 turnB = Multiply(bodies.invInertiaB, crossB);
  _mm_store_ps(&row.direction.x, direction);
  _mm_store_ps(&row.crossA.x, crossA);
  _mm_store_ps(&row.crossB.x, crossB);
  _mm_store_ps(&row.turnA.x, turnA);
  _mm_store_ps(&row.turnB.x, turnB);
  const float k = bodies.invMassSum + PackedDot(crossA, turnA) + PackedDot(crossB, turnB);
  row.mass = k > 0.0f ? 1.0f / k : 0.0f;
}

// Overlaps deeper than the slop are pushed out by the Baumgarte share. A kept point that is
// still apart lets the gap close within this step and no further.
inline float PointBias(float separation, float invDt) {
  if (separation > 0.0f) return -separation * invDt;
  return -kBaumgarte * invDt * std::min(0.0f, separation + kLinearSlop);
}

// The speed of B's point relative to A's point along the row's direction.
inline float RowSpeed(const ContactConstraintRow& row, const IslandVelocity& a, const IslandVelocity& b) {
  return Dot(b.linear - a.linear, row.direction) + Dot(b.angular, row.crossB) - Dot(a.angular, row.crossA);
}

// A body's velocity in two SSE registers (fourth floats zero) while the iterations run.
struct PackedVelocity {
  __m128 linear;
  __m128 angular;
};

inline __m128 LoadPadded(const vec3& v) { return _mm_load_ps(&v.x); }

static_assert(offsetof(IslandVelocity, angular) == 16, "island velocities are two padded vectors");

inline PackedVelocity Pack(const IslandVelocity& velocity) {
  return PackedVelocity{LoadPadded(velocity.linear), LoadPadded(velocity.angular)};
}

// Every lane 3 the iterations produce is zero, so the padding stays zero.
inline void Store(const PackedVelocity& packed, IslandVelocity& velocity) {
  _mm_store_ps(&velocity.linear.x, packed.linear);
  _mm_store_ps(&velocity.angular.x, packed.angular);
}

// Lane-wise terms of one row's speed: summed over x, y and z they give RowSpeed.
inline __m128 RowSpeedTerms(const ContactConstraintRow& row, __m128 relativeLinear, const PackedVelocity& a,
                            const PackedVelocity& b) {
  static_assert(offsetof(ContactConstraintRow, crossA) == 16 && offsetof(ContactConstraintRow, crossB) == 32 &&
                    offsetof(ContactConstraintRow, turnA) == 48 && offsetof(ContactConstraintRow, turnB) == 64,
                "row vectors start 16 bytes apart");
  const __m128 linear = _mm_mul_ps(relativeLinear, LoadPadded(row.direction));
  const __m128 angularB = _mm_mul_ps(b.angular, LoadPadded(row.crossB));
  const __m128 angularA = _mm_mul_ps(a.angular, LoadPadded(row.crossA));
  return _mm_sub_ps(_mm_add_ps(linear, angularB), angularA);
}

// The speeds of a point's three rows in lanes 0 (normal), 1 and 2 (tangents).
// With a fixed A (see FixedBody) B's linear velocity minus A's +0 is B's own, bit for bit.
template <bool kFixedA>
inline __m128 PointSpeeds(const ContactConstraintPoint& point, const PackedVelocity& a, const PackedVelocity& b) {
  const __m128 relativeLinear = kFixedA ? b.linear : _mm_sub_ps(b.linear, a.linear);
  __m128 normal = RowSpeedTerms(point.normal, relativeLinear, a, b);
  __m128 tangent1 = RowSpeedTerms(point.tangent1, relativeLinear, a, b);
  __m128 tangent2 = RowSpeedTerms(point.tangent2, relativeLinear, a, b);
  __m128 zero = _mm_setzero_ps();
  _MM_TRANSPOSE4_PS(normal, tangent1, tangent2, zero);
  return _mm_add_ps(_mm_add_ps(normal, tangent1), tangent2);
}

inline float Lane(__m128 v, int lane) {
  alignas(16) float lanes[4];
  _mm_store_ps(lanes, v);
  return lanes[lane];
}

// Pushes body A by minus and body B by plus the three rows' impulses at the point.
// A fixed A is left as it is: an update by its zero inverse mass and inertia keeps its +0s.
template <bool kFixedA = false>
inline void ApplyPoint(const ContactConstraintPoint& point, float normalImpulse, float tangentImpulse1,
                       float tangentImpulse2, __m128 invMassA, __m128 invMassB, PackedVelocity& a, PackedVelocity& b) {
  const __m128 n = _mm_set1_ps(normalImpulse);
  const __m128 t1 = _mm_set1_ps(tangentImpulse1);
  const __m128 t2 = _mm_set1_ps(tangentImpulse2);
  const auto combine = [&](__m128 normal, __m128 tangent1, __m128 tangent2) {
    return _mm_add_ps(_mm_add_ps(_mm_mul_ps(n, normal), _mm_mul_ps(t1, tangent1)), _mm_mul_ps(t2, tangent2));
  };
  const __m128 linear = combine(LoadPadded(point.normal.direction), LoadPadded(point.tangent1.direction),
                                LoadPadded(point.tangent2.direction));
  b.linear = _mm_add_ps(b.linear, _mm_mul_ps(invMassB, linear));
  if (!kFixedA) {
    a.linear = _mm_sub_ps(a.linear, _mm_mul_ps(invMassA, linear));
    a.angular = _mm_sub_ps(a.angular, combine(LoadPadded(point.normal.turnA), LoadPadded(point.tangent1.turnA),
                                              LoadPadded(point.tangent2.turnA)));
  }
  b.angular = _mm_add_ps(b.angular, combine(LoadPadded(point.normal.turnB), LoadPadded(point.tangent1.turnB),
                                            LoadPadded(point.tangent2.turnB)));
}

// The normal first, then both friction directions bounded by the normal impulse just found.
// Each row sees the speed left by the rows before it: the point's speeds are read once and
// moved on by the couplings, and the three impulses are applied together at the end.
template <bool kFixedA>
inline void SolvePoint(ContactConstraintPoint& point, float friction, __m128 invMassA, __m128 invMassB,
                       PackedVelocity& a, PackedVelocity& b) {
  const __m128 speeds = PointSpeeds<kFixedA>(point, a, b);
  ContactConstraintRow& normal = point.normal;
  const float normalImpulse = std::max(0.0f, normal.impulse + normal.mass * (point.bias - Lane(speeds, 0)));
  const float normalChange = normalImpulse - normal.impulse;
  normal.impulse = normalImpulse;

  const float limit = friction * normalImpulse;
  ContactConstraintRow& tangent1 = point.tangent1;
  const float speed1 = Lane(speeds, 1) + point.normalToTangent1 * normalChange;
  const float impulse1 = std::clamp(tangent1.impulse - tangent1.mass * speed1, -limit, limit);
  const float change1 = impulse1 - tangent1.impulse;
  tangent1.impulse = impulse1;

  ContactConstraintRow& tangent2 = point.tangent2;
  const float speed2 =
      Lane(speeds, 2) + point.normalToTangent2 * normalChange + point.tangent1ToTangent2 * change1;
  const float impulse2 = std::clamp(tangent2.impulse - tangent2.mass * speed2, -limit, limit);
  const float change2 = impulse2 - tangent2.impulse;
  tangent2.impulse = impulse2;

  ApplyPoint<kFixedA>(point, normalChange, change1, change2, invMassA, invMassB, a, b);
}

// The order a pass visits a contact's points. A manifold's points go round the clipped face,
// and the point visited first in a pass takes the larger share of its impulse; always starting
// on the same side left a torque of the same sign at every contact, which made tall walls lean
// out of their plane and fall. So the points are taken from opposite sides in turn (0, 2, 1, 3
// for a quad), and every other pass takes the mirror image, point n - 1 - k for point k, which
// goes round the face the other way (3, 1, 2, 0).
struct PointVisitOrders {
  uint8_t forward[kMaxManifoldPoints + 1][kMaxManifoldPoints] = {};
  uint8_t backward[kMaxManifoldPoints + 1][kMaxManifoldPoints] = {};

  constexpr PointVisitOrders() {
    for (int count = 1; count <= kMaxManifoldPoints; ++count) {
      const int half = (count + 1) / 2;
      for (int j = 0; j < count; ++j) {
        const int point = (j % 2 == 0) ? j / 2 : half + j / 2;
        forward[count][j] = uint8_t(point);
        backward[count][j] = uint8_t(count - 1 - point);
      }
    }
  }
};
constexpr PointVisitOrders kPointVisitOrders;

// J_r M^-1 J_s^T for two rows of one point.
float Coupling(const ContactConstraintRow& r, const ContactConstraintRow& s, float invMassSum) {
  return invMassSum * PackedDot(LoadPadded(r.direction), LoadPadded(s.direction)) +
         PackedDot(LoadPadded(r.crossA), LoadPadded(s.turnA)) + PackedDot(LoadPadded(r.crossB), LoadPadded(s.turnB));
}

// A body no impulse moves: no inverse mass or inertia and a velocity of +0 throughout, which
// every update by a finite impulse leaves as it is (+0 - +-0 is +0). A floor, mostly; skipping
// its updates takes a subtraction off the chain of dependent impulses.
bool FixedBody(float invMass, const gmath::mat3& invInertia, const IslandVelocity& velocity) {
  if (invMass != 0.0f) return false;
  for (float element : invInertia.m)
    if (element != 0.0f) return false;
  const vec3 zero;
  return std::memcmp(&velocity.linear, &zero, sizeof zero) == 0 && std::memcmp(&velocity.angular, &zero, sizeof zero) == 0;
}

template <bool kFixedA>
void SolveContactPoints(const ContactConstraint& constraint, ContactConstraintPoint* points,
                        const uint8_t* visitOrder, PackedVelocity& a, PackedVelocity& b) {
  const __m128 invMassA = _mm_set1_ps(constraint.invMassA);
  const __m128 invMassB = _mm_set1_ps(constraint.invMassB);
  for (uint32_t j = 0; j < constraint.pointCount; ++j)
    SolvePoint<kFixedA>(points[visitOrder[j]], constraint.friction, invMassA, invMassB, a, b);
}

}  // namespace

void ContactSolver::Initialize(std::span<Contact* const> contacts, std::span<IslandPosition> positions,
                               std::span<IslandVelocity> velocities, float dt) {
  mContacts = contacts;
  mPositions = positions;
  mVelocities = velocities;
  mInvDt = dt > 0.0f ? 1.0f / dt : 0.0f;
  mCount = contacts.size();
  if (mConstraints.size() < mCount) mConstraints.resize(mCount);

  uint32_t firstPoint = 0;
  for (size_t i = 0; i < mCount; ++i) {
    const Contact& contact = *contacts[i];
    const Manifold& manifold = contact.manifold;
    const size_t pointsNeeded = size_t(firstPoint) + manifold.pointCount;
    if (mPoints.size() < pointsNeeded) {
      mPoints.resize(std::max(pointsNeeded, 2 * mPoints.size()));
      mAnchors.resize(mPoints.size());
    }
    ContactConstraint& constraint = mConstraints[i];
    constraint.normal = manifold.normal;
    constraint.friction = contact.friction;
    constraint.restitution = contact.restitution;
    constraint.firstPoint = firstPoint;
    constraint.pointCount = manifold.pointCount;
    constraint.invMassA = contact.bodyA->mInvMass;
    constraint.invMassB = contact.bodyB->mInvMass;
    constraint.invInertiaA = contact.bodyA->mWorldInvInertia;
    constraint.invInertiaB = contact.bodyB->mWorldInvInertia;
    constraint.indexA = contact.bodyA->mIslandIndex;
    constraint.indexB = contact.bodyB->mIslandIndex;
    constraint.fixedA = FixedBody(constraint.invMassA, constraint.invInertiaA, velocities[constraint.indexA]);
    for (uint32_t j = 0; j < manifold.pointCount; ++j) {
      const ContactPoint& source = manifold.points[j];
      ContactConstraintPoint& point = mPoints[firstPoint + j];
      point.normal.impulse = source.normalImpulse;
      point.tangent1.impulse = source.tangentImpulse1;
      point.tangent2.impulse = source.tangentImpulse2;
      point.tangent1.direction = source.tangent1;
      point.tangent2.direction = source.tangent2;
      mAnchors[firstPoint + j] = PointAnchor{source.position, manifold.separations[j]};
    }
    firstPoint += manifold.pointCount;
  }
}

void ContactSolver::PreSolve() {
  for (size_t i = 0; i < mCount; ++i) {
    const ContactConstraint& constraint = mConstraints[i];
    const __m128 centreA = LoadVector(mPositions[constraint.indexA].centre);
    const __m128 centreB = LoadVector(mPositions[constraint.indexB].centre);
    const IslandVelocity& a = mVelocities[constraint.indexA];
    const IslandVelocity& b = mVelocities[constraint.indexB];
    const RowBodies bodies{PackMatrix(constraint.invInertiaA), PackMatrix(constraint.invInertiaB),
                           constraint.invMassA + constraint.invMassB};
    const __m128 normal = LoadVector(constraint.normal);
    for (uint32_t j = 0; j < constraint.pointCount; ++j) {
      ContactConstraintPoint& point = mPoints[constraint.firstPoint + j];
      const PointAnchor& anchor = mAnchors[constraint.firstPoint + j];
      const __m128 position = LoadVector(anchor.position);
      const __m128 armA = _mm_sub_ps(position, centreA);
      const __m128 armB = _mm_sub_ps(position, centreB);
      PrepareRow(point.normal, bodies, armA, armB, normal);
      PrepareRow(point.tangent1, bodies, armA, armB, LoadVector(point.tangent1.direction));
      PrepareRow(point.tangent2, bodies, armA, armB, LoadVector(point.tangent2.direction));
      point.normalToTangent1 = Coupling(point.normal, point.tangent1, bodies.invMassSum);
      point.normalToTangent2 = Coupling(point.normal, point.tangent2, bodies.invMassSum);
      point.tangent1ToTangent2 = Coupling(point.tangent1, point.tangent2, bodies.invMassSum);
      point.bias = PointBias(anchor.separation, mInvDt);
      const float approach = RowSpeed(point.normal, a, b);
      if (approach < -kRestitutionThreshold) point.bias -= constraint.restitution * approach;
    }
  }
}

void ContactSolver::WarmStart() {
  for (size_t i = 0; i < mCount; ++i) {
    const ContactConstraint& constraint = mConstraints[i];
    PackedVelocity a = Pack(mVelocities[constraint.indexA]);
    PackedVelocity b = Pack(mVelocities[constraint.indexB]);
    const __m128 invMassA = _mm_set1_ps(constraint.invMassA);
    const __m128 invMassB = _mm_set1_ps(constraint.invMassB);
    for (uint32_t j = 0; j < constraint.pointCount; ++j) {
      const ContactConstraintPoint& point = mPoints[constraint.firstPoint + j];
      ApplyPoint(point, point.normal.impulse, point.tangent1.impulse, point.tangent2.impulse, invMassA, invMassB, a,
                 b);
    }
    Store(a, mVelocities[constraint.indexA]);
    Store(b, mVelocities[constraint.indexB]);
  }
}

void ContactSolver::SolveVelocities(uint32_t iteration) {
  const auto& visitOrders = (iteration % 2 == 0) ? kPointVisitOrders.forward : kPointVisitOrders.backward;
  for (size_t i = 0; i < mCount; ++i) {
    const ContactConstraint& constraint = mConstraints[i];
    // The two bodies of a contact are always different, so their velocities can be worked on
    // in locals and stored once per contact.
    PackedVelocity a = Pack(mVelocities[constraint.indexA]);
    PackedVelocity b = Pack(mVelocities[constraint.indexB]);
    ContactConstraintPoint* points = mPoints.data() + constraint.firstPoint;
    const uint8_t* visitOrder = visitOrders[constraint.pointCount];
    if (constraint.fixedA) {
      SolveContactPoints<true>(constraint, points, visitOrder, a, b);
    } else {
      SolveContactPoints<false>(constraint, points, visitOrder, a, b);
      Store(a, mVelocities[constraint.indexA]);
    }
    Store(b, mVelocities[constraint.indexB]);
  }
}

void ContactSolver::StoreImpulses() {
  for (size_t i = 0; i < mCount; ++i) {
    const ContactConstraint& constraint = mConstraints[i];
    Manifold& manifold = mContacts[i]->manifold;
    for (uint32_t j = 0; j < constraint.pointCount; ++j) {
      const ContactConstraintPoint& point = mPoints[constraint.firstPoint + j];
      manifold.points[j].normalImpulse = point.normal.impulse;
      manifold.points[j].tangentImpulse1 = point.tangent1.impulse;
      manifold.points[j].tangentImpulse2 = point.tangent2.impulse;
    }
  }
}

}  // namespace Framework
