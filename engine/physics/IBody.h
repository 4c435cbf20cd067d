#pragma once
#include <cstdint>
#include <vector>

#include "math/gmath.h"
#include "objects/Component.h"

namespace Framework {

class Shape;

// How a body moves: static bodies never do, kinematic ones move by their velocity only (but
// still take contact impulses), dynamic ones feel gravity, forces and contacts.
enum class BodyType : int32_t { Static = 0, Kinematic = 1, Dynamic = 2 };

// A rigid body as other libraries and the script module see it. The module calls these by slot
// position, right after the component slots, so their order must not change. Header only: code
// that calls through it needs no physics library.
class IBody : public Component {
 public:
  virtual float SetMass(float mass) = 0;  // returns the replaced mass; nothing is recomputed
  virtual float GetMass() const = 0;
  // Orientation from the owner's world rotation.
  virtual void SyncOrientation() = 0;
  virtual void ClearHorizontalVelocity() = 0;  // x and z
  virtual int GetBodyType() const = 0;
  virtual void SetBodyType(int type) = 0;
  // Rebuilds the shape for the owner's scale after its contacts are removed; null without one.
  virtual Shape* RefreshShape() = 0;
  virtual void CalculateMassData() = 0;
  // The force and impulse operations act only on dynamic bodies while physics runs.
  virtual void AddForceAtPoint(const gmath::vec3& force, const gmath::vec3& point, bool wake) = 0;
  virtual void AddForce(const gmath::vec3& force, const gmath::vec3& point, bool wake) = 0;
  virtual void AddForceAgainstGravity(const gmath::vec3& force) = 0;
  virtual void AddTorque(const gmath::vec3& torque, bool wake) = 0;
  virtual void ApplyImpulseAtPoint(const gmath::vec3& impulse, const gmath::vec3& point, bool wake) = 0;
  virtual void ApplyAngularImpulse(const gmath::vec3& impulse, bool wake) = 0;
  virtual void SetVelocity(const gmath::vec3& velocity) = 0;
  virtual void SetAngularVelocity(const gmath::vec3& velocity) = 0;
  virtual void AddBrakingTorque(float time) = 0;
  // The fixed-rotation setters return the replaced setting.
  virtual bool SetFixedRotationX(bool fixed) = 0;
  virtual bool SetFixedRotationY(bool fixed) = 0;
  virtual bool SetFixedRotationZ(bool fixed) = 0;
  virtual void LockRotation() = 0;
  virtual void UpdateMassData() = 0;
  virtual gmath::vec3 GetVelocity() const = 0;
  virtual void SetFixedRotation(bool x, bool y, bool z) = 0;
  // The points of a predicted flight path; clears impulse and, on a hit, sets normal.
  virtual std::vector<gmath::vec3> PredictTrajectory(float dt, gmath::vec3& impulse, uint32_t steps, uint32_t every,
                                                     uint32_t skip, gmath::vec3& normal) = 0;
  virtual gmath::vec3 GetBoxMin() const = 0;
  virtual gmath::vec3 GetBoxMax() const = 0;
  virtual gmath::vec3 GetBottomPoint() const = 0;
  virtual gmath::vec3 GetPosition() const = 0;  // the world centre
  virtual gmath::vec3 GetForce() const = 0;
  virtual void ClearVelocity() = 0;
};

}  // namespace Framework
