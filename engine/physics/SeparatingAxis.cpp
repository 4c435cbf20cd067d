#include "physics/SeparatingAxis.h"

#include <algorithm>
#include <cmath>

namespace Framework {
namespace {

using gmath::mat3;
using gmath::vec3;

mat3 Transpose(const mat3& m) {
  mat3 result;
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) result.at(r, c) = m.at(c, r);
  return result;
}

vec3 Negate(const vec3& v) { return vec3(-v.x, -v.y, -v.z); }

// Hull A's pose expressed in hull B's frame.
PhysicsTransform RelativeTransform(const PhysicsTransform& transformA, const PhysicsTransform& transformB) {
  const mat3 inverseRotationB = Transpose(transformB.rotation);
  return PhysicsTransform{inverseRotationB * transformA.rotation,
                          inverseRotationB * (transformA.position - transformB.position)};
}

// Calls visit(edge) for each half-edge of the face's loop. A face without a loop visits
// nothing; a broken ring stops after as many steps as there are half-edges.
template <typename Visit>
void ForEachLoopEdge(const ConvexHull& hull, int32_t face, Visit visit) {
  const int32_t first = hull.faceEdges[face];
  int32_t edge = first;
  for (int32_t steps = 0; edge >= 0 && steps < hull.HalfEdgeCount(); ++steps) {
    visit(edge);
    edge = hull.edges[edge].next;
    if (edge == first) return;
  }
}

// Both faces of the edge pair (edge, edge + 1) are known.
bool HasBothFaces(const ConvexHull& hull, int32_t edge) {
  return hull.edges[edge].face >= 0 && hull.edges[edge + 1].face >= 0;
}

void AddPoint(Manifold& manifold, const vec3& position, float separation, const FeatureKey& key) {
  if (manifold.pointCount >= static_cast<uint32_t>(kMaxManifoldPoints)) return;
  ContactPoint& point = manifold.points[manifold.pointCount];
  point = ContactPoint{};
  point.position = position;
  point.key = key;
  manifold.separations[manifold.pointCount] = separation;
  ++manifold.pointCount;
}

FeatureKey FlipKey(const FeatureKey& key) {
  return FeatureKey{{key.ids[1], key.ids[0], key.ids[3], key.ids[2]}};
}

vec3 Intersect(const vec3& from, const vec3& to, float distanceFrom, float distanceTo) {
  return from + (distanceFrom / (distanceFrom - distanceTo)) * (to - from);
}

}  // namespace

FaceQuery QueryFaceDirections(const PhysicsTransform& transformA, const ConvexHull& hullA,
                              const PhysicsTransform& transformB, const ConvexHull& hullB) {
  const PhysicsTransform aInB = RelativeTransform(transformA, transformB);
  FaceQuery best;
  for (int32_t face = 0; face < hullA.FaceCount(); ++face) {
    const HullPlane& plane = hullA.planes[face];
    const vec3 normal = aInB.rotation * plane.normal;
    const vec3 support = ConvexHull::GetSupport(hullB, Negate(normal));
    const float separation = gmath::Dot(normal, support) - (gmath::Dot(normal, aInB.position) + plane.offset);
    if (separation > best.separation) {
      best.index = face;
      best.separation = separation;
    }
  }
  return best;
}

bool IsMinkowskiFace(const vec3& edgeA, const vec3& normalA1, const vec3& normalA2, const vec3& edgeB,
                     const vec3& normalB1, const vec3& normalB2) {
  const float b1OnA = gmath::Dot(edgeA, normalB1);
  const float b2OnA = gmath::Dot(edgeA, normalB2);
  const float a1OnB = gmath::Dot(edgeB, normalA1);
  const float a2OnB = gmath::Dot(edgeB, normalA2);
  return b1OnA * b2OnA < 0.0f && a1OnB * a2OnB < 0.0f && a2OnB * b1OnA < 0.0f;
}

float EdgeSeparation(const vec3& pointA, const vec3& edgeA, const vec3& pointB, const vec3& edgeB,
                     const vec3& centreA) {
  vec3 axis = gmath::Cross(edgeA, edgeB);
  const float axisLength = std::sqrt(gmath::LengthSquared(axis));
  const float parallelLimit =
      kParallelEdgeTolerance * std::sqrt(gmath::LengthSquared(edgeA) * gmath::LengthSquared(edgeB));
  if (axisLength < parallelLimit || axisLength <= gmath::kLengthEpsilon) return kNoSeparation;
  axis = (1.0f / axisLength) * axis;
  if (gmath::Dot(axis, pointA - centreA) < 0.0f) axis = Negate(axis);
  return gmath::Dot(axis, pointB - pointA);
}

