#include "physics/ContactSolver.h"

#include <algorithm>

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

// The speed of B's point relative to A's point along the row's direction.
inline float RowSpeed(const ContactConstraintRow& row, const IslandVelocity& a, const IslandVelocity& b) {
  return Dot(b.linear - a.linear, row.direction) + Dot(b.angular, row.crossB) - Dot(a.angular, row.crossA);
}

// Pushes body A by -lambda * direction and body B by +lambda * direction at the point.
inline void ApplyRow(const ContactConstraintRow& row, float lambda, float invMassA, float invMassB, IslandVelocity& a,
                     IslandVelocity& b) {
  a.linear = a.linear - (invMassA * lambda) * row.direction;
  a.angular = a.angular - lambda * row.turnA;
  b.linear = b.linear + (invMassB * lambda) * row.direction;
  b.angular = b.angular + lambda * row.turnB;
}

inline void SolveFrictionRow(ContactConstraintRow& row, float limit, const ContactConstraint& constraint,
                             IslandVelocity& a, IslandVelocity& b) {
  const float impulse = std::clamp(row.impulse - row.mass * RowSpeed(row, a, b), -limit, limit);
  ApplyRow(row, impulse - row.impulse, constraint.invMassA, constraint.invMassB, a, b);
  row.impulse = impulse;
}

// The normal first, then both friction directions bounded by the normal impulse just found.
inline void SolvePoint(ContactConstraintPoint& point, const ContactConstraint& constraint, IslandVelocity& a,
                       IslandVelocity& b) {
  ContactConstraintRow& normal = point.normal;
  const float normalImpulse = std::max(0.0f, normal.impulse + normal.mass * (point.bias - RowSpeed(normal, a, b)));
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
      point.bias = -kBaumgarte * mInvDt * std::min(0.0f, manifold.separations[j] + kLinearSlop);
      const float approach = RowSpeed(point.normal, a, b);
      if (approach < -kRestitutionThreshold) point.bias -= constraint.restitution * approach;
    }
  }
}

void ContactSolver::WarmStart() {
  for (size_t i = 0; i < mCount; ++i) {
    const ContactConstraint& constraint = mConstraints[i];
    IslandVelocity a = mVelocities[constraint.indexA];
    IslandVelocity b = mVelocities[constraint.indexB];
    for (uint32_t j = 0; j < constraint.pointCount; ++j) {
      const ContactConstraintPoint& point = mPoints[constraint.firstPoint + j];
      for (const ContactConstraintRow* row : {&point.normal, &point.tangent1, &point.tangent2})
        ApplyRow(*row, row->impulse, constraint.invMassA, constraint.invMassB, a, b);
    }
    mVelocities[constraint.indexA] = a;
    mVelocities[constraint.indexB] = b;
  }
}

void ContactSolver::SolveVelocities() {
  for (size_t i = 0; i < mCount; ++i) {
    const ContactConstraint& constraint = mConstraints[i];
    // The two bodies of a contact are always different, so their velocities can be worked on
    // in locals and stored once per contact.
    IslandVelocity a = mVelocities[constraint.indexA];
    IslandVelocity b = mVelocities[constraint.indexB];
    ContactConstraintPoint* points = mPoints.data() + constraint.firstPoint;
    for (uint32_t j = 0; j < constraint.pointCount; ++j) SolvePoint(points[j], constraint, a, b);
    mVelocities[constraint.indexA] = a;
    mVelocities[constraint.indexB] = b;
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
