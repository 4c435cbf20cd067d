#pragma once
#include <cstdint>
#include <vector>

#include "math/gmath.h"
#include "objects/TransformFollower.h"
#include "physics/Contact.h"
#include "physics/ContactEvents.h"
#include "physics/IBody.h"
#include "physics/PhysicsTransform.h"

namespace Framework {

class Composition;
class Serializer;
class Shape;
class Transform;

enum BodyFlags : uint32_t {
  kBodyAwake = 1u << 0,
  kBodyInIsland = 1u << 1,
  kBodyFixedRotationX = 1u << 2,
  kBodyFixedRotationY = 1u << 3,
  kBodyFixedRotationZ = 1u << 4,
};

// Which kind of shape the body takes from its owner.
enum ShapeKind : int32_t { kShapeKindPolyhedron = 0, kShapeKindCapsule = 1, kShapeKindNone = 2 };

// Makes its owner object a rigid body: mass, velocities, forces, the body type and the
// fixed-rotation settings. It attaches the owner's shape component, keeps its world centre and
// orientation in step with the owner's Transform, and the physics step moves it.
class Body final : public IBody, public TransformFollower {
 public:
  Body();
  // A clone keeps the settings and the physical state; contacts, shapes and events start empty
  // and the three fixed-rotation settings start false.
  Body(const Body& source);
  Body& operator=(const Body&) = delete;
  ~Body() override;

  // --- Component
  void Serialize(Serializer& serializer) override;
  void Deserialize(Serializer& serializer) override;
  void Initialize() override;
  void Refresh() override;
  void Inspect() override;
  uint32_t GetSize() const override { return uint32_t(sizeof(Body)); }

  // --- IBody
  float SetMass(float mass) override;
  float GetMass() const override { return Mass; }
  void SyncOrientation() override;
  void ClearHorizontalVelocity() override;
  int GetBodyType() const override { return mBodyType; }
  void SetBodyType(int type) override;
  Shape* RefreshShape() override;
  void CalculateMassData() override;
  void AddForceAtPoint(const gmath::vec3& force, const gmath::vec3& point, bool wake) override;
  void AddForce(const gmath::vec3& force, const gmath::vec3& point, bool wake) override;
  void AddForceAgainstGravity(const gmath::vec3& force) override;
  void AddTorque(const gmath::vec3& torque, bool wake) override;
  void ApplyImpulseAtPoint(const gmath::vec3& impulse, const gmath::vec3& point, bool wake) override;
  void ApplyAngularImpulse(const gmath::vec3& impulse, bool wake) override;
  void SetVelocity(const gmath::vec3& velocity) override;
  void SetAngularVelocity(const gmath::vec3& velocity) override;
  void AddBrakingTorque(float time) override;
  bool SetFixedRotationX(bool fixed) override;
  bool SetFixedRotationY(bool fixed) override;
  bool SetFixedRotationZ(bool fixed) override;
  void LockRotation() override;
  void UpdateMassData() override { CalculateMassData(); }
  gmath::vec3 GetVelocity() const override { return mLinearVelocity; }
  void SetFixedRotation(bool x, bool y, bool z) override;
  std::vector<gmath::vec3> PredictTrajectory(float dt, gmath::vec3& impulse, uint32_t steps, uint32_t every,
                                             uint32_t skip, gmath::vec3& normal) override;
  gmath::vec3 GetBoxMin() const override;
  gmath::vec3 GetBoxMax() const override;
  gmath::vec3 GetBottomPoint() const override;
  gmath::vec3 GetPosition() const override { return mWorldCentre; }
  gmath::vec3 GetForce() const override { return mForce; }
  void ClearVelocity() override { mLinearVelocity = gmath::vec3(); }

