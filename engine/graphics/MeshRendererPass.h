#pragma once
#include <vector>

#include "graphics/Frustum.h"
#include "math/gmath.h"

namespace Framework {

class MeshRenderer;
struct BoundingBox;

enum class MeshPassMode { kShadow, kShaded };

// How a renderer is drawn in a camera pass.
enum class MeshPath {
  kOpaquePhong,  // phong program, with its outline first when it has one
  kOpaquePbr,    // pbr program, never outlined
  kTransparent,  // sent to the transparent list
};

// The model's box enlarged 2.4 times about the model origin, then scaled and moved.
struct CullingBox {
  gmath::vec3 cornerA;
  gmath::vec3 cornerB;
};

inline constexpr float kCullingBoxFactor = 2.4f;
// Boxes whose view-space corners are at least this far apart (squared) are never culled.
inline constexpr float kSmallBoxDistanceSquared = 25.0f;

CullingBox MakeCullingBox(const BoundingBox& modelBox, const gmath::vec3& worldScale,
                          const gmath::vec3& worldPosition);
// True when the renderer is skipped: its box, taken into view space, is outside the frustum
// and small.
bool IsCulled(const FrustumPlanes& planes, const gmath::mat4& view, const CullingBox& box);

// Flash always goes to the transparent list; any mode below full alpha does too; pbr is
// drawn with its own program; every other value is drawn as phong.
MeshPath ChooseMeshPath(int shader, float alpha);
// The transparent pass draws phong renderers (mode 0) with the phong program and every other
// mode with the flash program.
bool DrawsWithFlashWhenTransparent(int shader);

struct TransparentEntry {
  MeshRenderer* renderer = nullptr;  // not owned
  float distanceSquared = 0.0f;      // from the owner's own position to the camera
};
using TransparentList = std::vector<TransparentEntry>;

// Far to near: larger distances first.
void SortFarToNear(TransparentList& list);

}  // namespace Framework
