/*
 * Keeps a shape's settings and ties it to its owner object, its body and its broad-phase proxy.
 * The owner is found by the component's id, and both the world pose and the activity test start
 * from that lookup. Detaching goes through the body when there is one, otherwise straight to the
 * broad phase.
 */
#include "physics/Shape.h"

#include "objects/Composition.h"
#include "objects/GameObjectFactory.h"
#include "objects/Transform.h"
#include "physics/Body.h"
#include "physics/PhysicsSystem.h"

namespace Framework {

Shape::Shape(const Shape& other)
    : Restitution(other.Restitution), Friction(other.Friction), mLocal(other.mLocal), Ghost(other.Ghost) {}

Shape::~Shape() = default;

void Shape::Assign(const Shape& other) {
  Restitution = other.Restitution;
  Friction = other.Friction;
  mLocal = other.mLocal;
  mNextShape = nullptr;
}

Body* Shape::GetBody() { return FindBody(ShapeComponent().mOwner); }
const Body* Shape::GetBody() const { return FindBody(ShapeComponent().mOwner); }

bool Shape::SetGhost(bool ghost) {
  const bool replaced = Ghost;
  Ghost = ghost;
  return replaced;
}

float Shape::SetFriction(float friction) {
  const float replaced = Friction;
  Friction = friction;
  return replaced;
}

float Shape::SetRestitution(float restitution) {
  const float replaced = Restitution;
  Restitution = restitution;
  return replaced;
}

// The owner object; through the body while a step runs, which has it at hand.
const Composition* Shape::OwnerObject() const {
  const ObjectId owner = ShapeComponent().mOwner;
  // The shortcut holds only while the body's owner id equals the component's; on a mismatch the
  // factory looks the id up.
  if (mAttachedBody && mAttachedBody->mOwner == owner) return mAttachedBody->Owner();
  return gFactory ? gFactory->FindObject(owner) : nullptr;
}

PhysicsTransform Shape::ComputeWorldTransform() const {
  const Composition* owner = OwnerObject();
  const Transform* transform = owner ? owner->GetTransform() : nullptr;
  // Without an owner transform the local offset and rotation stand as the world pose.
  if (!transform) return PhysicsTransform{mLocal.Rotation, mLocal.Translation};
  return WorldTransformFrom(transform->GetWorldRotation(), transform->GetWorldPosition());
}

bool Shape::IsComponentActive() const { return ShapeComponent().mActive; }

bool Shape::IsActiveInWorld() const {
  if (!ShapeComponent().mActive) return false;
  const Composition* owner = OwnerObject();
  return owner && owner->mActive;
}

void Shape::DetachFromBody() {
  // An attached shape leaves the whole detachment to its body; the lines below serve a shape that
  // has a proxy but no body.
  if (mAttachedBody) {
    mAttachedBody->DetachShape(this);
    return;
  }
  if (mProxyId != -1 && gPhysics) gPhysics->mContactManager.mBroadPhase.RemoveProxy(mProxyId);
  // Forgetting the id makes a second call harmless, and it happens even when gPhysics is already
  // null.
  mProxyId = -1;
}

}  // namespace Framework
