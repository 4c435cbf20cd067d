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

// ---- Shapes ----
// 1/12 of the box inertia formula, as the float the tuning was done with.
inline constexpr float kOneTwelfth = 0.083333336f;
// Shape debug lines: opaque green; capsule velocity arrows: opaque red (bytes R, G, B, A).
inline constexpr uint32_t kShapeDrawColor = 0xFF00FF00u;
inline constexpr uint32_t kCapsuleArrowColor = 0xFF0000FFu;
inline constexpr float kCapsuleArrowLength = 0.5f;
// The inspector keeps capsule radius and height in this range.
inline constexpr float kCapsuleMinSize = 0.1f;
inline constexpr float kCapsuleMaxSize = 200.0f;
// ---- end shapes ----

// ---- Contacts ----
// A touching solid contact keeps the points whose gap is at most this (metres). Without it a
// box resting on another drops the points of whichever edge lifts by a hair: its weight lands
// on one edge, it rocks, and the points come back without their warm start, which is what
// brought tall pyramids down. A new contact still needs the hulls to overlap.
inline constexpr float kContactKeepDistance = 0.01f;
// Tangents shorter than this (squared, and as a length) fall back to a basis from the normal.
inline constexpr float kTangentEpsilon = 1.1920929e-7f;
// |n.x| at or above 1/sqrt(3) builds the fallback tangent in the x-y plane.
inline constexpr float kTangentBasisLimit = 0.57735026f;
// ---- end contacts ----

// ---- Solver and step ----
inline constexpr uint32_t kVelocityIterations = 10;
// Baumgarte factor and the penetration allowed before it pushes.
inline constexpr float kBaumgarte = 0.1f;
inline constexpr float kLinearSlop = 0.005f;
// Approach speeds above this bounce by the restitution.
inline constexpr float kRestitutionThreshold = 1.0f;
// Linear and angular damping: v := v / (1 + kDamping * dt).
inline constexpr float kDamping = 0.1f;
inline constexpr float kDefaultWorldGravity = 9.8f;
// Sleep thresholds (bodies never sleep; the timer only counts).
inline constexpr float kSleepLinearToleranceSquared = 0.05f;
inline constexpr float kSleepAngularToleranceSquared = 0.034906586f;
// Contact points drawn by the shape drawing: radius and opaque red.
inline constexpr float kContactPointDrawRadius = 0.1f;
inline constexpr uint32_t kContactPointDrawColor = 0xFF0000FFu;
// ---- end solver and step ----

}  // namespace Framework
