#pragma once
#include "math/gmath.h"
#include "physics/ConvexHull.h"
#include "physics/IPolyhedron.h"
#include "physics/Shape.h"

namespace Framework {

class Serializer;

// A box collision shape: half extents = box Scale * the owner's scale, placed at the offset
// from the owner.
class Polyhedron : public IPolyhedron, public Shape {
 public:
  Polyhedron() = default;
  // Settings are copied; the hull starts empty and the proxy at -1.
  Polyhedron(const Polyhedron& source);
  Polyhedron& operator=(const Polyhedron&) = delete;
  ~Polyhedron() override;

  // --- Component
  void Serialize(Serializer& serializer) override;
  void Deserialize(Serializer& serializer) override;
  void Initialize() override;
  void Refresh() override;
  void Inspect() override;
  uint32_t GetSize() const override { return uint32_t(sizeof(Polyhedron)); }

  // --- IPolyhedron
  float* GetFriction() override { return &Friction; }
  gmath::vec3 GetOffset() const override { return mLocal.Translation; }
  void Draw() override;
  const Transform& GetLocalTransform() const override { return mLocal; }
  bool GetGhost() const override { return Ghost; }
  bool SetGhost(bool ghost) override;
  gmath::vec3 SetOffset(const gmath::vec3& offset) override;
  gmath::vec3 SetScale(const gmath::vec3& scale) override;
  gmath::vec3 GetHalfExtents() const override;

  // --- Shape
  int32_t GetType() const override { return kShapePolyhedron; }
  void ComputeMass(MassData& massData) const override;
  void ComputeAabb(Aabb& box, const PhysicsTransform& transform) const override;
  bool RayCast(const RayCastInput& input, RayCastOutput& output, const PhysicsTransform& transform) const override;
  Shape* Rescale(const gmath::vec3& ownerScale) override;
  Component& ShapeComponent() override { return *this; }
  const Component& ShapeComponent() const override { return *this; }
  const ConvexHull* Hull() const override { return &mHull; }

  gmath::vec3 BoxScale() const { return mLocal.Scale; }
  const ConvexHull& GetHull() const { return mHull; }

 protected:
  // Builds the hull for box Scale * the given owner scale.
  virtual void BuildHull(const gmath::vec3& ownerScale);
  // The owner's world scale, which every hull build uses; (1, 1, 1) without a Transform.
  gmath::vec3 OwnerWorldScale() const;
  // Attaches to the owner's body when that body has no shape yet.
  void AttachToBody();
  void DrawHullEdges(const PhysicsTransform& pose) const;

  ConvexHull mHull;
};

}  // namespace Framework
