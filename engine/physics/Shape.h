#pragma once
#include <cstdint>

#include "math/gmath.h"
#include "objects/Transform.h"
#include "physics/Aabb.h"
#include "physics/DynamicAabbTree.h"
#include "physics/PhysicsTransform.h"

namespace Framework {

class Body;
class Composition;
class Component;
struct ConvexHull;

// What a shape tells its body about its mass: the caller gives the mass, the shape fills in the
// inertia tensor and the centre of mass (both in the shape's frame).
struct MassData {
  float mass = 0.0f;
  gmath::mat3 inertia;
  gmath::vec3 centre;
};

enum ShapeType : int32_t { kShapePolyhedron = 0, kShapeCapsule = 1 };

// The collision part of a shape component (Polyhedron, PolyhedronTwo, Capsule): friction and
// restitution, the broad-phase proxy, the local transform (offset and box scale), the link in
// its body's shape list and the ghost (trigger) flag.
class Shape {
 public:
  Shape() = default;
  // Copies the settings; the copy has no proxy and belongs to no body yet.
  Shape(const Shape& other);
  Shape& operator=(const Shape&) = delete;

  // Copies restitution, friction and the local transform; the proxy and the body stay.
  virtual void Assign(const Shape& other);
  virtual ~Shape();
  virtual int32_t GetType() const = 0;
  virtual void ComputeMass(MassData& massData) const = 0;
  // The tight box under the transform; left unchanged when the shape has nothing to bound.
  virtual void ComputeAabb(Aabb& box, const PhysicsTransform& transform) const = 0;
  // True on a hit, with the fraction along the segment and the outward normal there.
  virtual bool RayCast(const RayCastInput& input, RayCastOutput& output, const PhysicsTransform& transform) const = 0;
  virtual void Draw() = 0;
  // Rebuilds the shape for the owner scale; returns the shape.
  virtual Shape* Rescale(const gmath::vec3& ownerScale) = 0;
  virtual const Transform& GetLocalTransform() const { return mLocal; }
  // The owner's Body (attached or not), or null.
  virtual Body* GetBody();
  virtual const Body* GetBody() const;
  virtual bool SetGhost(bool ghost);

  // The component this shape is part of.
  virtual Component& ShapeComponent() = 0;
  virtual const Component& ShapeComponent() const = 0;
  // The hull the narrow phase uses; null for shapes without one (capsules).
  virtual const ConvexHull* Hull() const { return nullptr; }

  // The inspectors' setters; each returns the value it replaced.
  float SetFriction(float friction);
  float SetRestitution(float restitution);

  // Owner's world rotation and position composed with the offset (no scale: it is in the hull).
  PhysicsTransform ComputeWorldTransform() const;
  // The same from the owner's world rotation and position.
  PhysicsTransform WorldTransformFrom(const gmath::mat3& ownerRotation, const gmath::vec3& ownerPosition) const {
    return PhysicsTransform{ownerRotation * mLocal.Rotation, ownerRotation * mLocal.Translation + ownerPosition};
  }
  // The pose cached by the body at the start of a step (the narrow phase reads it).
  const PhysicsTransform& WorldTransform() const { return mWorldTransform; }
  void SetWorldTransform(const PhysicsTransform& pose) { mWorldTransform = pose; }
  bool IsComponentActive() const;
  // Whether the shape's component and its owner object are both active.
  bool IsActiveInWorld() const;

  float Restitution = 0.0f;
  float Friction = 0.0f;
  int32_t mProxyId = -1;  // the node in the broad-phase tree, -1 without one
  Transform mLocal;       // Translation = the offset, Scale = the box scale
  Shape* mNextShape = nullptr;
  bool Ghost = false;
  Body* mAttachedBody = nullptr;  // the body whose shape list holds this shape

 protected:
  // Takes the shape out of its body and the broad phase (the component's destructor calls it).
  void DetachFromBody();
  const Composition* OwnerObject() const;

 private:
  PhysicsTransform mWorldTransform;
};

}  // namespace Framework
