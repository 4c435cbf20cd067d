#include "physics/BoxSeparation.h"

#include <emmintrin.h>
#include <xmmintrin.h>

#include <cmath>
#include <cstdint>
#include <new>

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

AxisSigns SignsOf(__m128 value) {
  const __m128 zero = _mm_setzero_ps();
  constexpr int kXyz = 7;
  return AxisSigns{uint32_t(_mm_movemask_ps(_mm_cmpgt_ps(value, zero)) & kXyz),
                   uint32_t(_mm_movemask_ps(_mm_cmplt_ps(value, zero)) & kXyz)};
}

__m128 Lanes(const vec3& v) { return _mm_setr_ps(v.x, v.y, v.z, 0.0f); }

// A box's eight vertices under a pose, each (x, y, z, 0), the same floats TransformPoint gives
// for BoxVertex: every product of the rotation with a vertex is +- a column times a half extent,
// so the three scaled columns are worked out once and summed with each vertex's signs.
void PlaceVertices(const PhysicsTransform& pose, const vec3& h, __m128* vertices) {
  const float* m = pose.rotation.m;
  const __m128 columns[3] = {_mm_mul_ps(_mm_setr_ps(m[0], m[1], m[2], 0.0f), _mm_set1_ps(h.x)),
                             _mm_mul_ps(_mm_setr_ps(m[3], m[4], m[5], 0.0f), _mm_set1_ps(h.y)),
                             _mm_mul_ps(_mm_setr_ps(m[6], m[7], m[8], 0.0f), _mm_set1_ps(h.z))};
  const __m128 position = Lanes(pose.position);
  const __m128 signBit = _mm_set1_ps(-0.0f);
  for (int32_t v = 0; v < 8; ++v) {
    const float* signs = kBoxVertexSigns[v];
    __m128 terms[3];
    for (int k = 0; k < 3; ++k) terms[k] = signs[k] < 0.0f ? _mm_xor_ps(columns[k], signBit) : columns[k];
    vertices[v] = _mm_add_ps(_mm_add_ps(_mm_add_ps(terms[0], terms[1]), terms[2]), position);
  }
}

// Writes an edge's (point, squared length) and (direction, index), the words the pair search
// reads, as the general query places them; returns the direction's signs.
inline AxisSigns PlaceEdge(const HullEdge& unitEdge, const __m128* vertices, HullEdge& edge) {
  const __m128 point = vertices[unitEdge.origin];
  const __m128 direction = _mm_sub_ps(vertices[unitEdge.end], point);
  // LengthSquared's sum, x + y then + z.
  const __m128 squares = _mm_mul_ps(direction, direction);
  const __m128 lengthSquared = _mm_add_ss(_mm_add_ss(squares, _mm_shuffle_ps(squares, squares, _MM_SHUFFLE(1, 1, 1, 1))),
                                          _mm_shuffle_ps(squares, squares, _MM_SHUFFLE(2, 2, 2, 2)));
  const __m128 length = _mm_shuffle_ps(lengthSquared, lengthSquared, _MM_SHUFFLE(0, 0, 0, 0));
  const __m128 index = _mm_castsi128_ps(_mm_set1_epi32(unitEdge.index));
  _mm_storeu_ps(&edge.point.x, _mm_movelh_ps(point, _mm_unpackhi_ps(point, length)));
  _mm_storeu_ps(&edge.direction.x, _mm_movelh_ps(direction, _mm_unpackhi_ps(direction, index)));
  return SignsOf(direction);
}

// A box's edges under a pose. Only the words PlaceEdge writes are read, so the rest is left
// unconstructed.
union PlacedEdges {
  PlacedEdges() {}
  HullEdge items[kBoxEdges];
};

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

  __m128 verticesA[8], verticesB[8];
  PlaceVertices(aInB, boxA.halfExtents, verticesA);
  PlaceVertices(PhysicsTransform{}, boxB.halfExtents, verticesB);
  PlacedEdges placedA, placedB;
  HullEdge* edgesA = placedA.items;
  HullEdge* edgesB = placedB.items;
  AxisSigns signsA[kBoxEdges];
  for (int32_t e = 0; e < kBoxEdges; ++e) {
    signsA[e] = PlaceEdge(tables.edges[e], verticesA, edgesA[e]);
    PlaceEdge(tables.edges[e], verticesB, edgesB[e]);
  }

  // Per face g of A: B's edges whose direction has a positive (negative) dot with g's normal.
  const vec3& hB = boxB.halfExtents;
  const vec3 edgeLengthsB(hB.x + hB.x, hB.y + hB.y, hB.z + hB.z);
  uint32_t positiveOnA[kBoxFaces], negativeOnA[kBoxFaces];
  for (int32_t g = 0; g < kBoxFaces; ++g) {
    const vec3 normal = aInB.rotation * unitBox.planes[size_t(g)].normal;
    const AxisSigns signs = SignsOf(_mm_mul_ps(Lanes(edgeLengthsB), Lanes(normal)));
    positiveOnA[g] = tables.edgesAlongPlus[signs.positive] | tables.edgesAlongMinus[signs.negative];
    negativeOnA[g] = tables.edgesAlongPlus[signs.negative] | tables.edgesAlongMinus[signs.positive];
  }

  EdgePairSearch search(aInB.position);
  for (int32_t ia = 0; ia < kBoxEdges; ++ia) {
    const AxisSigns signs = signsA[ia];
    const uint32_t positiveFaces = tables.facesTowardsPlus[signs.positive] | tables.facesTowardsMinus[signs.negative];
    const uint32_t negativeFaces = tables.facesTowardsPlus[signs.negative] | tables.facesTowardsMinus[signs.positive];
    // B's edges whose first (second) face normal has a positive (negative) dot with edge A.
    const uint32_t positive1 = tables.firstFaceIn[positiveFaces];
    const uint32_t negative1 = tables.firstFaceIn[negativeFaces];
    const uint32_t positive2 = tables.secondFaceIn[positiveFaces];
    const uint32_t negative2 = tables.secondFaceIn[negativeFaces];
    const size_t faceA1 = size_t(tables.edges[ia].face1);
    const size_t faceA2 = size_t(tables.edges[ia].face2);
    // b1OnA * b2OnA < 0, a1OnB * a2OnB < 0 and a2OnB * b1OnA < 0.
    const uint32_t bSpansA = (positive1 & negative2) | (negative1 & positive2);
    const uint32_t aSpansB =
        (positiveOnA[faceA1] & negativeOnA[faceA2]) | (negativeOnA[faceA1] & positiveOnA[faceA2]);
    const uint32_t sameSide = (positiveOnA[faceA2] & negative1) | (negativeOnA[faceA2] & positive1);
    for (uint32_t passes = bSpansA & aSpansB & sameSide; passes != 0; passes &= passes - 1)
      search.Add(edgesA[ia], edgesB[__builtin_ctz(passes)]);
  }
  return search.Finish();
}

}  // namespace Framework
