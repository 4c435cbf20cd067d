#pragma once
#include "math/gmath.h"
#include "objects/Component.h"
#include "physics/Shape.h"

namespace Framework {

// A capsule shape: it attaches to its body, has a proxy, draws and can be edited, but it is
// neither saved nor loaded, has no mass data, is never hit by rays and never touches anything.
class Capsule final : public Component, public Shape {
 public:
  Capsule() = default;
  Capsule(const Capsule& source);
  Capsule& operator=(const Capsule&) = delete;
  ~Capsule() override;

  void Initialize() override;
  void Inspect() override;
  uint32_t GetSize() const override { return uint32_t(sizeof(Capsule)); }

  int32_t GetType() const override { return kShapeCapsule; }
  void ComputeMass(MassData&) const override {}
  void ComputeAabb(Aabb& box, const PhysicsTransform& transform) const override;
  bool RayCast(const RayCastInput&, RayCastOutput&, const PhysicsTransform&) const override { return false; }
  void Draw() override;
  Shape* Rescale(const gmath::vec3& ownerScale) override;
  Component& ShapeComponent() override { return *this; }
  const Component& ShapeComponent() const override { return *this; }

  // End points from the offset, the height and the owner's scale y.
  void UpdateEndPoints();
  // Inspector setters; each returns the replaced value. Radius and height are kept in [0.1, 200].
  gmath::vec3 SetOffset(const gmath::vec3& offset);
  float SetRadius(float radius);
  float SetHeight(float height);

  gmath::vec3 mEndA;
  gmath::vec3 mEndB;
  gmath::vec3 Offset;
  float mRadius = 1.0f;
  float mHeight = 1.0f;
};

}  // namespace Framework
