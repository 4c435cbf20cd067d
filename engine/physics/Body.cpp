/*
 * Makes a game object move as a rigid body, tying its Transform to a collision shape, a
 * broad-phase proxy and a list of contacts. Initialize gets the owner's shape attached, and
 * AttachShape then derives the mass data and creates the proxy. The pose flows both ways: the Sync
 * methods read the Transform into mWorldCentre, mOrientation and mWorldInvInertia, and
 * WriteTransform puts the simulated pose back. Forces and impulses pass through AcceptsForces
 * before they change anything. A change of type, place or size removes contacts with events, while
 * detaching and destruction remove them without.
 */
#include "physics/Body.h"

#include <cmath>

#include "core/Logger.h"
#include "objects/Composition.h"
#include "objects/GameObjectFactory.h"
#include "objects/Serializer.h"
#include "objects/Transform.h"
#include "physics/Capsule.h"
#include "physics/PhysicsMath.h"
#include "physics/PhysicsSystem.h"
#include "physics/Polyhedron.h"
#include "physics/PolyhedronTwo.h"
#include "physics/Shape.h"

namespace Framework {

using gmath::mat3;
using gmath::vec3;
using namespace PhysicsMath;

namespace {

// Null when there is no factory, no such component, or one of another class, so callers test a
// single pointer.
template <typename ComponentClass>
ComponentClass* OwnerComponent(ObjectId owner, int typeId) {
  return gFactory ? dynamic_cast<ComponentClass*>(gFactory->GetComponent(owner, typeId)) : nullptr;
}

float FiniteOr(float value, float fallback, const char* what, ObjectId owner) {
  if (std::isfinite(value)) return value;
  LogLinef("[ERROR] Body of object %s: %s is not a finite number; %g is kept.", ObjectIdToText(owner).c_str(),
           what, double(fallback));
  return fallback;
}


// Whether the body's owner Transform has no parent: its world pose is then its own Rotation and
// Translation, read and written without walking up the parent chain.
bool IsRootTransform(const Body& body, const Transform& transform) {
  if (transform.mOwner == 0) return true;
  // A Transform that belongs to another object says nothing about this owner's parent, so the
  // shortcut is refused.
  if (transform.mOwner != body.mOwner) return false;
  const Composition* owner = body.Owner();
  return owner && owner->mParent == 0;
}

}  // namespace

Body* FindBody(ObjectId owner) { return OwnerComponent<Body>(owner, kBody); }

// Zero inverse tensors mean that torque and impulses cause no turning until CalculateMassData
// fills them.
Body::Body() : mLocalInvInertia(ZeroMatrix()), mWorldInvInertia(ZeroMatrix()) {}

// The links to shapes and contacts are not taken over: a shape belongs to one body at a time, and
// contacts name the source's shapes. The island bit is cleared because the copy has not been put
// in an island.
Body::Body(const Body& source)
    : IBody(source),
      GravityScale(source.GravityScale),
      mIslandIndex(source.mIslandIndex),
      mBodyType(source.mBodyType),
      mShapeKind(source.mShapeKind),
      mFlags(source.mFlags & ~uint32_t(kBodyInIsland)),
      mSleepTime(source.mSleepTime),
      Mass(source.Mass),
      mInvMass(source.mInvMass),
      mSavedMass(source.mSavedMass),
      mLocalInvInertia(source.mLocalInvInertia),
      mWorldInvInertia(source.mWorldInvInertia),
      mForce(source.mForce),
      mTorque(source.mTorque),
      mLinearVelocity(source.mLinearVelocity),
      mAngularVelocity(source.mAngularVelocity),
      mLocalCentre(source.mLocalCentre),
      mWorldCentre(source.mWorldCentre),
      mOrientation(source.mOrientation) {}

Body::~Body() {
  // Contacts refer to the shapes, so they go before the shapes are detached.
  DropAllContacts();
  DetachShapes();
}

// ---------------------------------------------------------------- component slots

void Body::Serialize(Serializer& serializer) {
  serializer.WriteInt("BodyType", mBodyType);
  // A non-finite value is replaced on the way out, so a level file never receives NaN or infinity
  // as the mass.
  serializer.WriteFloat("Mass", std::isfinite(Mass) ? Mass : 1.0f);
  serializer.WriteFloat("GravityScale", std::isfinite(GravityScale) ? GravityScale : 0.0f);
  serializer.WriteBool("FixedRotationX", &FixedRotationX);
  serializer.WriteBool("FixedRotationY", &FixedRotationY);
  serializer.WriteBool("FixedRotationZ", &FixedRotationZ);
}

void Body::Deserialize(Serializer& serializer) {
  int type = -1;
  // The reads pass no names, so their order has to match the writes in Serialize.
  serializer.ReadInt(type);
  mBodyType = type;
  float mass = Mass, gravityScale = GravityScale;
  serializer.ReadFloat(mass);
  serializer.ReadFloat(gravityScale);
  Mass = FiniteOr(mass, Mass, "Mass", mOwner);
  GravityScale = FiniteOr(gravityScale, GravityScale, "GravityScale", mOwner);
  serializer.ReadBool(FixedRotationX);
  serializer.ReadBool(FixedRotationY);
  serializer.ReadBool(FixedRotationZ);
  // SetBodyType restores this value when the body becomes dynamic, so it must follow a loaded
  // mass.
  mSavedMass = Mass;
}

void Body::Initialize() {
  mFlags |= kBodyAwake;
  if (FixedRotationX) mFlags |= kBodyFixedRotationX;
  if (FixedRotationY) mFlags |= kBodyFixedRotationY;
  if (FixedRotationZ) mFlags |= kBodyFixedRotationZ;
  if (gPhysics) ++gPhysics->mBodyCount;

  Capsule* capsule = OwnerComponent<Capsule>(mOwner, kCapsule);
  Polyhedron* box = OwnerComponent<Polyhedron>(mOwner, kPolyhedron);
  PolyhedronTwo* meshHull = OwnerComponent<PolyhedronTwo>(mOwner, kPolyhedronTwo);
  if (capsule) mShapeKind = kShapeKindCapsule;
  // Runs after the capsule test, so a box or mesh hull wins when the owner has both kinds.
  if (box || meshHull) mShapeKind = kShapeKindPolyhedron;

  // Each shape's Initialize builds its hull (for the owner's scale as it is now) and attaches.
  if (!GetShape()) {
    // A box takes precedence over a mesh hull. The whole choice is skipped when a shape is already
    // attached.
    if (mShapeKind == kShapeKindPolyhedron && box)
      box->Initialize();
    else if (mShapeKind == kShapeKindPolyhedron && meshHull)
      meshHull->Initialize();
    else if (mShapeKind == kShapeKindCapsule && capsule)
      capsule->Initialize();
  }

  // Comes after the shape setup, because attaching a shape is what sets mLocalCentre and
  // mLocalInvInertia.
  if (OwnerTransform()) {
    SyncOrientation();
    const PhysicsTransform pose = ShapeWorldTransform();
    mWorldCentre = TransformPoint(pose, mLocalCentre);
    mWorldInvInertia = RotateTensor(pose.rotation, mLocalInvInertia);
  }
  if (box) SynchronizeProxy();
}

void Body::Refresh() { SyncFromTransform(); }

// ---------------------------------------------------------------- IBody

float Body::SetMass(float mass) {
  // The setters that return the replaced value fit the undo stack, which stores that value to swap
  // it back later.
  const float replaced = Mass;
  Mass = FiniteOr(mass, Mass, "Mass", mOwner);
  return replaced;
}

void Body::SyncOrientation() {
  const Transform* transform = OwnerTransform();
  if (!transform) return;
  const mat3 rotation = transform->GetWorldRotation();
  // Orientation and world inertia both derive from this rotation, so they are refreshed together.
  mOrientation = gmath::QuatFromMatrix(rotation);
  mWorldInvInertia = RotateTensor(rotation, mLocalInvInertia);
}

// A moved body starts from its new place: awake, and without the contacts of the old one.
void Body::FollowTranslation() {
  Wake();
  SyncFromTransform();
  // Done after the sync, when the shape already stands at its new place.
  if (Shape* shape = GetShape()) RemoveShapeContacts(shape);
}

void Body::ClearHorizontalVelocity() {
  mLinearVelocity.x = 0.0f;
  mLinearVelocity.z = 0.0f;
}

void Body::SetBodyType(int type) {
  if (type == mBodyType) return;
  mBodyType = type;
  // Must precede CalculateMassData, which works from Mass. A body of mass 5 made static keeps 5 in
  // mSavedMass while Mass becomes 1; made dynamic again with its shape attached, it gets Mass 5
  // and mInvMass 0.2.
  if (IsDynamic()) Mass = mSavedMass;
  CalculateMassData();
  if (IsStatic()) {
    mLinearVelocity = vec3();
    mAngularVelocity = vec3();
    SynchronizeProxy();
    mSavedMass = Mass;
    Mass = 1.0f;
    // CalculateMassData returns early for a static body and leaves mInvMass alone, so it is
    // cleared here.
    mInvMass = 0.0f;
  }
  Wake();
  mForce = vec3();
  mTorque = vec3();
  RemoveAllContacts();
}

Shape* Body::RefreshShape() {
  Shape* shape = GetShape();
  mWorldCentre = ShapeWorldTransform().position;
  if (!shape) return nullptr;
  // The contacts were found for the old size, so they go before the shape is rescaled.
  RemoveShapeContacts(shape);
  const Transform* transform = OwnerTransform();
  return shape->Rescale(transform ? transform->GetWorldScale() : vec3(1.0f, 1.0f, 1.0f));
}

void Body::CalculateMassData() {
  // Cleared before the early returns, so a static or shapeless body keeps no local inertia from an
  // earlier state.
  mLocalInvInertia = ZeroMatrix();
  if (IsStatic()) return;
  Shape* shape = GetShape();
  if (!shape) return;

  MassData massData;
  massData.mass = Mass;
  massData.inertia = ZeroMatrix();  // shapes without mass data (capsules) give no rotation
  shape->ComputeMass(massData);
  const PhysicsTransform pose = ShapeWorldTransform();
  // A mass of 4 gives mInvMass 0.25. Zero, a negative mass and NaN all fail this test and end with
  // Mass and mInvMass at 0, so impulses cannot change the linear velocity.
  if (Mass > 0.0f) {
    mInvMass = 1.0f / Mass;
    mLocalCentre = massData.centre;
    mLocalInvInertia = SafeInverse(massData.inertia);
    mWorldInvInertia = RotateTensor(pose.rotation, mLocalInvInertia);
    // Edits both tensors, so it has to run after both are written.
    ZeroFixedAxes();
    // The old spin may be about an axis that has just been fixed.
    mAngularVelocity = vec3();
  } else {
    mLocalCentre = Scale(massData.centre, Mass);
    Mass = 0.0f;
    mInvMass = 0.0f;
  }
  mWorldCentre = TransformPoint(pose, mLocalCentre);
}

// The common gate for forces and impulses: physics must be active and the body dynamic. With wake
// false a sleeping body ignores the call; with wake true it is woken first.
bool Body::AcceptsForces(bool wake) {
  if (!gPhysics || !gPhysics->mPhysicsActive || !IsDynamic()) return false;
  if (wake)
    Wake();
  else if (!IsAwake())
    return false;
  return true;
}

void Body::AddForceAtPoint(const vec3& force, const vec3& point, bool wake) {
  if (!AcceptsForces(wake)) return;
  mForce = mForce + force;
  // The lever arm runs from the centre of mass. A force of 3 up, applied 2 to the right of it,
  // adds a torque of 6 about z.
  mTorque = mTorque + gmath::Cross(point - mWorldCentre, force);
}

// The point is ignored, so this pushes the body without turning it.
void Body::AddForce(const vec3& force, const vec3&, bool wake) {
  if (!AcceptsForces(wake)) return;
  mForce = mForce + force;
}

void Body::AddForceAgainstGravity(const vec3& force) {
  const float gravity = gPhysics ? gPhysics->WorldGravity() : kDefaultWorldGravity;
  // With a world gravity of 9.8 and GravityScale 0.5, 4.9 is added upwards. The second argument is
  // a filler for the point that AddForce ignores.
  AddForce(force + vec3(0.0f, gravity * GravityScale, 0.0f), force, true);
}

void Body::AddTorque(const vec3& torque, bool wake) {
  if (!AcceptsForces(wake)) return;
  mTorque = mTorque + torque;
}

void Body::ApplyImpulseAtPoint(const vec3& impulse, const vec3& point, bool wake) {
  if (!AcceptsForces(wake)) return;
  // An impulse changes the velocity at once, while forces add up in mForce. With mInvMass 0.5, an
  // impulse of 6 adds 3.
  mLinearVelocity = mLinearVelocity + Scale(impulse, mInvMass);
  mAngularVelocity = mAngularVelocity + mWorldInvInertia * gmath::Cross(point - mWorldCentre, impulse);
}

void Body::ApplyAngularImpulse(const vec3& impulse, bool wake) {
  if (!AcceptsForces(wake)) return;
  mAngularVelocity = mAngularVelocity + mWorldInvInertia * impulse;
}

void Body::SetVelocity(const vec3& velocity) {
  if (IsStatic()) return;
  if (!IsFinite(velocity)) {
    LogLinef("[ERROR] Body of object %s: a velocity that is not finite was refused.", ObjectIdToText(mOwner).c_str());
    return;
  }
  // Setting zero does not wake the body, so a sleeping one can be stopped without being roused.
  if (!IsZero(velocity)) Wake();
  mLinearVelocity = velocity;
}

void Body::SetAngularVelocity(const vec3& velocity) {
  if (IsStatic()) return;
  if (!IsFinite(velocity)) {
    LogLinef("[ERROR] Body of object %s: an angular velocity that is not finite was refused.",
             ObjectIdToText(mOwner).c_str());
    return;
  }
  if (!IsZero(velocity)) Wake();
  mAngularVelocity = velocity;
}

void Body::AddBrakingTorque(float time) {
  // Written as a negated test so that NaN is turned away as well.
  if (!(time > 0.0f)) return;  // a braking time of zero or less would divide by it
  // A spin of 4 and a time of 2 give a torque of -2, against the motion.
  AddTorque(Scale(mAngularVelocity, -1.0f / time), true);
}

bool Body::SetFixedAxis(bool& setting, uint32_t bit, bool fixed) {
  const bool replaced = setting;
  setting = fixed;
  // Compares with the flag and not with the old setting, because the flag is what ZeroFixedAxes
  // obeys. Freeing an axis needs the full recalculation, since the cleared tensor entries cannot
  // be restored from what is left.
  if (fixed != ((mFlags & bit) != 0)) {
    mFlags ^= bit;
    CalculateMassData();
  }
  return replaced;
}

bool Body::SetFixedRotationX(bool fixed) { return SetFixedAxis(FixedRotationX, kBodyFixedRotationX, fixed); }
bool Body::SetFixedRotationY(bool fixed) { return SetFixedAxis(FixedRotationY, kBodyFixedRotationY, fixed); }
bool Body::SetFixedRotationZ(bool fixed) { return SetFixedAxis(FixedRotationZ, kBodyFixedRotationZ, fixed); }

void Body::LockRotation() {
  FixedRotationX = FixedRotationY = FixedRotationZ = true;
  mFlags |= kBodyFixedRotationX | kBodyFixedRotationY | kBodyFixedRotationZ;
  // With all three axes fixed the result is known to be zero, so the tensors are cleared directly
  // without asking the shape.
  mLocalInvInertia = ZeroMatrix();
  mWorldInvInertia = ZeroMatrix();
  mAngularVelocity = vec3();
}

void Body::SetFixedRotation(bool x, bool y, bool z) {
  FixedRotationX = x;
  FixedRotationY = y;
  FixedRotationZ = z;
  const uint32_t bits = kBodyFixedRotationX | kBodyFixedRotationY | kBodyFixedRotationZ;
  mFlags &= ~bits;
  if (x) mFlags |= kBodyFixedRotationX;
  if (y) mFlags |= kBodyFixedRotationY;
  if (z) mFlags |= kBodyFixedRotationZ;
  // One recalculation covers all three axes, where three calls to the single setters could need
  // three.
  CalculateMassData();
}

// Each fixed axis leaves only rotation about itself: its bit clears the block of the other two.
void Body::ZeroFixedAxes() {
  // Fixing X clears rows and columns 1 and 2 against each other: (1,1), (1,2), (2,1) and (2,2).
  // With X and Y both fixed, the whole diagonal is zero.
  auto clearBlock = [this](int a, int b) {
    for (mat3* tensor : {&mLocalInvInertia, &mWorldInvInertia}) {
      tensor->at(a, a) = 0.0f;
      tensor->at(a, b) = 0.0f;
      tensor->at(b, a) = 0.0f;
      tensor->at(b, b) = 0.0f;
    }
  };
  if (mFlags & kBodyFixedRotationX) clearBlock(1, 2);
  if (mFlags & kBodyFixedRotationY) clearBlock(0, 2);
  if (mFlags & kBodyFixedRotationZ) clearBlock(0, 1);
}

gmath::vec3 Body::GetBoxMin() const {
  const Shape* shape = GetShape();
  const Transform* transform = OwnerTransform();
  if (!shape || !transform) return vec3();
  return transform->Translation + shape->mLocal.Translation - MultiplyComponents(transform->Scale, shape->mLocal.Scale);
}

gmath::vec3 Body::GetBoxMax() const {
  const Shape* shape = GetShape();
  const Transform* transform = OwnerTransform();
  if (!shape || !transform) return vec3();
  return mWorldCentre + MultiplyComponents(transform->Scale, shape->mLocal.Scale);
}

gmath::vec3 Body::GetBottomPoint() const {
  const Shape* shape = GetShape();
  const Transform* transform = OwnerTransform();
  if (!shape || !transform) return mWorldCentre;
  // The local scale acts as a half extent: with an owner scale of 2 and a local scale of 0.5, the
  // point lies 1 below the centre.
  return mWorldCentre - vec3(0.0f, transform->Scale.y * shape->mLocal.Scale.y, 0.0f);
}

// ---------------------------------------------------------------- shapes and proxies

void Body::AttachShape(Shape* shape) {
  // A shape already attached, to this body or another, is left as it is; linking it twice would
  // corrupt the list through mNextShape.
  if (!shape || shape->mAttachedBody) return;
  shape->mNextShape = mShapeList;
  mShapeList = shape;
  ++mShapeCount;
  shape->mAttachedBody = this;
  // Follows the linking, since the mass data comes from the attached shape.
  CalculateMassData();
  if (!gPhysics) return;
  Aabb box{};
  // The owner's Transform can stand in for the full world computation if the shape's component
  // sits on the same object and that object has no parent.
  const Transform* transform = shape->ShapeComponent().mOwner == mOwner ? OwnerTransform() : nullptr;
  if (transform && IsRootTransform(*this, *transform))
    shape->ComputeAabb(box, shape->WorldTransformFrom(transform->Rotation, transform->Translation));
  else
    shape->ComputeAabb(box, shape->ComputeWorldTransform());
  BroadPhase& broadPhase = gPhysics->mContactManager.mBroadPhase;
  shape->mProxyId = broadPhase.CreateProxy(box, shape);
  // Buffered, so the next pair search finds what the new shape already overlaps.
  broadPhase.BufferMove(shape->mProxyId);
  gPhysics->mFlags |= kPhysicsNewProxy;
}

void Body::DetachShape(Shape* shape) {
  // Points at the link itself, so the head and a later shape are unlinked the same way.
  Shape** link = &mShapeList;
  while (*link && *link != shape) link = &(*link)->mNextShape;
  if (!*link) return;
  *link = shape->mNextShape;
  --mShapeCount;
  // Comes first, so that no contact is left naming a shape without a proxy or a body.
  RemoveContactsOf(shape, false);
  if (shape->mProxyId != -1 && gPhysics) gPhysics->mContactManager.mBroadPhase.RemoveProxy(shape->mProxyId);
  // -1 marks a shape without a proxy; SynchronizeProxy skips such a shape and a second removal is
  // avoided.
  shape->mProxyId = -1;
  shape->mNextShape = nullptr;
  shape->mAttachedBody = nullptr;
}

void Body::DetachShapes() {
  while (mShapeList) DetachShape(mShapeList);
  mShapeCount = 0;
}

PhysicsTransform Body::ShapeWorldTransform() const {
  // Falls back in steps: the shape's pose, then the owner's pose without a shape offset, then a
  // default pose.
  if (const Shape* shape = GetShape()) return shape->ComputeWorldTransform();
  const Transform* transform = OwnerTransform();
  if (!transform) return PhysicsTransform{};
  return PhysicsTransform{transform->GetWorldRotation(), transform->GetWorldPosition()};
}

void Body::SyncFromTransform() {
  // Updates position and shape but not mOrientation or the inertia; SyncOrientation does those.
  const PhysicsTransform pose = ShapeWorldTransform();
  if (Shape* shape = GetShape()) shape->SetWorldTransform(pose);
  // The centre of mass where WriteTransform puts it back, so a body at rest does not creep.
  mWorldCentre = TransformPoint(pose, mLocalCentre);
}

void Body::SyncPoseFromTransform() {
  const Transform* transform = OwnerTransform();
  Shape* shape = GetShape();
  // Here the pose cannot be built from the owner's Transform alone, so the two general methods do
  // the work. Otherwise the rotation and position are read once and shared by all the results
  // below.
  if (!transform || (shape && shape->ShapeComponent().mOwner != mOwner)) {
    SyncFromTransform();
    SyncOrientation();
    return;
  }
  const bool root = IsRootTransform(*this, *transform);
  const mat3 rotation = root ? transform->Rotation : transform->GetWorldRotation();
  const vec3 position = root ? transform->Translation : transform->GetWorldPosition();
  const PhysicsTransform pose =
      shape ? shape->WorldTransformFrom(rotation, position) : PhysicsTransform{rotation, position};
  if (shape) shape->SetWorldTransform(pose);
  mWorldCentre = TransformPoint(pose, mLocalCentre);
  mOrientation = gmath::QuatFromMatrix(rotation);
  mWorldInvInertia = RotateTensor(rotation, mLocalInvInertia);
}

void Body::SynchronizeProxy() {
  Shape* shape = GetShape();
  if (!shape || shape->mProxyId == -1 || !gPhysics) return;
  Aabb box{};
  const Transform* transform = shape->ShapeComponent().mOwner == mOwner ? OwnerTransform() : nullptr;
  if (transform && IsRootTransform(*this, *transform))
    shape->ComputeAabb(box, shape->WorldTransformFrom(transform->Rotation, transform->Translation));
  else
    shape->ComputeAabb(box, shape->ComputeWorldTransform());
  gPhysics->mContactManager.mBroadPhase.MoveProxy(shape->mProxyId, box);
}

void Body::WriteTransform() {
  Transform* transform = OwnerTransform();
  if (!transform) return;
  // Checked before anything is written, since one NaN in the Transform would come back at the next
  // sync. The body loses its motion and takes its pose from the Transform again.
  if (!IsFinite(mWorldCentre) || !IsFinite(mOrientation) || !IsFinite(mLinearVelocity) ||
      !IsFinite(mAngularVelocity)) {
    LogLinef("[ERROR] Body of object %s: its motion became non-finite; it stops where its Transform is.",
             ObjectIdToText(mOwner).c_str());
    mLinearVelocity = mAngularVelocity = mForce = mTorque = vec3();
    SyncOrientation();
    SyncFromTransform();
    return;
  }
  // A quaternion has to have unit length to give a pure rotation, and stepping it can let the
  // length drift.
  mOrientation = Normalized(mOrientation);
  const bool root = IsRootTransform(*this, *transform);
  if (root)
    transform->Rotation = gmath::MatrixFromQuat(mOrientation);
  else
    transform->SetWorldRotation(gmath::MatrixFromQuat(mOrientation));
  // The rotation is read back after the write, so the position below is worked out from what the
  // Transform now holds.
  const mat3 rotation = root ? transform->Rotation : transform->GetWorldRotation();
  const Shape* shape = GetShape();
  const vec3 offset = shape ? shape->mLocal.Translation : vec3();
  // Undoes the path from Transform to centre of mass. Unrotated, with a world centre at height 3,
  // a local centre of 0.5 and a shape offset of 1, the Transform goes to height 1.5.
  const vec3 position = mWorldCentre - rotation * mLocalCentre - rotation * offset;
  if (root)
    transform->Translation = position;
  else
    transform->SetWorldPosition(position);
  mWorldInvInertia = RotateTensor(rotation, mLocalInvInertia);
}

// ---------------------------------------------------------------- contacts

void Body::RemoveContactsOf(const Shape* shape, bool withEvents) {
  if (!gPhysics) return;
  ContactManager& manager = gPhysics->mContactManager;
  for (ContactEdge* edge = mContactList; edge;) {
    Contact* contact = edge->contact;
    // Read before the removal, which takes this edge out of the list.
    edge = edge->next;
    // A null shape matches each contact, which is how the two methods that remove all contacts use
    // this one.
    if (shape && contact->shapeA != shape && contact->shapeB != shape) continue;
    if (withEvents)
      manager.RemoveContactAfterChange(contact);
    else
      manager.RemoveContact(contact);
  }
}

void Body::RemoveShapeContacts(Shape* shape) {
  if (shape) RemoveContactsOf(shape, true);
}

void Body::RemoveAllContacts() { RemoveContactsOf(nullptr, true); }
void Body::DropAllContacts() { RemoveContactsOf(nullptr, false); }

// ---------------------------------------------------------------- small helpers

void Body::Wake() {
  // Returns before the sleep timer is touched, so calling this on an awake body does not restart
  // its countdown.
  if (IsAwake()) return;
  mFlags |= kBodyAwake;
  mSleepTime = 0.0f;
}

Composition* Body::Owner() const {
  if (mStepOwner) return mStepOwner;
  return gFactory ? gFactory->FindObject(mOwner) : nullptr;
}

void Body::CacheStepOwner() {
  // The old cache has to go first, or Owner would return it instead of asking the factory.
  ForgetStepOwner();
  mStepOwner = Owner();
  mStepTransform = mStepOwner ? mStepOwner->GetTransform() : nullptr;
}

Transform* Body::OwnerTransform() const {
  // Once an owner is cached, its cached Transform is the answer even when null. The cache has to
  // be renewed or forgotten if the owner or its Transform changes.
  if (mStepOwner) return mStepTransform;
  const Composition* owner = Owner();
  return owner ? owner->GetTransform() : nullptr;
}

bool Body::IsActiveInWorld() const {
  // Both the component and its owner must be active; a body without a live owner counts as
  // inactive.
  if (!mActive) return false;
  const Composition* owner = Owner();
  return owner && owner->mActive;
}

int Body::ChangeBodyType(int type) {
  // Wraps SetBodyType, which returns nothing, in the form that undo needs.
  const int replaced = mBodyType;
  SetBodyType(type);
  return replaced;
}

float Body::SetGravityScale(float scale) {
  const float replaced = GravityScale;
  GravityScale = FiniteOr(scale, GravityScale, "GravityScale", mOwner);
  return replaced;
}

void Body::ResetEvents() {
  for (ContactEventList& list : mEvents) list.Reset();
}

}  // namespace Framework
