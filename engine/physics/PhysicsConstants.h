#pragma once
#include <cstdint>

namespace Framework {

// ---- Narrow phase: convex hulls and the separating-axis test ----
// Separation of a query that found no axis (the lowest float).
inline constexpr float kNoSeparation = -3.4028235e38f;
// Feature id meaning "no feature" in a contact point's key.
inline constexpr int32_t kNoFeature = 255;
// Points a manifold holds.
inline constexpr int kMaxManifoldPoints = 8;
// Edge pairs whose cross product is shorter than this fraction of |eA| * |eB| count as parallel.
inline constexpr float kParallelEdgeTolerance = 0.005f;
// An edge axis wins only when its separation beats 0.9 * the best face separation + 0.0025.
inline constexpr float kEdgeContactRelativeTolerance = 0.9f;
inline constexpr float kEdgeContactAbsoluteTolerance = 0.0025f;
// Hull B's face becomes the reference only when it beats 0.95 * hull A's + 0.0025.
inline constexpr float kReferenceFaceRelativeTolerance = 0.95f;
inline constexpr float kReferenceFaceAbsoluteTolerance = 0.0025f;
// ---- end narrow phase ----

// ---- Broad phase: dynamic AABB tree, move and pair buffers ----
// Fat boxes are the tight box scaled about its centre by this factor, so small moves stay inside.
inline constexpr float kAabbFattenFactor = 1.02f;
// Nodes of a new tree; the node array doubles when it runs out.
inline constexpr int32_t kTreeInitialCapacity = 16;
// Ids and pairs the move and pair buffers hold at construction; both double when full.
inline constexpr int32_t kMoveBufferInitialCapacity = 5000;
inline constexpr int32_t kPairBufferInitialCapacity = 5000;
// A ray direction component shorter than this counts as parallel to that slab.
inline constexpr float kRayParallelEpsilon = 1.1920929e-7f;
// Colour of the tree's debug boxes in the debug-draw packing (bytes R, G, B, A): opaque red.
inline constexpr uint32_t kTreeDrawColor = 0xFF0000FFu;
// ---- end broad phase ----

}  // namespace Framework
