#include "physics/ContactSolver.h"

#include <xmmintrin.h>

#include <algorithm>
#include <cstddef>

#include "physics/Body.h"
#include "physics/Contact.h"

namespace Framework {

using gmath::Cross;
using gmath::Dot;
using gmath::vec3;

namespace {

void PrepareRow(ContactConstraintRow& row, const ContactConstraint& constraint, const vec3& armA, const vec3& armB,
                const vec3& direction) {
  row.direction = direction;
  row.crossA = Cross(armA, direction);
  row.crossB = Cross(armB, direction);
  row.turnA = constraint.invInertiaA * row.crossA;
  row.turnB = constraint.invInertiaB * row.crossB;
  const float k = constraint.invMassA + constraint.invMassB + Dot(row.crossA, row.turnA) + Dot(row.crossB, row.turnB);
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
inline __m128 LoadVec3(const vec3& v) { return _mm_setr_ps(v.x, v.y, v.z, 0.0f); }

inline PackedVelocity Pack(const IslandVelocity& velocity) {
  return PackedVelocity{LoadVec3(velocity.linear), LoadVec3(velocity.angular)};
}

inline vec3 Unpack(__m128 v) {
  alignas(16) float lanes[4];
  _mm_store_ps(lanes, v);
  return vec3(lanes[0], lanes[1], lanes[2]);
}

inline IslandVelocity Unpack(const PackedVelocity& velocity) {
  return IslandVelocity{Unpack(velocity.linear), Unpack(velocity.angular)};
}

// RowSpeed on packed velocities. The three dot products are summed x + y + z lane-wise after a
// transpose, then combined as RowSpeed does, so both give the same float.
inline float PackedRowSpeed(const ContactConstraintRow& row, const PackedVelocity& a, const PackedVelocity& b) {
  static_assert(offsetof(ContactConstraintRow, crossA) == 16 && offsetof(ContactConstraintRow, crossB) == 32 &&
                    offsetof(ContactConstraintRow, turnA) == 48 && offsetof(ContactConstraintRow, turnB) == 64,
                "row vectors start 16 bytes apart");
  const __m128 linear = _mm_mul_ps(_mm_sub_ps(b.linear, a.linear), LoadPadded(row.direction));
  const __m128 angularB = _mm_mul_ps(b.angular, LoadPadded(row.crossB));
  const __m128 angularA = _mm_mul_ps(a.angular, LoadPadded(row.crossA));
  const __m128 zero = _mm_setzero_ps();
  const __m128 low01 = _mm_unpacklo_ps(linear, angularB);   // l.x b.x l.y b.y
  const __m128 high01 = _mm_unpackhi_ps(linear, angularB);  // l.z b.z . .
  const __m128 low2 = _mm_unpacklo_ps(angularA, zero);      // a.x 0 a.y 0
  const __m128 high2 = _mm_unpackhi_ps(angularA, zero);     // a.z 0 . .
  const __m128 xs = _mm_movelh_ps(low01, low2);
  const __m128 ys = _mm_movehl_ps(low2, low01);
  const __m128 zs = _mm_movelh_ps(high01, high2);
  const __m128 dots = _mm_add_ps(_mm_add_ps(xs, ys), zs);
  const float linearDot = _mm_cvtss_f32(dots);
  const float angularBDot = _mm_cvtss_f32(_mm_shuffle_ps(dots, dots, _MM_SHUFFLE(1, 1, 1, 1)));
  const float angularADot = _mm_cvtss_f32(_mm_movehl_ps(dots, dots));
  return linearDot + angularBDot - angularADot;
}

// Pushes body A by -lambda * direction and body B by +lambda * direction at the point.
inline void ApplyRow(const ContactConstraintRow& row, float lambda, float invMassA, float invMassB, PackedVelocity& a,
                     PackedVelocity& b) {
  const __m128 direction = LoadPadded(row.direction);
  const __m128 scale = _mm_set1_ps(lambda);
  a.linear = _mm_sub_ps(a.linear, _mm_mul_ps(_mm_set1_ps(invMassA * lambda), direction));
  a.angular = _mm_sub_ps(a.angular, _mm_mul_ps(scale, LoadPadded(row.turnA)));
  b.linear = _mm_add_ps(b.linear, _mm_mul_ps(_mm_set1_ps(invMassB * lambda), direction));
  b.angular = _mm_add_ps(b.angular, _mm_mul_ps(scale, LoadPadded(row.turnB)));
}

inline void SolveFrictionRow(ContactConstraintRow& row, float limit, const ContactConstraint& constraint,
                             PackedVelocity& a, PackedVelocity& b) {
  const float impulse = std::clamp(row.impulse - row.mass * PackedRowSpeed(row, a, b), -limit, limit);
  ApplyRow(row, impulse - row.impulse, constraint.invMassA, constraint.invMassB, a, b);
  row.impulse = impulse;
}

// The normal first, then both friction directions bounded by the normal impulse just found.
inline void SolvePoint(ContactConstraintPoint& point, const ContactConstraint& constraint, PackedVelocity& a,
                       PackedVelocity& b) {
  ContactConstraintRow& normal = point.normal;
  const float normalImpulse =
      std::max(0.0f, normal.impulse + normal.mass * (point.bias - PackedRowSpeed(normal, a, b)));
  ApplyRow(normal, normalImpulse - normal.impulse, constraint.invMassA, constraint.invMassB, a, b);
  normal.impulse = normalImpulse;

  const float limit = constraint.friction * normalImpulse;
  SolveFrictionRow(point.tangent1, limit, constraint, a, b);
  SolveFrictionRow(point.tangent2, limit, constraint, a, b);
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

  size_t pointTotal = 0;
  for (const Contact* contact : contacts) pointTotal += contact->manifold.pointCount;
  if (mPoints.size() < pointTotal) mPoints.resize(pointTotal);

  uint32_t firstPoint = 0;
  for (size_t i = 0; i < mCount; ++i) {
    const Contact& contact = *contacts[i];
    const Manifold& manifold = contact.manifold;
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
    for (uint32_t j = 0; j < manifold.pointCount; ++j) {
      const ContactPoint& source = manifold.points[j];
      ContactConstraintPoint& point = mPoints[firstPoint + j];
      point.normal.impulse = source.normalImpulse;
      point.tangent1.impulse = source.tangentImpulse1;
      point.tangent2.impulse = source.tangentImpulse2;
      point.tangent1.direction = source.tangent1;
      point.tangent2.direction = source.tangent2;
    }
    firstPoint += manifold.pointCount;
  }
}

void ContactSolver::PreSolve() {
  for (size_t i = 0; i < mCount; ++i) {
    const ContactConstraint& constraint = mConstraints[i];
    const Manifold& manifold = mContacts[i]->manifold;
    const vec3 centreA = mPositions[constraint.indexA].centre;
    const vec3 centreB = mPositions[constraint.indexB].centre;
    const IslandVelocity& a = mVelocities[constraint.indexA];
    const IslandVelocity& b = mVelocities[constraint.indexB];
    for (uint32_t j = 0; j < constraint.pointCount; ++j) {
      ContactConstraintPoint& point = mPoints[constraint.firstPoint + j];
      const vec3 position = manifold.points[j].position;
      point.armA = position - centreA;
      point.armB = position - centreB;
      PrepareRow(point.normal, constraint, point.armA, point.armB, constraint.normal);
      PrepareRow(point.tangent1, constraint, point.armA, point.armB, point.tangent1.direction);
      PrepareRow(point.tangent2, constraint, point.armA, point.armB, point.tangent2.direction);
      point.bias = PointBias(manifold.separations[j], mInvDt);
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
    for (uint32_t j = 0; j < constraint.pointCount; ++j) {
      const ContactConstraintPoint& point = mPoints[constraint.firstPoint + j];
      for (const ContactConstraintRow* row : {&point.normal, &point.tangent1, &point.tangent2})
        ApplyRow(*row, row->impulse, constraint.invMassA, constraint.invMassB, a, b);
    }
    mVelocities[constraint.indexA] = Unpack(a);
    mVelocities[constraint.indexB] = Unpack(b);
  }
}

void ContactSolver::SolveVelocities() {
  for (size_t i = 0; i < mCount; ++i) {
    const ContactConstraint& constraint = mConstraints[i];
    // The two bodies of a contact are always different, so their velocities can be worked on
    // in locals and stored once per contact.
    PackedVelocity a = Pack(mVelocities[constraint.indexA]);
    PackedVelocity b = Pack(mVelocities[constraint.indexB]);
    ContactConstraintPoint* points = mPoints.data() + constraint.firstPoint;
    for (uint32_t j = 0; j < constraint.pointCount; ++j) SolvePoint(points[j], constraint, a, b);
    mVelocities[constraint.indexA] = Unpack(a);
    mVelocities[constraint.indexB] = Unpack(b);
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