  // --- Inside the physics subsystem
  // The attached shape, or null.
  Shape* GetShape() const { return mShapeKind == kShapeKindNone ? nullptr : mShapeList; }
  void AttachShape(Shape* shape);
  // Every attached shape: its contacts go, its proxy is removed; the list ends empty.
  void DetachShapes();
  // One shape (its component is going away).
  void DetachShape(Shape* shape);
  // World centre from the owner's world transform composed with the shape's offset; also caches
  // the shape's world pose for the narrow phase.
  void SyncFromTransform();
  // Refits the shape's proxy to the owner's current pose; buffers a move when it left its fat box.
  // --- TransformFollower
  void FollowTranslation() override;
  void FollowRotation() override { SyncOrientation(); }
  void FollowScale() override { RefreshShape(); }

  void SynchronizeProxy();
  // Puts centre and orientation back into the owner's Transform.
  void WriteTransform();
  // Removes the contacts of one shape, or of the whole body, after an outside change: touching
  // ones queue their exit events and the proxies are buffered so the pairs are found again.
  void RemoveShapeContacts(Shape* shape);
  void RemoveAllContacts();
  // The same without events, for a body that is going away.
  void DropAllContacts();

  void Wake();
  bool IsAwake() const { return (mFlags & kBodyAwake) != 0; }
  bool IsStatic() const { return mBodyType == int(BodyType::Static); }
  bool IsDynamic() const { return mBodyType == int(BodyType::Dynamic); }
  // Whether the component and its owner object are both active.
  bool IsActiveInWorld() const;
  Composition* Owner() const;
  Transform* OwnerTransform() const;
  // While a step runs no object comes or goes, so the step looks each body's owner and its
  // Transform up once (CacheStepOwner); Owner() and OwnerTransform() answer from that until
  // ForgetStepOwner.
  void CacheStepOwner();
  void ForgetStepOwner() {
    mStepOwner = nullptr;
    mStepTransform = nullptr;
  }
  // SyncFromTransform, then SyncOrientation, reading the owner's world pose once.
  void SyncPoseFromTransform();

  // Setters for the inspector's undo records; each returns the value it replaced.
  int ChangeBodyType(int type);
  float SetGravityScale(float scale);

  ContactEventList& Events(ContactEvent event) { return mEvents[int(event)]; }
  const ContactEventList& Events(ContactEvent event) const { return mEvents[int(event)]; }
  void ResetEvents();

  float GravityScale = 0.0f;
  uint32_t mIslandIndex = 0;
  int32_t mBodyType = int(BodyType::Static);
  int32_t mShapeKind = kShapeKindNone;
  uint32_t mFlags = 0;
  float mSleepTime = 0.0f;
  ContactEdge* mContactList = nullptr;
  Shape* mShapeList = nullptr;
  uint32_t mShapeCount = 0;
  ContactEventList mEvents[6];
  float Mass = 1.0f;
  float mInvMass = 0.0f;
  float mSavedMass = 1.0f;
  gmath::mat3 mLocalInvInertia;
  gmath::mat3 mWorldInvInertia;
  gmath::vec3 mForce;
  gmath::vec3 mTorque;
  gmath::vec3 mLinearVelocity;
  gmath::vec3 mAngularVelocity;
  gmath::vec3 mLocalCentre;
  gmath::vec3 mWorldCentre;
  gmath::quat mOrientation{0.0f, 0.0f, 0.0f, 0.0f};
  bool FixedRotationX = false;
  bool FixedRotationY = false;
  bool FixedRotationZ = false;

 private:
  Composition* mStepOwner = nullptr;  // set only while a step runs
  Transform* mStepTransform = nullptr;  // the step owner's Transform, when it has one
  // Owner's world rotation and position composed with the shape's offset.
  PhysicsTransform ShapeWorldTransform() const;
  void ZeroFixedAxes();
  bool SetFixedAxis(bool& setting, uint32_t bit, bool fixed);
  // The guarded operations act only on a dynamic body while physics runs; false wake skips a
  // body that is not awake.
  bool AcceptsForces(bool wake);
  void RemoveContactsOf(const Shape* shape, bool withEvents);
};

// The live body of an object, or null.
Body* FindBody(ObjectId owner);

}  // namespace Framework
