#pragma once
#include <cstdint>
#include <vector>

#include "math/gmath.h"

namespace Framework {

// A face's plane: a point x lies on it when Dot(normal, x) == offset; the normal points out.
struct HullPlane {
  gmath::vec3 normal;
  float offset = 0.0f;
};

// Half-edges come in twin pairs 2k and 2k + 1; the end vertex of an edge is its twin's origin.
struct HalfEdge {
  int32_t prev = -1;
  int32_t next = -1;  // the following half-edge of the same face loop
  int32_t twin = -1;
  int32_t face = -1;  // -1 while no face has claimed it
  int32_t origin = -1;
};

// An edge with a face on both sides (half-edges index and index + 1), in the hull's frame. The
// narrow phase reads these on every query, so they are worked out once when the hull is built.
// The first eight words are read as two quadruples, (point, squared length) and (direction,
// index), by the edge query.
struct HullEdge {
  gmath::vec3 point;  // origin of the half-edge index
  float lengthSquared = 0.0f;
  gmath::vec3 direction;  // to the origin of index + 1
  int32_t index = 0;
  int32_t face1 = 0;  // face of index
  int32_t face2 = 0;  // face of index + 1
  int32_t origin = 0;  // vertex at point
  int32_t end = 0;     // vertex at point + direction
};

// Builder input: vertices and, per face, its vertex indices counter-clockwise seen from outside.
struct HullFaceList {
  std::vector<gmath::vec3> vertices;
  std::vector<std::vector<int32_t>> faces;
};

// What box-against-box queries read in place of a box hull's arrays: the half extents and the
// face offsets. Every box shares one set of half-edges and face normals (BoxTopology), so with
// these its vertices and planes follow exactly; the queries then touch no hull memory.
struct HullBox {
  bool valid = false;  // the hull is exactly the box BuildBox makes
  gmath::vec3 halfExtents;
  float faceOffsets[6] = {};
};

// A convex hull in half-edge form, in the shape's local frame with its scale applied. The
// arrays grow with the hull, so meshes larger than a box fit too.
struct ConvexHull {
  HullBox box;  // set by BuildBox; whatever edits the arrays afterwards must clear it
  std::vector<gmath::vec3> vertices;
  std::vector<int32_t> faceEdges;  // per face one half-edge of its loop, -1 when it has none
  std::vector<HullPlane> planes;   // per face
  std::vector<HalfEdge> edges;
  std::vector<HullEdge> edgePairs;  // the twin pairs with both faces, in half-edge order

  int32_t VertexCount() const { return static_cast<int32_t>(vertices.size()); }
  int32_t FaceCount() const { return static_cast<int32_t>(faceEdges.size()); }
  int32_t HalfEdgeCount() const { return static_cast<int32_t>(edges.size()); }
  // A hull without vertices or faces takes part in no contact.
  bool IsEmpty() const { return vertices.empty() || faceEdges.empty(); }
  bool IsBox() const { return box.valid; }
  int32_t EndVertex(int32_t edge) const { return edges[edges[edge].twin].origin; }
  // Frees the arrays; all counts become 0.
  void Clear();

  // Builds from a face list, replacing what the hull held. Returns false when the edges do not
  // pair up (an edge used twice in one direction, an edge with only one side already seen, a
  // face of fewer than 3 vertices or a bad vertex index); the hull then keeps the faces before
  // the bad one and the bad face and all later ones have no loop.
  static bool Build(ConvexHull& hull, const HullFaceList& faceList);
  // A box from -halfExtents to +halfExtents: 8 vertices, 6 faces (-x, +x, -y, +y, +z, -z),
  // 24 half-edges. The hull is marked as a box when its planes came out as BoxTopology's (any
  // positive finite extents that neither overflow nor underflow).
  static void BuildBox(ConvexHull& hull, const gmath::vec3& halfExtents);
  // The unit box: the half-edges, face loops and face normals of every hull marked as a box.
  static const ConvexHull& BoxTopology();
  // Vertex i of a box hull of the given half extents, exactly as BuildBox places it.
  static gmath::vec3 BoxVertex(const gmath::vec3& halfExtents, int32_t i);
  // Face f's plane; a box gives it without reading its arrays.
  HullPlane FacePlane(int32_t face) const;
  // A hull of triangles: the vertices scaled per axis, every three indices one face (a
  // trailing incomplete triangle is ignored). Empty lists give an empty hull.
  static bool BuildFromMesh(ConvexHull& hull, const gmath::vec3& scale,
                            const std::vector<gmath::vec3>& meshVertices,
                            const std::vector<int32_t>& meshIndices);
  // Rebuilds edgePairs from the half-edges and vertices; Build calls it.
  static void CollectEdgePairs(ConvexHull& hull);
  // Face planes by Newell's method; a degenerate face gets a zero normal.
  static void ComputePlanes(ConvexHull& hull, const HullFaceList& faceList);
  // The vertex farthest along direction (the first in index order on ties); the origin for a
  // hull without vertices.
  static gmath::vec3 GetSupport(const ConvexHull& hull, const gmath::vec3& direction);
};

// Per box vertex, the sign of each half extent, in BuildBox's vertex order.
inline constexpr float kBoxVertexSigns[8][3] = {{1, 1, -1}, {-1, 1, -1}, {-1, -1, -1}, {1, -1, -1},
                                                {1, 1, 1},  {-1, 1, 1},  {-1, -1, 1},  {1, -1, 1}};

inline gmath::vec3 ConvexHull::BoxVertex(const gmath::vec3& h, int32_t i) {
  const float* signs = kBoxVertexSigns[i];
  return gmath::vec3(signs[0] * h.x, signs[1] * h.y, signs[2] * h.z);
}

inline HullPlane ConvexHull::FacePlane(int32_t face) const {
  if (box.valid) return HullPlane{BoxTopology().planes[size_t(face)].normal, box.faceOffsets[face]};
  return planes[size_t(face)];
}

inline gmath::vec3 ConvexHull::GetSupport(const ConvexHull& hull, const gmath::vec3& direction) {
  if (hull.IsBox()) {
    // The same search over the same vertices, worked out from the extents.
    int32_t best = 0;
    float bestDistance = gmath::Dot(BoxVertex(hull.box.halfExtents, 0), direction);
    for (int32_t i = 1; i < 8; ++i) {
      const float distance = gmath::Dot(BoxVertex(hull.box.halfExtents, i), direction);
      if (distance > bestDistance) {
        bestDistance = distance;
        best = i;
      }
    }
    return BoxVertex(hull.box.halfExtents, best);
  }
  const gmath::vec3* vertices = hull.vertices.data();
  const size_t count = hull.vertices.size();
  if (count == 0) return gmath::vec3(0, 0, 0);
  size_t best = 0;
  float bestDistance = gmath::Dot(vertices[0], direction);
  for (size_t i = 1; i < count; ++i) {
    const float distance = gmath::Dot(vertices[i], direction);
    if (distance > bestDistance) {
      bestDistance = distance;
      best = i;
    }
  }
  return vertices[best];
}

}  // namespace Framework
