#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "math/gmath.h"
#include "physics/PhysicsConstants.h"

namespace Framework {

struct Contact;

// A body's pose and velocity while its island is solved, by island index.
struct IslandPosition {
  gmath::vec3 centre;
  gmath::quat orientation;
};

// Each vector is followed by a zero float, so the solver loads and stores it as four floats.
struct alignas(16) IslandVelocity {
  gmath::vec3 linear;
  float linearPad = 0.0f;
  gmath::vec3 angular;
  float angularPad = 0.0f;

  IslandVelocity() = default;
  IslandVelocity(const gmath::vec3& linearVelocity, const gmath::vec3& angularVelocity)
      : linear(linearVelocity), angular(angularVelocity) {}
};

// One impulse direction d at a contact point, with what the iterations need of it worked out
// once per step: the speed along d is (vB - vA) . d + wB . crossB - wA . crossA, and an impulse
// lambda * d turns A by -lambda * turnA and B by +lambda * turnB. Each vector sits in 16 bytes
// with a zero fourth float, so the iterations read it as one SSE register.
struct alignas(16) ContactConstraintRow {
  gmath::vec3 direction;
  float zero0 = 0.0f;
  gmath::vec3 crossA;  // rA x d
  float zero1 = 0.0f;
  gmath::vec3 crossB;  // rB x d
  float zero2 = 0.0f;
  gmath::vec3 turnA;   // IA (rA x d)
  float zero3 = 0.0f;
  gmath::vec3 turnB;   // IB (rB x d)
  float zero4 = 0.0f;
  float mass = 0.0f;     // 1 / (mA + mB + crossA . turnA + crossB . turnB), 0 when nothing can move
  float impulse = 0.0f;  // accumulated
};
static_assert(sizeof(gmath::vec3) == 3 * sizeof(float), "rows lay a vec3 and a zero float in 16 bytes");

struct ContactConstraintPoint {
  ContactConstraintRow normal;
  ContactConstraintRow tangent1;
  ContactConstraintRow tangent2;
  // How a unit impulse along one row changes the speed along another, J_r M^-1 J_s^T. With
  // them the three speeds of a point are read from the velocities once per iteration and
  // brought up to date after each row's impulse, which is the same arithmetic as reading
  // them again but without waiting for the velocities in between.
  float normalToTangent1 = 0.0f;
  float normalToTangent2 = 0.0f;
  float tangent1ToTangent2 = 0.0f;
  float bias = 0.0f;
};

// The solver's record of one contact for one island solve; its points are
// Points()[firstPoint, firstPoint + pointCount).
struct ContactConstraint {
  gmath::vec3 normal;
  float invMassA = 0.0f;
  float invMassB = 0.0f;
  gmath::mat3 invInertiaA;
  gmath::mat3 invInertiaB;
  float friction = 0.0f;
  float restitution = 0.0f;
  uint32_t indexA = 0;
  uint32_t indexB = 0;
  uint32_t firstPoint = 0;
  uint32_t pointCount = 0;
  bool fixedA = false;  // A is a body no impulse moves; the iterations leave its velocity alone
};

// Sequential impulses over an island's contacts: normal impulses with a Baumgarte bias (no
// position pass) and two friction impulses per point clamped by the normal impulse.
class ContactSolver {
 public:
  // One constraint per contact, from the manifolds and the bodies' mass properties. The arrays
  // are indexed by island index; they must outlive the solve.
  void Initialize(std::span<Contact* const> contacts, std::span<IslandPosition> positions,
                  std::span<IslandVelocity> velocities, float dt);
  // Arms, effective masses, angular terms and the velocity bias of every point.
  void PreSolve();
  void WarmStart();
  // One pass over the contacts; `iteration` counts from 0 and decides which way round each
  // contact's points are visited.
  void SolveVelocities(uint32_t iteration);
  // Writes the accumulated impulses back into the manifold points (next step's warm start).
  void StoreImpulses();

  std::span<const ContactConstraint> Constraints() const { return {mConstraints.data(), mCount}; }
  std::span<const ContactConstraintPoint> Points(const ContactConstraint& constraint) const {
    return {mPoints.data() + constraint.firstPoint, constraint.pointCount};
  }

 private:
  // Buffers grow, never shrink: they are reused by every island of every step.
  std::vector<ContactConstraint> mConstraints;
  std::vector<ContactConstraintPoint> mPoints;
  // Where each point is and how deep, copied by Initialize so PreSolve reads no contact.
  struct PointAnchor {
    gmath::vec3 position;
    float separation = 0.0f;
  };
  std::vector<PointAnchor> mAnchors;
  size_t mCount = 0;
  std::span<Contact* const> mContacts;
  std::span<IslandPosition> mPositions;
  std::span<IslandVelocity> mVelocities;
  float mInvDt = 0.0f;
};

}  // namespace Framework
