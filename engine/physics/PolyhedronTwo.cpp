/*
 * Uses a mesh's hull in place of the box: the owner's model name is looked up at Initialize and is
 * the key to the vertices and indices that the physics system holds. Without a name, a system or
 * data under that name, the hull is empty and nothing is drawn.
 */
#include "physics/PolyhedronTwo.h"

#include "graphics/DebugDraw.h"
#include "objects/Composition.h"
#include "objects/GameObjectFactory.h"
#include "physics/PhysicsConstants.h"
#include "physics/PhysicsMath.h"
#include "physics/PhysicsSystem.h"

namespace Framework {

ModelNameLookup gMeshHullModelName = nullptr;

void PolyhedronTwo::Initialize() {
  FindModelName();
  BuildHull(OwnerWorldScale());
  AttachToBody();
}

void PolyhedronTwo::Refresh() { Rescale(OwnerWorldScale()); }

// The hook and a MeshRenderer on the owner are both needed at this moment; Refresh does not look
// the name up again.
void PolyhedronTwo::FindModelName() {
  mModelName.clear();
  if (gMeshHullModelName && gFactory && gFactory->GetComponent(mOwner, kMeshRenderer))
    mModelName = gMeshHullModelName(mOwner);
}

void PolyhedronTwo::BuildHull(const gmath::vec3& ownerScale) {
  mHull.Clear();
  const MeshHullData* mesh = gPhysics && !mModelName.empty() ? gPhysics->FindMeshHull(mModelName) : nullptr;
  if (!mesh) return;
  ConvexHull::BuildFromMesh(mHull, PhysicsMath::MultiplyComponents(mLocal.Scale, ownerScale), mesh->vertices,
                            mesh->indices);
}

void PolyhedronTwo::Draw() {
  const MeshHullData* mesh = gPhysics && !mModelName.empty() ? gPhysics->FindMeshHull(mModelName) : nullptr;
  if (!mesh || !IsActiveInWorld()) return;
  const PhysicsTransform pose = ComputeWorldTransform();
  const int32_t vertexCount = mHull.VertexCount();
  // Testing i + 2 keeps an incomplete last triangle out: 7 indices draw two triangles and leave
  // the last index unused.
  for (size_t i = 0; i + 2 < mesh->indices.size(); i += 3) {
    const int32_t a = mesh->indices[i], b = mesh->indices[i + 1], c = mesh->indices[i + 2];
    // The indices come from the cached mesh but the vertices from the hull built earlier, so they
    // are checked against the hull.
    if (a < 0 || b < 0 || c < 0 || a >= vertexCount || b >= vertexCount || c >= vertexCount) continue;
    const gmath::vec3 pa = TransformPoint(pose, mHull.vertices[a]);
    const gmath::vec3 pb = TransformPoint(pose, mHull.vertices[b]);
    const gmath::vec3 pc = TransformPoint(pose, mHull.vertices[c]);
    gDebugDraw.AddLine(pa, pb, kShapeDrawColor);
    gDebugDraw.AddLine(pb, pc, kShapeDrawColor);
    gDebugDraw.AddLine(pc, pa, kShapeDrawColor);
  }
}

gmath::vec3 PolyhedronTwo::GetHalfExtents() const {
  const Composition* owner = gFactory ? gFactory->FindObject(mOwner) : nullptr;
  const Transform* transform = owner ? owner->GetTransform() : nullptr;
  return transform ? PhysicsMath::MultiplyComponents(mLocal.Scale, transform->Scale) : gmath::vec3();
}

}  // namespace Framework
