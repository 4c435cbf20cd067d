#include "physics/BoxSeparation.h"

#include <xmmintrin.h>

#include <cmath>
#include <cstdint>

#include "physics/EdgePairSeparation.h"

namespace Framework {
namespace {

using gmath::vec3;

constexpr int32_t kBoxFaces = 6;
constexpr int32_t kBoxEdges = 12;
constexpr uint32_t kAxisSubsets = 8;   // subsets of the three axes
constexpr uint32_t kFaceSubsets = 64;  // subsets of the six faces

// What the Gauss-map test needs of the box's half-edges, worked out once from BoxTopology: per
// subset of faces, the edges (bits in edge pair order) whose first or second face is in it; per
// subset of axes, the edges running along + or - one of them and the faces facing + or - one of
// them.
struct BoxEdgeTables {
  HullEdge edges[kBoxEdges];  // the unit box's edge pairs
  uint32_t firstFaceIn[kFaceSubsets] = {};
  uint32_t secondFaceIn[kFaceSubsets] = {};
  uint32_t edgesAlongPlus[kAxisSubsets] = {};
  uint32_t edgesAlongMinus[kAxisSubsets] = {};
  uint32_t facesTowardsPlus[kAxisSubsets] = {};
  uint32_t facesTowardsMinus[kAxisSubsets] = {};
};

// The axis a unit box edge or normal runs along, and whether it points along + (1) or - (-1).
int AxisOf(const vec3& v, int& sign) {
  for (int axis = 0; axis < 3; ++axis) {
    if (v[axis] != 0.0f) {
      sign = v[axis] > 0.0f ? 1 : -1;
      return axis;
    }
  }
  sign = 0;
  return 0;
}

BoxEdgeTables MakeBoxEdgeTables() {
  const ConvexHull& unitBox = ConvexHull::BoxTopology();
  BoxEdgeTables tables;
  for (int32_t e = 0; e < kBoxEdges; ++e) tables.edges[e] = unitBox.edgePairs[size_t(e)];
  for (uint32_t subset = 0; subset < kFaceSubsets; ++subset) {
    for (int32_t e = 0; e < kBoxEdges; ++e) {
      if (subset & (1u << tables.edges[e].face1)) tables.firstFaceIn[subset] |= 1u << e;
      if (subset & (1u << tables.edges[e].face2)) tables.secondFaceIn[subset] |= 1u << e;
    }
  }
  for (uint32_t subset = 0; subset < kAxisSubsets; ++subset) {
    for (int32_t e = 0; e < kBoxEdges; ++e) {
      int sign = 0;
      const int axis = AxisOf(tables.edges[e].direction, sign);
      if (!(subset & (1u << axis))) continue;
      (sign > 0 ? tables.edgesAlongPlus : tables.edgesAlongMinus)[subset] |= 1u << e;
    }
    for (int32_t f = 0; f < kBoxFaces; ++f) {
      int sign = 0;
      const int axis = AxisOf(unitBox.planes[size_t(f)].normal, sign);
      if (!(subset & (1u << axis))) continue;
      (sign > 0 ? tables.facesTowardsPlus : tables.facesTowardsMinus)[subset] |= 1u << f;
    }
  }
  return tables;
}

const BoxEdgeTables& EdgeTables() {
  static const BoxEdgeTables tables = MakeBoxEdgeTables();
  return tables;
}

// The axes along which v is strictly positive and strictly negative (bit per axis).
struct AxisSigns {
  uint32_t positive;
  uint32_t negative;
};

AxisSigns SignsOf(const vec3& v) {
  const __m128 value = _mm_set_ps(0.0f, v.z, v.y, v.x);
  const __m128 zero = _mm_setzero_ps();
  return AxisSigns{uint32_t(_mm_movemask_ps(_mm_cmpgt_ps(value, zero))),
                   uint32_t(_mm_movemask_ps(_mm_cmplt_ps(value, zero)))};
}

// An edge pair of a box of the given half extents under a pose, as the general query moves it.
HullEdge PlaceEdge(const HullEdge& unitEdge, const vec3* vertices) {
  HullEdge edge = unitEdge;
  edge.point = vertices[edge.origin];
  edge.direction = vertices[edge.end] - edge.point;
  edge.lengthSquared = gmath::LengthSquared(edge.direction);
  return edge;
}

}  // namespace

FaceQuery BoxFaceQuery(const PhysicsTransform& aInB, const HullBox& boxA, const HullBox& boxB) {
  const ConvexHull& unitBox = ConvexHull::BoxTopology();
  const vec3 h = boxB.halfExtents;
  FaceQuery best;
  for (int32_t face = 0; face < kBoxFaces; ++face) {
    const vec3 normal = aInB.rotation * unitBox.planes[size_t(face)].normal;
    // Against a vertex of B each product is +-|normal_k| h_k, so the lowest sum takes every term
    // negative: the same float as the smallest of the eight dot products.
    const float deepest = -((std::fabs(normal.x) * h.x + std::fabs(normal.y) * h.y) + std::fabs(normal.z) * h.z);
    const float separation = deepest - (gmath::Dot(normal, aInB.position) + boxA.faceOffsets[face]);
    if (separation > best.separation) {
      best.index = face;
      best.separation = separation;
    }
  }
  return best;
}

// The general query's Gauss-map test on sign bits, with the masks read from the box tables: an
// edge's dot product with a box face normal is one of its components, and a box edge's with a
// normal of A is twice a half extent times one of the normal's components.
EdgeQuery BoxEdgeQuery(const PhysicsTransform& aInB, const HullBox& boxA, const HullBox& boxB) {
  const BoxEdgeTables& tables = EdgeTables();
  const ConvexHull& unitBox = ConvexHull::BoxTopology();

  vec3 verticesA[8], verticesB[8];
  for (int32_t v = 0; v < 8; ++v) {
    verticesA[v] = TransformPoint(aInB, ConvexHull::BoxVertex(boxA.halfExtents, v));
    verticesB[v] = ConvexHull::BoxVertex(boxB.halfExtents, v);
  }
  HullEdge edgesA[kBoxEdges], edgesB[kBoxEdges];
  for (int32_t e = 0; e < kBoxEdges; ++e) {
    edgesA[e] = PlaceEdge(tables.edges[e], verticesA);
    edgesB[e] = PlaceEdge(tables.edges[e], verticesB);
  }

  // Per face g of A: B's edges whose direction has a positive (negative) dot with g's normal.
  const vec3& hB = boxB.halfExtents;
  const vec3 edgeLengthsB(hB.x + hB.x, hB.y + hB.y, hB.z + hB.z);
  uint32_t positiveOnA[kBoxFaces], negativeOnA[kBoxFaces];
  for (int32_t g = 0; g < kBoxFaces; ++g) {
    const vec3 normal = aInB.rotation * unitBox.planes[size_t(g)].normal;
    const AxisSigns signs = SignsOf(
        vec3(edgeLengthsB.x * normal.x, edgeLengthsB.y * normal.y, edgeLengthsB.z * normal.z));
    positiveOnA[g] = tables.edgesAlongPlus[signs.positive] | tables.edgesAlongMinus[signs.negative];
    negativeOnA[g] = tables.edgesAlongPlus[signs.negative] | tables.edgesAlongMinus[signs.positive];
  }

  EdgePairSearch search(aInB.position);
  for (const HullEdge& edgeA : edgesA) {
    const AxisSigns signs = SignsOf(edgeA.direction);
    const uint32_t positiveFaces = tables.facesTowardsPlus[signs.positive] | tables.facesTowardsMinus[signs.negative];
    const uint32_t negativeFaces = tables.facesTowardsPlus[signs.negative] | tables.facesTowardsMinus[signs.positive];
    // B's edges whose first (second) face normal has a positive (negative) dot with edge A.
    const uint32_t positive1 = tables.firstFaceIn[positiveFaces];
    const uint32_t negative1 = tables.firstFaceIn[negativeFaces];
    const uint32_t positive2 = tables.secondFaceIn[positiveFaces];
    const uint32_t negative2 = tables.secondFaceIn[negativeFaces];
    const size_t faceA1 = size_t(edgeA.face1);
    const size_t faceA2 = size_t(edgeA.face2);
    // b1OnA * b2OnA < 0, a1OnB * a2OnB < 0 and a2OnB * b1OnA < 0.
    const uint32_t bSpansA = (positive1 & negative2) | (negative1 & positive2);
    const uint32_t aSpansB =
        (positiveOnA[faceA1] & negativeOnA[faceA2]) | (negativeOnA[faceA1] & positiveOnA[faceA2]);
    const uint32_t sameSide = (positiveOnA[faceA2] & negative1) | (negativeOnA[faceA2] & positive1);
    for (uint32_t passes = bSpansA & aSpansB & sameSide; passes != 0; passes &= passes - 1)
      search.Add(edgeA, edgesB[__builtin_ctz(passes)]);
  }
  return search.Finish();
}

}  // namespace Framework