EdgeQuery QueryEdgeDirections(const PhysicsTransform& transformA, const ConvexHull& hullA,
                              const PhysicsTransform& transformB, const ConvexHull& hullB) {
  const PhysicsTransform aInB = RelativeTransform(transformA, transformB);
  const vec3 centreA = aInB.position;
  EdgeQuery best;
  for (int32_t i = 0; i + 1 < hullA.HalfEdgeCount(); i += 2) {
    if (!HasBothFaces(hullA, i)) continue;
    const vec3 p = TransformPoint(aInB, hullA.vertices[hullA.edges[i].origin]);
    const vec3 q = TransformPoint(aInB, hullA.vertices[hullA.edges[i + 1].origin]);
    const vec3 edgeA = q - p;
    const vec3 normalA1 = aInB.rotation * hullA.planes[hullA.edges[i].face].normal;
    const vec3 normalA2 = aInB.rotation * hullA.planes[hullA.edges[i + 1].face].normal;
    for (int32_t j = 0; j + 1 < hullB.HalfEdgeCount(); j += 2) {
      if (!HasBothFaces(hullB, j)) continue;
      const vec3& pB = hullB.vertices[hullB.edges[j].origin];
      const vec3 edgeB = hullB.vertices[hullB.edges[j + 1].origin] - pB;
      const vec3& normalB1 = hullB.planes[hullB.edges[j].face].normal;
      const vec3& normalB2 = hullB.planes[hullB.edges[j + 1].face].normal;
      if (!IsMinkowskiFace(edgeA, normalA1, normalA2, edgeB, normalB1, normalB2)) continue;
      const float separation = EdgeSeparation(p, edgeA, pB, edgeB, centreA);
      if (separation > best.separation) {
        best.edgeA = i;
        best.edgeB = j;
        best.separation = separation;
      }
    }
  }
  return best;
}

void LineClosestPoints(const vec3& p1, const vec3& p2, const vec3& q1, const vec3& q2, vec3& onFirst,
                       vec3& onSecond) {
  const vec3 d1 = p2 - p1;
  const vec3 d2 = q2 - q1;
  const vec3 r = p1 - q1;
  const float a = gmath::Dot(d1, d1);
  const float e = gmath::Dot(d2, d2);
  const float b = gmath::Dot(d1, d2);
  const float c = gmath::Dot(d1, r);
  const float f = gmath::Dot(d2, r);
  const float denominator = a * e - b * b;
  // Parallel or zero-length lines have no unique closest pair; any finite pair will do.
  const float s = denominator > gmath::kLengthEpsilon * a * e ? (b * f - c * e) / denominator : 0.0f;
  const float u = e > gmath::kLengthEpsilon ? (b * s + f) / e : 0.0f;
  onFirst = p1 + s * d1;
  onSecond = q1 + u * d2;
}

void CreateEdgeContact(Manifold& manifold, const PhysicsTransform& transformA, const ConvexHull& hullA,
                       int32_t edgeA, const PhysicsTransform& transformB, const ConvexHull& hullB, int32_t edgeB,
                       float separation) {
  const vec3 p1 = TransformPoint(transformA, hullA.vertices[hullA.edges[edgeA].origin]);
  const vec3 p2 = TransformPoint(transformA, hullA.vertices[hullA.edges[edgeA + 1].origin]);
  const vec3 q1 = TransformPoint(transformB, hullB.vertices[hullB.edges[edgeB].origin]);
  const vec3 q2 = TransformPoint(transformB, hullB.vertices[hullB.edges[edgeB + 1].origin]);
  vec3 normal = gmath::Normalize(gmath::Cross(p2 - p1, q2 - q1));
  FeatureKey key{{edgeA, edgeB + 1, edgeA + 1, edgeB}};
  if (gmath::Dot(normal, transformB.position - transformA.position) < 0.0f) {
    normal = Negate(normal);
    key = FeatureKey{{edgeB, edgeA + 1, edgeB + 1, edgeA}};
  }
  vec3 onA, onB;
  LineClosestPoints(p1, p2, q1, q2, onA, onB);
  manifold.normal = normal;
  AddPoint(manifold, 0.5f * (onA + onB), separation, key);
}

void BuildClipPlanes(const PhysicsTransform& transform, const ConvexHull& hull, int32_t face,
                     const vec3& worldNormal, std::vector<ClipPlane>& planes) {
  planes.clear();
  ForEachLoopEdge(hull, face, [&](int32_t edge) {
    const vec3 a = TransformPoint(transform, hull.vertices[hull.edges[edge].origin]);
    const vec3 b = TransformPoint(transform, hull.vertices[hull.EndVertex(edge)]);
    const vec3 normal = gmath::Normalize(gmath::Cross(b - a, worldNormal));
    planes.push_back(ClipPlane{normal, gmath::Dot(normal, a), edge});
  });
}

