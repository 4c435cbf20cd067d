/*
 * Keeps a hull sized by two scales, the shape's own and its owner's, and answers questions about
 * mass, bounds and ray hits from it. Initialize builds the hull and then offers the shape to the
 * owner's body; a later change of scale rebuilds through the virtual BuildHull and has the
 * attached body synchronize its proxy. The box hull leaves the offset out, so placement comes only
 * from the pose handed to a query. Inspector edits go through setters that return the value they
 * replaced.
 */
#include "physics/Polyhedron.h"

#include <imgui.h>

#include "graphics/DebugDraw.h"
#include "objects/Composition.h"
#include "objects/GameObjectFactory.h"
#include "objects/Serializer.h"
#include "objects/UndoStack.h"
#include "physics/Body.h"
#include "physics/PhysicsConstants.h"
#include "physics/PhysicsMath.h"
#include "physics/ShapeRayCast.h"

namespace Framework {

using gmath::vec3;
using PhysicsMath::MultiplyComponents;

namespace {

// The box hull's twelve edges by vertex index.
constexpr int kBoxEdges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                  {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};

bool Differs(const vec3& a, const vec3& b) { return a.x != b.x || a.y != b.y || a.z != b.z; }

// Looks the owner up by id on every call, so no pointer to it is kept. Callers must handle null:
// there may be no factory, no such object or no Transform.
const Transform* TransformOf(ObjectId owner) {
  const Composition* object = gFactory ? gFactory->FindObject(owner) : nullptr;
  return object ? object->GetTransform() : nullptr;
}

}  // namespace

Polyhedron::Polyhedron(const Polyhedron& source) : IPolyhedron(source), Shape(source) {}

// Detaches while mHull and this class's overrides still exist; both are gone once the base
// destructors run.
Polyhedron::~Polyhedron() { DetachFromBody(); }

void Polyhedron::Serialize(Serializer& serializer) {
  serializer.WriteFloat("Friction", Friction);
  serializer.WriteFloat("Restitution", Restitution);
  serializer.WriteVec3("Scale", mLocal.Scale.x, mLocal.Scale.y, mLocal.Scale.z);
  serializer.WriteVec3("Offset", mLocal.Translation.x, mLocal.Translation.y, mLocal.Translation.z);
  serializer.WriteBool("Ghost", &Ghost);
}

// The reads carry no names, so they must keep Serialize's order. Only settings change here; the
// hull keeps its old size until the next build.
void Polyhedron::Deserialize(Serializer& serializer) {
  serializer.ReadFloat(Friction);
  serializer.ReadFloat(Restitution);
  serializer.ReadVec3(mLocal.Scale.x, mLocal.Scale.y, mLocal.Scale.z);
  serializer.ReadVec3(mLocal.Translation.x, mLocal.Translation.y, mLocal.Translation.z);
  serializer.ReadBool(Ghost);
}

void Polyhedron::Initialize() {
  // The hull comes first because an empty one gives zero inertia and no bounds to a body that asks
  // on attachment.
  BuildHull(OwnerWorldScale());
  AttachToBody();
}

void Polyhedron::Refresh() { Rescale(OwnerWorldScale()); }

// The widgets edit copies, so the member still holds its old value when a setter runs and can
// return it. DragFloat3 needs x, y and z to lie next to each other in memory.
void Polyhedron::Inspect() {
  vec3 scale = mLocal.Scale;
  ImGui::Text("Box Scale");
  ImGui::SameLine(80.0f);
  ImGui::DragFloat3("##scaleAABB", &scale.x, 0.1f);
  if (Differs(scale, mLocal.Scale)) PushUndoable(this, &Polyhedron::SetScale, scale);

  vec3 offset = mLocal.Translation;
  ImGui::Text("OffSet");
  ImGui::SameLine(80.0f);
  ImGui::DragFloat3("##offSet", &offset.x, 0.1f);
  if (Differs(offset, mLocal.Translation)) PushUndoable(this, &Polyhedron::SetOffset, offset);

  float friction = Friction;
  ImGui::Text("Friction");
  ImGui::SameLine(80.0f);
  ImGui::DragFloat("##friction", &friction, 0.1f, 0.0f, 0.0f, "%.3f");
  if (friction != Friction) PushUndoable(this, &Shape::SetFriction, friction);

  float restitution = Restitution;
  ImGui::Text("Restitution");
  ImGui::SameLine(80.0f);
  ImGui::DragFloat("##Restitution", &restitution, 0.1f, 0.0f, 0.0f, "%.3f");
  if (restitution != Restitution) PushUndoable(this, &Shape::SetRestitution, restitution);

  bool ghost = Ghost;
  ImGui::Text("Ghost");
  ImGui::SameLine();
  ImGui::Checkbox("##ghost", &ghost);
  if (ghost != Ghost) PushUndoable(this, &Polyhedron::SetGhost, ghost);
}

void Polyhedron::Draw() {
  if (!IsActiveInWorld()) return;
  DrawHullEdges(ComputeWorldTransform());
}

void Polyhedron::DrawHullEdges(const PhysicsTransform& pose) const {
  // kBoxEdges indexes vertices 0 to 7; a smaller hull would be read out of range.
  if (mHull.VertexCount() < 8) return;
  for (const auto& edge : kBoxEdges)
    gDebugDraw.AddLine(TransformPoint(pose, mHull.vertices[edge[0]]), TransformPoint(pose, mHull.vertices[edge[1]]),
                       kShapeDrawColor);
}

// The qualified name matters: a plain SetGhost call would recurse into this override.
bool Polyhedron::SetGhost(bool ghost) { return Shape::SetGhost(ghost); }

gmath::vec3 Polyhedron::SetOffset(const gmath::vec3& offset) {
  const vec3 replaced = mLocal.Translation;
  mLocal.Translation = offset;
  if (Body* body = GetBody()) body->SyncFromTransform();
  return replaced;
}

gmath::vec3 Polyhedron::SetScale(const gmath::vec3& scale) {
  const vec3 replaced = mLocal.Scale;
  Body* body = mAttachedBody;
  // Contacts go before the hull they were computed from is cleared; the proxy is synchronized
  // last, from the new hull.
  if (body) body->RemoveShapeContacts(this);
  mHull.Clear();
  mLocal.Scale = scale;
  BuildHull(OwnerWorldScale());
  if (body) body->SynchronizeProxy();
  return replaced;
}

// Worked out from the settings, not the hull: Scale 0.5 under a world scale of 4 gives 2. Without
// a Transform it is zero, whereas OwnerWorldScale falls back to ones.
gmath::vec3 Polyhedron::GetHalfExtents() const {
  const Transform* transform = TransformOf(mOwner);
  return transform ? MultiplyComponents(mLocal.Scale, transform->GetWorldScale()) : vec3();
}

// Takes massData.mass as input and fills in the rest, treating the hull as a solid box of its
// bounds. Full extents (2, 4, 6) with mass 12 give a diagonal of 52, 40 and 20. An empty hull
// leaves inertia and centre at zero.
void Polyhedron::ComputeMass(MassData& massData) const {
  massData.inertia = PhysicsMath::ZeroMatrix();
  massData.centre = vec3();
  if (mHull.vertices.empty()) return;
  const Aabb bounds = Aabb::FromPoints(mHull.vertices.data(), mHull.VertexCount());
  const vec3 extents = bounds.max - bounds.min;
  const float m = massData.mass;
  massData.inertia.at(0, 0) = (extents.y * extents.y + extents.z * extents.z) * m * kOneTwelfth;
  massData.inertia.at(1, 1) = (extents.x * extents.x + extents.z * extents.z) * m * kOneTwelfth;
  massData.inertia.at(2, 2) = (extents.x * extents.x + extents.y * extents.y) * m * kOneTwelfth;
  vec3 sum;
  for (const vec3& vertex : mHull.vertices) sum = sum + vertex;
  // The centre is the plain average of the vertices, which is zero for a box centred on its
  // origin.
  massData.centre = PhysicsMath::Scale(sum, 1.0f / float(mHull.VertexCount()));
}

void Polyhedron::ComputeAabb(Aabb& box, const PhysicsTransform& transform) const {
  if (mHull.IsBox()) {
    box = Aabb::FromBox(mHull.box.halfExtents, transform.rotation, transform.position);
    return;
  }
  // With fewer than three vertices the caller's box is left as it was.
  if (mHull.VertexCount() < 3) return;
  box = Aabb::FromTransformedPoints(mHull.vertices.data(), mHull.VertexCount(), transform.rotation,
                                    transform.position);
}

bool Polyhedron::RayCast(const RayCastInput& input, RayCastOutput& output, const PhysicsTransform& transform) const {
  return RayCastHull(mHull, input, output, transform);
}

Shape* Polyhedron::Rescale(const gmath::vec3& ownerScale) {
  mHull.Clear();
  BuildHull(ownerScale);
  if (mAttachedBody) mAttachedBody->SynchronizeProxy();
  return this;
}

void Polyhedron::BuildHull(const gmath::vec3& ownerScale) {
  mHull.Clear();
  ConvexHull::BuildBox(mHull, MultiplyComponents(mLocal.Scale, ownerScale));
}

gmath::vec3 Polyhedron::OwnerWorldScale() const {
  const Transform* transform = TransformOf(mOwner);
  return transform ? transform->GetWorldScale() : vec3(1.0f, 1.0f, 1.0f);
}

void Polyhedron::AttachToBody() {
  // A repeated Initialize stops here, and a body that already has a shape keeps it, so the first
  // shape to attach wins.
  if (mAttachedBody) return;
  Body* body = GetBody();
  if (!body || body->GetShape()) return;
  body->mShapeKind = kShapeKindPolyhedron;
  body->AttachShape(this);
}

}  // namespace Framework
