#pragma once
#include <cstdint>
#include <vector>

#include "math/gmath.h"
#include "physics/ConvexHull.h"
#include "physics/PhysicsConstants.h"
#include "physics/PhysicsTransform.h"
#include "physics/SeparatingFace.h"

// The narrow phase between two convex hulls: a separating-axis test over both hulls' face
// normals and their edge pairs, then one edge contact or a clipped face contact.
namespace Framework {

// Which features made a contact point; the solver matches points across steps by this key.
struct FeatureKey {
  int32_t ids[4] = {kNoFeature, kNoFeature, kNoFeature, kNoFeature};
  bool operator==(const FeatureKey&) const = default;
};

struct FaceQuery {
  int32_t index = -1;
  float separation = kNoSeparation;
};

struct EdgeQuery {
  int32_t edgeA = -1;
  int32_t edgeB = -1;
  float separation = kNoSeparation;
};

struct ClipPlane {
  gmath::vec3 normal;
  float offset = 0.0f;
  int32_t edgeId = -1;
};

struct ClipVertex {
  gmath::vec3 position;
  FeatureKey key;
};

// The narrow phase writes position and key; the contact manager fills in the rest.
struct ContactPoint {
  gmath::vec3 position;
  float normalImpulse = 0.0f;
  gmath::vec3 tangent1;
  gmath::vec3 tangent2;
  float tangentImpulse1 = 0.0f;
  float tangentImpulse2 = 0.0f;
  FeatureKey key;
  uint8_t warmStarted = 0;
};

// The count and the separations come first: the narrow phase and the solver read them before
// (or without) the points.
struct Manifold {
  uint32_t pointCount = 0;
  gmath::vec3 normal;  // from shape A towards shape B
  float separations[kMaxManifoldPoints] = {};  // negative when penetrating
  ContactPoint points[kMaxManifoldPoints];
};

// The face of hull A whose plane separates B the most (B's deepest point measured against it).
FaceQuery QueryFaceDirections(const PhysicsTransform& transformA, const ConvexHull& hullA,
                              const PhysicsTransform& transformB, const ConvexHull& hullB);
// The edge pair (half-edge indices 2k of A and B) whose cross product separates the most,
// among pairs that build a face of the Minkowski difference.
EdgeQuery QueryEdgeDirections(const PhysicsTransform& transformA, const ConvexHull& hullA,
                              const PhysicsTransform& transformB, const ConvexHull& hullB);
// Gauss-map test: whether the arcs of the two edges (edge direction, adjacent face normals)
// cross on the unit sphere.
bool IsMinkowskiFace(const gmath::vec3& edgeA, const gmath::vec3& normalA1, const gmath::vec3& normalA2,
                     const gmath::vec3& edgeB, const gmath::vec3& normalB1, const gmath::vec3& normalB2);
// Separation along cross(edgeA, edgeB), pointing away from centreA; kNoSeparation for
// (near) parallel edges.
float EdgeSeparation(const gmath::vec3& pointA, const gmath::vec3& edgeA, const gmath::vec3& pointB,
                     const gmath::vec3& edgeB, const gmath::vec3& centreA);
// Closest points of the infinite lines P1P2 and Q1Q2. Parallel lines take s = 0 and a
// zero-length second line u = 0, so the result is always finite.
void LineClosestPoints(const gmath::vec3& p1, const gmath::vec3& p2, const gmath::vec3& q1, const gmath::vec3& q2,
                       gmath::vec3& onFirst, gmath::vec3& onSecond);

// Side planes of a reference face in world space, one per half-edge of its loop.
void BuildClipPlanes(const PhysicsTransform& transform, const ConvexHull& hull, int32_t face,
                     const gmath::vec3& worldNormal, std::vector<ClipPlane>& planes);
// The incident hull's face most opposed to the reference normal, in world space.
void BuildIncidentPolygon(const PhysicsTransform& transform, const ConvexHull& hull,
                          const gmath::vec3& referenceNormal, std::vector<ClipVertex>& polygon);
// Sutherland-Hodgman against one plane; keeps the side where Dot(normal, x) <= offset.
void ClipPolygon(const std::vector<ClipVertex>& input, const ClipPlane& plane, std::vector<ClipVertex>& output);

void CreateEdgeContact(Manifold& manifold, const PhysicsTransform& transformA, const ConvexHull& hullA,
                       int32_t edgeA, const PhysicsTransform& transformB, const ConvexHull& hullB,
                       int32_t edgeB, float separation);
// Reference face of the reference hull, incident face of the other. flipped: the reference
// hull is shape B, so normal and keys are turned round to read from A towards B. Clipped
// vertices up to keepDistance above the reference face are kept as points.
void CreateFaceContact(Manifold& manifold, const PhysicsTransform& referenceTransform,
                       const ConvexHull& referenceHull, int32_t referenceFace,
                       const PhysicsTransform& incidentTransform, const ConvexHull& incidentHull, bool flipped,
                       float keepDistance = 0.0f);

// Replaces the manifold's points with the contact of the two hulls; none when they are
// separated by more than keepDistance or either hull is empty. With keepDistance 0 only
// overlapping hulls give points; a contact that was touching passes kContactKeepDistance so
// that a box rocking on its support keeps the points of the edge that lifts. separatedBy, when
// given, names the face that found the hulls apart (none for an edge axis or a contact).
void CollidePolyhedra(Manifold& manifold, const PhysicsTransform& transformA, const ConvexHull& hullA,
                      const PhysicsTransform& transformB, const ConvexHull& hullB, float keepDistance = 0.0f,
                      SeparatingFace* separatedBy = nullptr);

}  // namespace Framework