void BuildIncidentPolygon(const PhysicsTransform& transform, const ConvexHull& hull, const vec3& referenceNormal,
                          std::vector<ClipVertex>& polygon) {
  polygon.clear();
  int32_t incidentFace = -1;
  float smallestDot = 0.0f;
  for (int32_t face = 0; face < hull.FaceCount(); ++face) {
    if (hull.faceEdges[face] < 0) continue;  // a face left without a loop has no polygon
    const float dot = gmath::Dot(transform.rotation * hull.planes[face].normal, referenceNormal);
    if (incidentFace < 0 || dot < smallestDot) {
      incidentFace = face;
      smallestDot = dot;
    }
  }
  if (incidentFace < 0) return;
  ForEachLoopEdge(hull, incidentFace, [&](int32_t edge) {
    const HalfEdge& halfEdge = hull.edges[edge];
    const FeatureKey key{{kNoFeature, halfEdge.next, kNoFeature, edge}};
    polygon.push_back(ClipVertex{TransformPoint(transform, hull.vertices[halfEdge.origin]), key});
  });
}

void ClipPolygon(const std::vector<ClipVertex>& input, const ClipPlane& plane, std::vector<ClipVertex>& output) {
  output.clear();
  if (input.empty()) return;
  const ClipVertex* previous = &input.back();
  float previousDistance = gmath::Dot(plane.normal, previous->position) - plane.offset;
  for (const ClipVertex& current : input) {
    const float currentDistance = gmath::Dot(plane.normal, current.position) - plane.offset;
    if (previousDistance <= 0.0f && currentDistance <= 0.0f) {
      output.push_back(current);
    } else if (previousDistance <= 0.0f && currentDistance > 0.0f) {
      const FeatureKey key{{kNoFeature, previous->key.ids[3], plane.edgeId, kNoFeature}};
      output.push_back(
          ClipVertex{Intersect(previous->position, current.position, previousDistance, currentDistance), key});
    } else if (previousDistance > 0.0f && currentDistance <= 0.0f) {
      const FeatureKey key{{plane.edgeId, kNoFeature, kNoFeature, previous->key.ids[3]}};
      output.push_back(
          ClipVertex{Intersect(previous->position, current.position, previousDistance, currentDistance), key});
      output.push_back(current);
    }
    previous = &current;
    previousDistance = currentDistance;
  }
}

void CreateFaceContact(Manifold& manifold, const PhysicsTransform& referenceTransform,
                       const ConvexHull& referenceHull, int32_t referenceFace,
                       const PhysicsTransform& incidentTransform, const ConvexHull& incidentHull, bool flipped) {
  const HullPlane& plane = referenceHull.planes[referenceFace];
  const vec3 normal = referenceTransform.rotation * plane.normal;
  const float offset = plane.offset + gmath::Dot(normal, referenceTransform.position);
  manifold.normal = flipped ? Negate(normal) : normal;

  // Scratch lists keep their capacity from call to call, so steady contact does not allocate.
  thread_local std::vector<ClipPlane> sidePlanes;
  thread_local std::vector<ClipVertex> polygon;
  thread_local std::vector<ClipVertex> clipped;
  BuildClipPlanes(referenceTransform, referenceHull, referenceFace, normal, sidePlanes);
  if (sidePlanes.empty()) return;
  BuildIncidentPolygon(incidentTransform, incidentHull, normal, polygon);
  for (const ClipPlane& sidePlane : sidePlanes) {
    ClipPolygon(polygon, sidePlane, clipped);
    if (clipped.empty()) return;
    std::swap(polygon, clipped);
  }

  for (const ClipVertex& vertex : polygon) {
    const float separation = gmath::Dot(normal, vertex.position) - offset;
    if (separation > 0.0f) continue;
    AddPoint(manifold, vertex.position - separation * normal, separation, flipped ? FlipKey(vertex.key) : vertex.key);
  }
}

void CollidePolyhedra(Manifold& manifold, const PhysicsTransform& transformA, const ConvexHull& hullA,
                      const PhysicsTransform& transformB, const ConvexHull& hullB) {
  manifold.pointCount = 0;
  if (hullA.IsEmpty() || hullB.IsEmpty()) return;

  const FaceQuery faceA = QueryFaceDirections(transformA, hullA, transformB, hullB);
  if (faceA.index < 0 || faceA.separation > 0.0f) return;
  const FaceQuery faceB = QueryFaceDirections(transformB, hullB, transformA, hullA);
  if (faceB.index < 0 || faceB.separation > 0.0f) return;
  const EdgeQuery edge = QueryEdgeDirections(transformA, hullA, transformB, hullB);
  if (edge.separation > 0.0f) return;

  const float bestFaceSeparation = std::max(faceA.separation, faceB.separation);
  if (edge.separation > kEdgeContactRelativeTolerance * bestFaceSeparation + kEdgeContactAbsoluteTolerance) {
    CreateEdgeContact(manifold, transformA, hullA, edge.edgeA, transformB, hullB, edge.edgeB, edge.separation);
  } else if (faceB.separation > kReferenceFaceRelativeTolerance * faceA.separation + kReferenceFaceAbsoluteTolerance) {
    CreateFaceContact(manifold, transformB, hullB, faceB.index, transformA, hullA, true);
  } else {
    CreateFaceContact(manifold, transformA, hullA, faceA.index, transformB, hullB, false);
  }
}

}  // namespace Framework
