/*
 * Makes the drawing decisions for mesh renderers without calling GL: whether one is culled, which
 * path draws it and in what order transparent ones go. A pass builds the culling box first, tests
 * it, and then picks the path.
 */
#include "graphics/MeshRendererPass.h"

#include <algorithm>

#include "graphics/MeshFile.h"
#include "graphics/MeshRenderer.h"

namespace Framework {
namespace {

gmath::vec3 ScaleAndMove(const gmath::vec3& corner, const gmath::vec3& scale, const gmath::vec3& position) {
  return {corner.x * kCullingBoxFactor * scale.x + position.x, corner.y * kCullingBoxFactor * scale.y + position.y,
          corner.z * kCullingBoxFactor * scale.z + position.z};
}

gmath::vec3 TransformPoint(const gmath::mat4& matrix, const gmath::vec3& point) {
  const gmath::vec4 moved = matrix * gmath::vec4(point.x, point.y, point.z, 1.0f);
  return {moved.x, moved.y, moved.z};
}

}  // namespace

// A cube corner at 1 with scale 2 and position 10 gives 1 * 2.4 * 2 + 10 = 14.8, and the opposite
// corner 5.2. Rotation is not applied.
CullingBox MakeCullingBox(const BoundingBox& modelBox, const gmath::vec3& worldScale,
                          const gmath::vec3& worldPosition) {
  return {ScaleAndMove(modelBox.minimum, worldScale, worldPosition),
          ScaleAndMove(modelBox.maximum, worldScale, worldPosition)};
}

bool IsCulled(const FrustumPlanes& planes, const gmath::mat4& view, const CullingBox& box) {
  const gmath::vec3 a = TransformPoint(view, box.cornerA);
  const gmath::vec3 b = TransformPoint(view, box.cornerB);
  if (Frustum::TestBox(planes, a, b) != Frustum::kOutside) return false;
  // With a view that keeps lengths, the cube at scale 1 has a squared diagonal of 3 * 4.8 * 4.8 =
  // 69.12 and is kept; at scale 0.5 it is 17.28 and can be culled.
  return gmath::LengthSquared(b - a) < kSmallBoxDistanceSquared;
}

MeshPath ChooseMeshPath(int shader, float alpha) {
  if (shader == kShadingFlash || alpha < 1.0f) return MeshPath::kTransparent;
  return shader == kShadingPbr ? MeshPath::kOpaquePbr : MeshPath::kOpaquePhong;
}

bool DrawsWithFlashWhenTransparent(int shader) { return shader != kShadingPhong; }

void SortFarToNear(TransparentList& list) {
  std::sort(list.begin(), list.end(), [](const TransparentEntry& a, const TransparentEntry& b) {
    return a.distanceSquared > b.distanceSquared;
  });
}

}  // namespace Framework
