/*
 * Turns face lists into half-edge hulls with face planes and a list of two-sided edges. Build
 * drives the work: it computes the planes first, then claims half-edges face by face through a map
 * keyed by directed vertex pairs, links each face's loop, and finally gathers the twin pairs.
 * Boxes and triangle meshes are both reduced to a HullFaceList and take that same path; BuildBox
 * then compares the result with the shared unit box before marking the hull as a box.
 */
#include "physics/ConvexHull.h"

#include <cmath>
#include <cstring>
#include <map>
#include <utility>

namespace Framework {
namespace {

using gmath::vec3;
using EdgeMap = std::map<std::pair<int32_t, int32_t>, int32_t>;

bool IsValidIndex(const HullFaceList& faceList, int32_t index) {
  return index >= 0 && index < static_cast<int32_t>(faceList.vertices.size());
}

bool HasValidIndices(const HullFaceList& faceList, const std::vector<int32_t>& face) {
  for (int32_t index : face) {
    if (!IsValidIndex(faceList, index)) return false;
  }
  return true;
}

// Sums over the polygon's edges, so no single corner decides the normal. For the unit box's face
// {1, 2, 6, 5} the sum is (-8, 0, 0), giving normal (-1, 0, 0), and the vertex average (-1, 0, 0)
// gives offset 1. An empty face or a bad index yields the default plane.
HullPlane NewellPlane(const HullFaceList& faceList, const std::vector<int32_t>& face) {
  HullPlane plane;
  if (face.empty() || !HasValidIndices(faceList, face)) return plane;
  vec3 normal(0, 0, 0);
  vec3 centre(0, 0, 0);
  for (size_t i = 0; i < face.size(); ++i) {
    const vec3& v = faceList.vertices[face[i]];
    const vec3& w = faceList.vertices[face[(i + 1) % face.size()]];
    normal.x += (v.y - w.y) * (v.z + w.z);
    normal.y += (v.z - w.z) * (v.x + w.x);
    normal.z += (v.x - w.x) * (v.y + w.y);
    centre = centre + v;
  }
  plane.normal = gmath::Normalize(normal);
  plane.offset = gmath::Dot(plane.normal, (1.0f / static_cast<float>(face.size())) * centre);
  return plane;
}

// Finds or creates the half-edge a -> b for face f. Returns -1 when the pair cannot be
// claimed, which ends the building.
int32_t ClaimHalfEdge(ConvexHull& hull, EdgeMap& edgeMap, int32_t a, int32_t b, int32_t face) {
  if (a == b) return -1;
  const auto forward = edgeMap.find({a, b});
  const auto backward = edgeMap.find({b, a});
  const bool hasForward = forward != edgeMap.end();
  const bool hasBackward = backward != edgeMap.end();
  // Both directions are created at once, the reverse one with face -1 until a neighbour claims it.
  // In the box, face 0 creates 1 -> 2 as half-edge 0 and 2 -> 1 as half-edge 1; face 5 later
  // claims half-edge 1.
  if (!hasForward && !hasBackward) {
    const int32_t t = hull.HalfEdgeCount();
    hull.edges.push_back(HalfEdge{-1, -1, t + 1, face, a});
    hull.edges.push_back(HalfEdge{-1, -1, t, -1, b});
    edgeMap[{a, b}] = t;
    edgeMap[{b, a}] = t + 1;
    return t;
  }
  if (hasForward && hasBackward) {
    HalfEdge& edge = hull.edges[forward->second];
    if (edge.face != -1) return -1;  // the same edge in the same direction twice
    edge.face = face;
    return forward->second;
  }
  return -1;
}

void LinkLoop(ConvexHull& hull, const std::vector<int32_t>& loop) {
  for (size_t i = 0; i < loop.size(); ++i) {
    const int32_t current = loop[i];
    const int32_t following = loop[(i + 1) % loop.size()];
    hull.edges[current].next = following;
    hull.edges[following].prev = current;
  }
}

bool BuildFaceLoop(ConvexHull& hull, EdgeMap& edgeMap, const HullFaceList& faceList, int32_t face,
                   std::vector<int32_t>& loop) {
  const std::vector<int32_t>& indices = faceList.faces[face];
  if (indices.size() < 3 || !HasValidIndices(faceList, indices)) return false;
  loop.clear();
  for (size_t i = 0; i < indices.size(); ++i) {
    const int32_t edge = ClaimHalfEdge(hull, edgeMap, indices[i], indices[(i + 1) % indices.size()], face);
    if (edge < 0) return false;
    loop.push_back(edge);
  }
  // Written only once every edge is claimed, so a face that fails keeps the -1 set by Build.
  hull.faceEdges[face] = loop.front();
  LinkLoop(hull, loop);
  return true;
}

}  // namespace

void ConvexHull::Clear() {
  // A stale valid flag would make FacePlane and GetSupport answer from the old extents.
  box = HullBox{};
  vertices.clear();
  faceEdges.clear();
  planes.clear();
  edges.clear();
  edgePairs.clear();
}

bool ConvexHull::Build(ConvexHull& hull, const HullFaceList& faceList) {
  hull.Clear();
  hull.vertices = faceList.vertices;
  // FaceCount reads the size of this array, so it must be filled before the loop over faces.
  hull.faceEdges.assign(faceList.faces.size(), -1);
  ComputePlanes(hull, faceList);

  EdgeMap edgeMap;
  std::vector<int32_t> loop;
  for (int32_t face = 0; face < hull.FaceCount(); ++face) {
    // A face that fails midway keeps no loop: its half-edges are not linked into a ring.
    if (!BuildFaceLoop(hull, edgeMap, faceList, face, loop)) {
      CollectEdgePairs(hull);
      return false;
    }
  }
  CollectEdgePairs(hull);
  return true;
}

void ConvexHull::CollectEdgePairs(ConvexHull& hull) {
  hull.edgePairs.clear();
  const int32_t halfEdgeCount = hull.HalfEdgeCount();
  // ClaimHalfEdge appends twins together, so stepping by two visits each pair once.
  for (int32_t i = 0; i + 1 < halfEdgeCount; i += 2) {
    const HalfEdge& first = hull.edges[i];
    const HalfEdge& second = hull.edges[i + 1];
    // Border edges of an open surface are left out: a lone triangle builds successfully with 6
    // half-edges and no edge pairs.
    if (first.face < 0 || second.face < 0) continue;
    HullEdge edge;
    edge.origin = first.origin;
    edge.end = second.origin;
    edge.point = hull.vertices[size_t(edge.origin)];
    edge.direction = hull.vertices[size_t(edge.end)] - edge.point;
    edge.lengthSquared = gmath::LengthSquared(edge.direction);
    edge.index = i;
    edge.face1 = first.face;
    edge.face2 = second.face;
    hull.edgePairs.push_back(edge);
  }
}

namespace {

HullFaceList BoxFaceList(const vec3& h) {
  HullFaceList faceList;
  for (int32_t i = 0; i < 8; ++i) faceList.vertices.push_back(ConvexHull::BoxVertex(h, i));
  faceList.faces = {{1, 2, 6, 5}, {4, 7, 3, 0}, {3, 7, 6, 2}, {0, 1, 5, 4}, {4, 5, 6, 7}, {0, 3, 2, 1}};
  return faceList;
}

// Compares bytes, so 0 and -0 differ. FacePlane substitutes the unit box's normal for the hull's
// own, which gives identical results only if the bits match.
bool SameBits(const vec3& a, const vec3& b) { return std::memcmp(&a, &b, sizeof(vec3)) == 0; }

}  // namespace

const ConvexHull& ConvexHull::BoxTopology() {
  static const ConvexHull unitBox = [] {
    ConvexHull hull;
    // Build is called directly because BuildBox itself calls BoxTopology and would re-enter this
    // static's initialisation.
    Build(hull, BoxFaceList(vec3(1, 1, 1)));
    return hull;
  }();
  return unitBox;
}

void ConvexHull::BuildBox(ConvexHull& hull, const vec3& h) {
  Build(hull, BoxFaceList(h));
  // Odd extents (zero, negative, or so large or small that the face normals do not come out as
  // the unit box's) keep the general path.
  const ConvexHull& unitBox = BoxTopology();
  // The negated form also turns away NaN extents, since every comparison with NaN is false.
  if (!(h.x > 0.0f && h.y > 0.0f && h.z > 0.0f) || hull.planes.size() != unitBox.planes.size()) return;
  for (size_t f = 0; f < hull.planes.size(); ++f) {
    if (!SameBits(hull.planes[f].normal, unitBox.planes[f].normal) || !std::isfinite(hull.planes[f].offset)) return;
  }
  hull.box.valid = true;
  hull.box.halfExtents = h;
  for (size_t f = 0; f < hull.planes.size(); ++f) hull.box.faceOffsets[f] = hull.planes[f].offset;
}

// Edges pair up by vertex index, not by position, so triangles that meet at duplicated vertices do
// not become neighbours.
bool ConvexHull::BuildFromMesh(ConvexHull& hull, const vec3& scale, const std::vector<vec3>& meshVertices,
                               const std::vector<int32_t>& meshIndices) {
  HullFaceList faceList;
  faceList.vertices.reserve(meshVertices.size());
  for (const vec3& v : meshVertices) faceList.vertices.push_back(vec3(v.x * scale.x, v.y * scale.y, v.z * scale.z));
  faceList.faces.reserve(meshIndices.size() / 3);
  // Adding to i avoids the unsigned wrap that size() - 2 would give on an empty list. With 7
  // indices, i takes 0 and 3, and the last index is dropped.
  for (size_t i = 0; i + 2 < meshIndices.size(); i += 3) {
    faceList.faces.push_back({meshIndices[i], meshIndices[i + 1], meshIndices[i + 2]});
  }
  return Build(hull, faceList);
}

void ConvexHull::ComputePlanes(ConvexHull& hull, const HullFaceList& faceList) {
  hull.planes.clear();
  hull.planes.reserve(faceList.faces.size());
  // Every face gets an entry, even an invalid one, which keeps planes and faceEdges aligned by
  // face number.
  for (const std::vector<int32_t>& face : faceList.faces) hull.planes.push_back(NewellPlane(faceList, face));
}

}  // namespace Framework
