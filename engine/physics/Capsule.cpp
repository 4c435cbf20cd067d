/*
 * Places a capsule around its offset along the owner's y axis, keeps that placement current and
 * shows it in the inspector and the debug view. The end points are cached in the owner's local
 * frame with scale y already applied, so whatever changes the offset, the height or the owner's
 * scale has to refresh them. Bounds and drawing read the owner's transform afresh and fall back to
 * default values when there is none.
 */
#include "physics/Capsule.h"

#include <imgui.h>

#include <algorithm>

#include "graphics/DebugDraw.h"
#include "objects/Composition.h"
#include "objects/GameObjectFactory.h"
#include "objects/UndoStack.h"
#include "physics/Body.h"
#include "physics/PhysicsConstants.h"
#include "physics/PhysicsMath.h"

namespace Framework {

using gmath::vec3;

namespace {

// Null when the factory does not exist or the owner is not found, so callers must handle a missing
// transform.
const Transform* TransformOf(ObjectId owner) {
  const Composition* object = gFactory ? gFactory->FindObject(owner) : nullptr;
  return object ? object->GetTransform() : nullptr;
}

// ImGui leaves a drag unbounded when minimum and maximum are equal, so limits are applied by the
// setters.
bool DragFloatRow(const char* label, const char* id, float& value) {
  ImGui::Text("%s", label);
  ImGui::SameLine(80.0f);
  return ImGui::DragFloat(id, &value, 0.1f, 0.0f, 0.0f, "%.3f");
}

}  // namespace

Capsule::Capsule(const Capsule& source)
    : Component(source),
      Shape(source),
      mEndA(source.mEndA),
      mEndB(source.mEndB),
      Offset(source.Offset),
      mRadius(source.mRadius),
      mHeight(source.mHeight) {}

Capsule::~Capsule() { DetachFromBody(); }

// The end points are refreshed even when the capsule stays unattached because its body already has
// a shape.
void Capsule::Initialize() {
  UpdateEndPoints();
  if (mAttachedBody) return;
  Body* body = GetBody();
  if (!body || body->GetShape()) return;
  body->mShapeKind = kShapeKindCapsule;
  body->AttachShape(this);
}

// The widgets edit copies, and only a real difference is pushed, so an idle frame adds no undo
// entry.
void Capsule::Inspect() {
  vec3 offset = Offset;
  ImGui::Text("OffSet");
  ImGui::SameLine(80.0f);
  ImGui::DragFloat3("##offset", &offset.x, 0.1f);
  if (offset.x != Offset.x || offset.y != Offset.y || offset.z != Offset.z)
    PushUndoable(this, &Capsule::SetOffset, offset);

  float radius = mRadius;
  if (DragFloatRow("Radius", "##casRadius", radius) && radius != mRadius)
    PushUndoable(this, &Capsule::SetRadius, radius);
  float height = mHeight;
  if (DragFloatRow("Height", "##casHeight", height) && height != mHeight)
    PushUndoable(this, &Capsule::SetHeight, height);
}

// The bounds reach the full height from the offset (twice the end points' distance), plus the
// radius.
void Capsule::ComputeAabb(Aabb& box, const PhysicsTransform&) const {
  const Transform* transform = TransformOf(mOwner);
  const gmath::mat3 rotation = transform ? transform->Rotation : gmath::mat3();
  const vec3 position = transform ? transform->Translation : vec3();
  const vec3 scale = transform ? transform->Scale : vec3(1.0f, 1.0f, 1.0f);
  // With height 2, scale y 1 and radius 0.5 the unrotated box is 5 units tall.
  const vec3 reach(0.0f, mHeight * scale.y, 0.0f);
  const vec3 top = rotation * (Offset + reach) + position;
  const vec3 bottom = rotation * (Offset - reach) + position;
  const float radius = mRadius * std::max(scale.x, scale.z);
  const vec3 extent(radius, radius, radius);
  box = Aabb::Union(Aabb{top - extent, top + extent}, Aabb{bottom - extent, bottom + extent});
}

void Capsule::Draw() {
  const Transform* transform = TransformOf(mOwner);
  const gmath::mat3 rotation = transform ? transform->Rotation : gmath::mat3();
  const vec3 position = transform ? transform->Translation : vec3();
  const vec3 scale = transform ? transform->Scale : vec3(1.0f, 1.0f, 1.0f);
  if (const Body* body = GetBody())
    gDebugDraw.AddArrow(position, body->mLinearVelocity, kCapsuleArrowLength, kCapsuleArrowColor);
  // A sphere cannot stretch, so the larger of scale x and z counts: radius 1 with scales 2 and 3
  // draws as 3.
  const float radius = mRadius * std::max(scale.x, scale.z);
  gDebugDraw.AddSphere(rotation * mEndA + position, radius, kShapeDrawColor);
  gDebugDraw.AddSphere(rotation * mEndB + position, radius, kShapeDrawColor);
}

// The argument is ignored; the owner's transform must already hold the new scale.
Shape* Capsule::Rescale(const gmath::vec3&) {
  UpdateEndPoints();
  return this;
}

// Height 4 with scale y 1.5 puts the ends 3 above and below the offset.
void Capsule::UpdateEndPoints() {
  const Transform* transform = TransformOf(mOwner);
  const float scaleY = transform ? transform->Scale.y : 1.0f;
  const vec3 half(0.0f, mHeight * scaleY * 0.5f, 0.0f);
  mEndA = Offset + half;
  mEndB = Offset - half;
}

gmath::vec3 Capsule::SetOffset(const gmath::vec3& offset) {
  const vec3 replaced = Offset;
  Offset = offset;
  // The shape's local transform repeats the offset, so both must change together.
  mLocal.Translation = offset;
  UpdateEndPoints();
  return replaced;
}

float Capsule::SetRadius(float radius) {
  const float replaced = mRadius;
  mRadius = std::clamp(radius, kCapsuleMinSize, kCapsuleMaxSize);
  return replaced;
}

float Capsule::SetHeight(float height) {
  const float replaced = mHeight;
  mHeight = std::clamp(height, kCapsuleMinSize, kCapsuleMaxSize);
  UpdateEndPoints();
  return replaced;
}

}  // namespace Framework
