#include "physics/SeparatingAxis.h"

#include "physics/BoxSeparation.h"
#include "physics/EdgePairSeparation.h"

#include <xmmintrin.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

namespace Framework {
namespace {

using gmath::vec3;

vec3 Negate(const vec3& v) { return vec3(-v.x, -v.y, -v.z); }

// Hull A's pose expressed in hull B's frame: transpose(RB) * RA and transpose(RB) * (pA - pB),
// each element the dot product of a column of RB with a column of RA (or with pA - pB), summed
// in the order the matrix products sum them.
PhysicsTransform RelativeTransform(const PhysicsTransform& transformA, const PhysicsTransform& transformB) {
  const float* b = transformB.rotation.m;
  const float* a = transformA.rotation.m;
  PhysicsTransform relative;
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r)
      relative.rotation.m[3 * c + r] =
          0.0f + b[3 * r] * a[3 * c] + b[3 * r + 1] * a[3 * c + 1] + b[3 * r + 2] * a[3 * c + 2];
  const vec3 d = transformA.position - transformB.position;
  for (int r = 0; r < 3; ++r) relative.position[r] = b[3 * r] * d.x + b[3 * r + 1] * d.y + b[3 * r + 2] * d.z;
  return relative;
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

// For every face of A (its normal already in B's frame), B's deepest point
// below its plane: min over B's vertices of Dot(normal, vertex), four faces at a time. The
// minimum is the product sum GetSupport's vertex gives, so the result matches the
// one-face-at-a-time search exactly.
void LowestVertexDots(const vec3* normals, size_t faceCount, const ConvexHull& hullB, float* lowest) {
  const vec3* vertices = hullB.vertices.data();
  const size_t vertexCount = hullB.vertices.size();
  for (size_t first = 0; first < faceCount; first += 4) {
    alignas(16) float nx[4], ny[4], nz[4];
    for (size_t lane = 0; lane < 4; ++lane) {
      const vec3 normal = normals[std::min(first + lane, faceCount - 1)];
      nx[lane] = normal.x;
      ny[lane] = normal.y;
      nz[lane] = normal.z;
    }
    const __m128 x = _mm_load_ps(nx);
    const __m128 y = _mm_load_ps(ny);
    const __m128 z = _mm_load_ps(nz);
    __m128 best = _mm_set1_ps(std::numeric_limits<float>::infinity());
    for (size_t v = 0; v < vertexCount; ++v) {
      const vec3 vertex = vertices[v];
      const __m128 dot = _mm_add_ps(_mm_add_ps(_mm_mul_ps(x, _mm_set1_ps(vertex.x)), _mm_mul_ps(y, _mm_set1_ps(vertex.y))),
                                    _mm_mul_ps(z, _mm_set1_ps(vertex.z)));
      best = _mm_min_ps(dot, best);
    }
    alignas(16) float out[4];
    _mm_store_ps(out, best);
    for (size_t lane = 0; lane < 4 && first + lane < faceCount; ++lane) lowest[first + lane] = out[lane];
  }
}

// B's pose in A's frame from A's in B's: the rotation is the transpose (each element the same
// products in the same order), the position is worked out as RelativeTransform does.
PhysicsTransform InverseRelativeTransform(const PhysicsTransform& aInB, const PhysicsTransform& transformA,
                                          const PhysicsTransform& transformB) {
  PhysicsTransform relative;
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) relative.rotation.m[3 * c + r] = aInB.rotation.m[3 * r + c];
  const float* a = transformA.rotation.m;
  const vec3 d = transformB.position - transformA.position;
  for (int r = 0; r < 3; ++r) relative.position[r] = a[3 * r] * d.x + a[3 * r + 1] * d.y + a[3 * r + 2] * d.z;
  return relative;
}

FaceQuery FaceQueryInFrame(const PhysicsTransform& aInB, const ConvexHull& hullA, const ConvexHull& hullB) {
  const size_t faceCount = hullA.planes.size();
  constexpr size_t kInlineFaces = 32;
  // Left unconstructed: only the first faceCount are written and read.
  union InlineNormals {
    InlineNormals() {}
    vec3 items[kInlineFaces];
  } inlineNormals;
  float inlineLowest[kInlineFaces];
  thread_local std::vector<vec3> manyNormals;
  thread_local std::vector<float> manyLowest;
  vec3* normals = inlineNormals.items;
  float* lowest = inlineLowest;
  if (faceCount > kInlineFaces) {
    manyNormals.resize(faceCount);
    manyLowest.resize(faceCount);
    normals = manyNormals.data();
    lowest = manyLowest.data();
  }
  for (size_t face = 0; face < faceCount; ++face) normals[face] = aInB.rotation * hullA.planes[face].normal;
  if (faceCount > 0 && !hullB.vertices.empty()) LowestVertexDots(normals, faceCount, hullB, lowest);

  FaceQuery best;
  for (size_t face = 0; face < faceCount; ++face) {
    const vec3 normal = normals[face];
    // A hull without vertices supports at the origin.
    const float deepest = hullB.vertices.empty() ? 0.0f : lowest[face];
    const float separation = deepest - (gmath::Dot(normal, aInB.position) + hullA.planes[face].offset);
    if (separation > best.separation) {
      best.index = int32_t(face);
      best.separation = separation;
    }
  }
  return best;
}

}  // namespace

FaceQuery QueryFaceDirections(const PhysicsTransform& transformA, const ConvexHull& hullA,
                              const PhysicsTransform& transformB, const ConvexHull& hullB) {
  const PhysicsTransform aInB = RelativeTransform(transformA, transformB);
  if (hullA.IsBox() && hullB.IsBox()) return BoxFaceQuery(aInB, hullA.box, hullB.box);
  return FaceQueryInFrame(aInB, hullA, hullB);
}

bool IsMinkowskiFace(const vec3& edgeA, const vec3& normalA1, const vec3& normalA2, const vec3& edgeB,
                     const vec3& normalB1, const vec3& normalB2) {
  const float b1OnA = gmath::Dot(edgeA, normalB1);
  const float b2OnA = gmath::Dot(edgeA, normalB2);
  const float a1OnB = gmath::Dot(edgeB, normalA1);
  const float a2OnB = gmath::Dot(edgeB, normalA2);
  return b1OnA * b2OnA < 0.0f && a1OnB * a2OnB < 0.0f && a2OnB * b1OnA < 0.0f;
}

namespace {

// An edge pair of a hull with both faces, in the frame of the query (B's).
using QueryEdge = HullEdge;

// Per edge, one bit per face of the other hull: whether the edge's dot product with that face
// normal is strictly positive, or strictly negative (zero and NaN set neither).
struct EdgeSigns {
  uint32_t positive = 0;
  uint32_t negative = 0;
};

constexpr size_t kMaxSignMaskFaces = 32;
constexpr size_t kMaxSignMaskEdges = 64;

// What the edge query works out once per call instead of once per edge pair: both hulls' edges
// in B's frame, A's face normals in B's frame, and the dot products of every edge with every
// face normal of the other hull that the Gauss-map test reads. The buffers keep their capacity.
struct EdgeQueryScratch {
  std::vector<vec3> verticesA;  // in B's frame
  std::vector<QueryEdge> edgesA;
  const std::vector<QueryEdge>* edgesB = nullptr;  // hull B's own, read in place
  std::vector<vec3> normalsA;
  std::vector<vec3> normalsB;
  std::vector<float> edgeAOnNormalB;  // [edge of A * face count of B + face of B]
  std::vector<float> edgeBOnNormalA;  // [edge of B * face count of A + face of A]
  std::vector<EdgeSigns> signsA;      // edges of A against B's normals
};

// Hull A's edges between its vertices moved into B's frame.
void MoveEdges(const std::vector<HullEdge>& local, const vec3* vertices, std::vector<QueryEdge>& moved) {
  moved.resize(local.size());
  for (size_t e = 0; e < local.size(); ++e) {
    QueryEdge& edge = moved[e];
    edge = local[e];
    edge.point = vertices[edge.origin];
    edge.direction = vertices[edge.end] - edge.point;
    edge.lengthSquared = gmath::LengthSquared(edge.direction);
  }
}

void DotEdgesWithNormals(const std::vector<QueryEdge>& edges, const std::vector<vec3>& normals,
                         std::vector<float>& dots) {
  const size_t normalCount = normals.size();
  dots.resize(edges.size() * normalCount);
  for (size_t f = 0; f < normalCount; ++f) {
    const vec3 normal = normals[f];
    float* out = dots.data() + f;
    for (const QueryEdge& edge : edges) {
      *out = gmath::Dot(edge.direction, normal);
      out += normalCount;
    }
  }
}

// Four normals at a time: the dot products are summed x + y + z as Dot sums them, so the signs
// are those of Dot(direction, normal).
void SignEdgesAgainstNormals(const std::vector<QueryEdge>& edges, const std::vector<vec3>& normals,
                             std::vector<EdgeSigns>& signs) {
  signs.assign(edges.size(), EdgeSigns{});
  const size_t normalCount = normals.size();
  for (size_t first = 0; first < normalCount; first += 4) {
    alignas(16) float nx[4] = {}, ny[4] = {}, nz[4] = {};
    const size_t lanes = std::min<size_t>(4, normalCount - first);
    for (size_t lane = 0; lane < lanes; ++lane) {
      nx[lane] = normals[first + lane].x;
      ny[lane] = normals[first + lane].y;
      nz[lane] = normals[first + lane].z;
    }
    const __m128 x = _mm_load_ps(nx);
    const __m128 y = _mm_load_ps(ny);
    const __m128 z = _mm_load_ps(nz);
    const __m128 zero = _mm_setzero_ps();
    for (size_t e = 0; e < edges.size(); ++e) {
      const vec3 d = edges[e].direction;
      const __m128 dot = _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_set1_ps(d.x), x), _mm_mul_ps(_mm_set1_ps(d.y), y)),
                                    _mm_mul_ps(_mm_set1_ps(d.z), z));
      // Padding lanes hold zero normals: a zero dot sets neither bit.
      signs[e].positive |= uint32_t(_mm_movemask_ps(_mm_cmpgt_ps(dot, zero))) << first;
      signs[e].negative |= uint32_t(_mm_movemask_ps(_mm_cmplt_ps(dot, zero))) << first;
    }
  }
}

// Per normal, one bit per edge (at most 64 edges): whether the edge's dot product with the
// normal is strictly positive, or strictly negative. Four edges at a time, summed as Dot sums.
void MaskEdgesAgainstNormals(const std::vector<QueryEdge>& edges, const std::vector<vec3>& normals,
                             uint64_t* positive, uint64_t* negative) {
  alignas(16) float ex[kMaxSignMaskEdges], ey[kMaxSignMaskEdges], ez[kMaxSignMaskEdges];
  for (size_t e = 0; e < edges.size(); ++e) {
    ex[e] = edges[e].direction.x;
    ey[e] = edges[e].direction.y;
    ez[e] = edges[e].direction.z;
  }
  for (size_t e = edges.size(); e % 4 != 0; ++e) ex[e] = ey[e] = ez[e] = 0.0f;
  const __m128 zero = _mm_setzero_ps();
  for (size_t g = 0; g < normals.size(); ++g) {
    const __m128 nx = _mm_set1_ps(normals[g].x);
    const __m128 ny = _mm_set1_ps(normals[g].y);
    const __m128 nz = _mm_set1_ps(normals[g].z);
    uint64_t positiveBits = 0;
    uint64_t negativeBits = 0;
    // Padding edges are zero vectors: a zero dot sets neither bit.
    for (size_t first = 0; first < edges.size(); first += 4) {
      const __m128 dot = _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_load_ps(ex + first), nx), _mm_mul_ps(_mm_load_ps(ey + first), ny)),
                                    _mm_mul_ps(_mm_load_ps(ez + first), nz));
      positiveBits |= uint64_t(_mm_movemask_ps(_mm_cmpgt_ps(dot, zero))) << first;
      negativeBits |= uint64_t(_mm_movemask_ps(_mm_cmplt_ps(dot, zero))) << first;
    }
    positive[g] = positiveBits;
    negative[g] = negativeBits;
  }
}

// The Gauss-map test of IsMinkowskiFace on the precomputed products, before any square root.
EdgeQuery BestEdgePairByProducts(EdgeQueryScratch& scratch, const vec3& centreA) {
  const size_t faceCountA = scratch.normalsA.size();
  const size_t faceCountB = scratch.normalsB.size();
  DotEdgesWithNormals(scratch.edgesA, scratch.normalsB, scratch.edgeAOnNormalB);
  DotEdgesWithNormals(*scratch.edgesB, scratch.normalsA, scratch.edgeBOnNormalA);
  EdgePairSearch search(centreA);
  for (size_t ia = 0; ia < scratch.edgesA.size(); ++ia) {
    const QueryEdge& edgeA = scratch.edgesA[ia];
    const float* aOnNormalsB = scratch.edgeAOnNormalB.data() + ia * faceCountB;
    for (size_t ib = 0; ib < scratch.edgesB->size(); ++ib) {
      const QueryEdge& edgeB = (*scratch.edgesB)[ib];
      const float b1OnA = aOnNormalsB[edgeB.face1];
      const float b2OnA = aOnNormalsB[edgeB.face2];
      if (!(b1OnA * b2OnA < 0.0f)) continue;
      const float* bOnNormalsA = scratch.edgeBOnNormalA.data() + ib * faceCountA;
      const float a1OnB = bOnNormalsA[edgeA.face1];
      const float a2OnB = bOnNormalsA[edgeA.face2];
      if (!(a1OnB * a2OnB < 0.0f) || !(a2OnB * b1OnA < 0.0f)) continue;
      search.Add(edgeA, edgeB);
    }
  }
  return search.Finish();
}

// The same test on sign bits, for hulls of at most 32 faces and 64 edges of B. Every condition
// of the test becomes a mask over B's edges, so one edge of A meets all of B's edges in a few
// word operations, and only the pairs that pass reach the square roots, in B's edge order.
EdgeQuery BestEdgePairBySigns(EdgeQueryScratch& scratch, const vec3& centreA) {
  SignEdgesAgainstNormals(scratch.edgesA, scratch.normalsB, scratch.signsA);
  const size_t faceCountB = scratch.normalsB.size();
  // Per face f of B: B's edges whose first (second) face is f. Per face g of A: B's edges whose
  // direction has a positive (negative) dot product with g's normal.
  uint64_t firstFaceIs[kMaxSignMaskFaces] = {};
  uint64_t secondFaceIs[kMaxSignMaskFaces] = {};
  uint64_t positiveOnA[kMaxSignMaskFaces];
  uint64_t negativeOnA[kMaxSignMaskFaces];
  for (size_t ib = 0; ib < scratch.edgesB->size(); ++ib) {
    const uint64_t bit = uint64_t(1) << ib;
    firstFaceIs[(*scratch.edgesB)[ib].face1] |= bit;
    secondFaceIs[(*scratch.edgesB)[ib].face2] |= bit;
  }
  MaskEdgesAgainstNormals(*scratch.edgesB, scratch.normalsA, positiveOnA, negativeOnA);
  // The same masks united over every subset of each group of four faces, so an edge of A picks
  // the union for its sign bits with one look-up per group instead of one step per face.
  constexpr size_t kFacesPerGroup = 4;
  constexpr size_t kSubsets = size_t(1) << kFacesPerGroup;
  uint64_t firstBySubset[kMaxSignMaskFaces / kFacesPerGroup][kSubsets];
  uint64_t secondBySubset[kMaxSignMaskFaces / kFacesPerGroup][kSubsets];
  const size_t groupCount = (faceCountB + kFacesPerGroup - 1) / kFacesPerGroup;
  for (size_t group = 0; group < groupCount; ++group) {
    firstBySubset[group][0] = secondBySubset[group][0] = 0;
    for (size_t subset = 1; subset < kSubsets; ++subset) {
      const size_t face = group * kFacesPerGroup + size_t(__builtin_ctz(unsigned(subset)));
      firstBySubset[group][subset] = firstBySubset[group][subset & (subset - 1)] | firstFaceIs[face];
      secondBySubset[group][subset] = secondBySubset[group][subset & (subset - 1)] | secondFaceIs[face];
    }
  }

  EdgePairSearch search(centreA);
  for (size_t ia = 0; ia < scratch.edgesA.size(); ++ia) {
    const QueryEdge& edgeA = scratch.edgesA[ia];
    const EdgeSigns signsA = scratch.signsA[ia];
    // B's edges whose first (second) face normal has a positive (negative) dot with edge A.
    uint64_t positive1 = 0, negative1 = 0, positive2 = 0, negative2 = 0;
    for (size_t group = 0; group < groupCount; ++group) {
      const size_t shift = group * kFacesPerGroup;
      const size_t positive = (signsA.positive >> shift) & (kSubsets - 1);
      const size_t negative = (signsA.negative >> shift) & (kSubsets - 1);
      positive1 |= firstBySubset[group][positive];
      negative1 |= firstBySubset[group][negative];
      positive2 |= secondBySubset[group][positive];
      negative2 |= secondBySubset[group][negative];
    }
    const size_t faceA1 = size_t(edgeA.face1);
    const size_t faceA2 = size_t(edgeA.face2);
    // b1OnA * b2OnA < 0, a1OnB * a2OnB < 0 and a2OnB * b1OnA < 0.
    const uint64_t bSpansA = (positive1 & negative2) | (negative1 & positive2);
    const uint64_t aSpansB =
        (positiveOnA[faceA1] & negativeOnA[faceA2]) | (negativeOnA[faceA1] & positiveOnA[faceA2]);
    const uint64_t sameSide = (positiveOnA[faceA2] & negative1) | (negativeOnA[faceA2] & positive1);
    for (uint64_t passes = bSpansA & aSpansB & sameSide; passes != 0; passes &= passes - 1)
      search.Add(edgeA, (*scratch.edgesB)[size_t(__builtin_ctzll(passes))]);
  }
  return search.Finish();
}

}  // namespace

float EdgeSeparation(const vec3& pointA, const vec3& edgeA, const vec3& pointB, const vec3& edgeB,
                     const vec3& centreA) {
  return SeparationAlong(pointA, edgeA, gmath::LengthSquared(edgeA), pointB, edgeB, gmath::LengthSquared(edgeB),
                         centreA);
}

namespace {

EdgeQuery EdgeQueryInFrame(const PhysicsTransform& aInB, const ConvexHull& hullA, const ConvexHull& hullB) {
  const vec3 centreA = aInB.position;
  thread_local EdgeQueryScratch scratch;
  scratch.verticesA.resize(hullA.vertices.size());
  for (size_t v = 0; v < hullA.vertices.size(); ++v) scratch.verticesA[v] = TransformPoint(aInB, hullA.vertices[v]);
  MoveEdges(hullA.edgePairs, scratch.verticesA.data(), scratch.edgesA);
  scratch.edgesB = &hullB.edgePairs;
  const size_t faceCountA = hullA.planes.size();
  const size_t faceCountB = hullB.planes.size();
  scratch.normalsA.resize(faceCountA);
  for (size_t f = 0; f < faceCountA; ++f) scratch.normalsA[f] = aInB.rotation * hullA.planes[f].normal;
  scratch.normalsB.resize(faceCountB);
  for (size_t f = 0; f < faceCountB; ++f) scratch.normalsB[f] = hullB.planes[f].normal;
  if (faceCountA <= kMaxSignMaskFaces && faceCountB <= kMaxSignMaskFaces && scratch.edgesB->size() <= kMaxSignMaskEdges)
    return BestEdgePairBySigns(scratch, centreA);
  return BestEdgePairByProducts(scratch, centreA);
}

}  // namespace

EdgeQuery QueryEdgeDirections(const PhysicsTransform& transformA, const ConvexHull& hullA,
                              const PhysicsTransform& transformB, const ConvexHull& hullB) {
  const PhysicsTransform aInB = RelativeTransform(transformA, transformB);
  if (hullA.IsBox() && hullB.IsBox()) return BoxEdgeQuery(aInB, hullA.box, hullB.box);
  return EdgeQueryInFrame(aInB, hullA, hullB);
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

namespace {

// How the contact builders read a hull. A general hull's arrays are read in place; a box reads
// the half-edges and normals every box shares and works out its vertices and face offsets from
// its extents, which gives the same floats without touching the hull's arrays.
struct HullArrays {
  const ConvexHull& topology;
  explicit HullArrays(const ConvexHull& hull) : topology(hull) {}
  vec3 Vertex(int32_t i) const { return topology.vertices[size_t(i)]; }
  const vec3& Normal(int32_t face) const { return topology.planes[size_t(face)].normal; }
  float Offset(int32_t face) const { return topology.planes[size_t(face)].offset; }
};

struct BoxArrays {
  const ConvexHull& topology;
  const HullBox& box;
  explicit BoxArrays(const HullBox& extents) : topology(ConvexHull::BoxTopology()), box(extents) {}
  vec3 Vertex(int32_t i) const { return ConvexHull::BoxVertex(box.halfExtents, i); }
  const vec3& Normal(int32_t face) const { return topology.planes[size_t(face)].normal; }
  float Offset(int32_t face) const { return box.faceOffsets[face]; }
};

// Calls visit with the hull's view: the box one for a hull marked as a box.
template <typename Visit>
void WithArrays(const ConvexHull& hull, Visit visit) {
  if (hull.IsBox())
    visit(BoxArrays(hull.box));
  else
    visit(HullArrays(hull));
}

template <typename ArraysA, typename ArraysB>
void CreateEdgeContactFrom(Manifold& manifold, const PhysicsTransform& transformA, const ArraysA& hullA,
                           int32_t edgeA, const PhysicsTransform& transformB, const ArraysB& hullB, int32_t edgeB,
                           float separation) {
  const std::vector<HalfEdge>& halfEdgesA = hullA.topology.edges;
  const std::vector<HalfEdge>& halfEdgesB = hullB.topology.edges;
  const vec3 p1 = TransformPoint(transformA, hullA.Vertex(halfEdgesA[edgeA].origin));
  const vec3 p2 = TransformPoint(transformA, hullA.Vertex(halfEdgesA[edgeA + 1].origin));
  const vec3 q1 = TransformPoint(transformB, hullB.Vertex(halfEdgesB[edgeB].origin));
  const vec3 q2 = TransformPoint(transformB, hullB.Vertex(halfEdgesB[edgeB + 1].origin));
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

// A list of fixed capacity whose items are not constructed until pushed, so a face clip on the
// stack costs nothing to set up. A push past the capacity is dropped and marks the list full.
template <typename T, size_t Capacity>
class InlineList {
 public:
  InlineList() {}
  void clear() { mCount = 0; }
  void push_back(const T& item) {
    if (mCount < Capacity)
      new (&mItems[mCount++]) T(item);
    else
      mOverflowed = true;
  }
  bool empty() const { return mCount == 0; }
  size_t size() const { return mCount; }
  bool Overflowed() const { return mOverflowed; }
  const T& back() const { return mItems[mCount - 1]; }
  const T* begin() const { return mItems; }
  const T* end() const { return mItems + mCount; }

 private:
  union {
    T mItems[Capacity];
  };
  size_t mCount = 0;
  bool mOverflowed = false;
};

template <typename Arrays, typename Planes>
void BuildClipPlanesInto(const PhysicsTransform& transform, const Arrays& hull, int32_t face,
                         const vec3& worldNormal, Planes& planes) {
  planes.clear();
  ForEachLoopEdge(hull.topology, face, [&](int32_t edge) {
    const vec3 a = TransformPoint(transform, hull.Vertex(hull.topology.edges[edge].origin));
    const vec3 b = TransformPoint(transform, hull.Vertex(hull.topology.EndVertex(edge)));
    const vec3 normal = gmath::Normalize(gmath::Cross(b - a, worldNormal));
    planes.push_back(ClipPlane{normal, gmath::Dot(normal, a), edge});
  });
}

template <typename Arrays, typename Polygon>
void BuildIncidentPolygonInto(const PhysicsTransform& transform, const Arrays& hull, const vec3& referenceNormal,
                              Polygon& polygon) {
  polygon.clear();
  const ConvexHull& topology = hull.topology;
  int32_t incidentFace = -1;
  float smallestDot = 0.0f;
  for (int32_t face = 0; face < topology.FaceCount(); ++face) {
    if (topology.faceEdges[face] < 0) continue;  // a face left without a loop has no polygon
    const float dot = gmath::Dot(transform.rotation * hull.Normal(face), referenceNormal);
    if (incidentFace < 0 || dot < smallestDot) {
      incidentFace = face;
      smallestDot = dot;
    }
  }
  if (incidentFace < 0) return;
  ForEachLoopEdge(topology, incidentFace, [&](int32_t edge) {
    const HalfEdge& halfEdge = topology.edges[edge];
    const FeatureKey key{{kNoFeature, halfEdge.next, kNoFeature, edge}};
    polygon.push_back(ClipVertex{TransformPoint(transform, hull.Vertex(halfEdge.origin)), key});
  });
}

template <typename Polygon>
void ClipPolygonInto(const Polygon& input, const ClipPlane& plane, Polygon& output) {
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

// Clips the incident polygon by every side plane and adds the points below the reference face.
template <typename Planes, typename Polygon>
void ClipAndAddPoints(Manifold& manifold, const Planes& sidePlanes, Polygon& polygon, Polygon& clipped,
                      const vec3& normal, float offset, bool flipped, float keepDistance) {
  Polygon* input = &polygon;
  Polygon* output = &clipped;
  for (const ClipPlane& sidePlane : sidePlanes) {
    ClipPolygonInto(*input, sidePlane, *output);
    if (output->empty()) return;
    std::swap(input, output);
  }
  for (const ClipVertex& vertex : *input) {
    const float separation = gmath::Dot(normal, vertex.position) - offset;
    if (separation > keepDistance) continue;
    AddPoint(manifold, vertex.position - separation * normal, separation, flipped ? FlipKey(vertex.key) : vertex.key);
  }
}

// Faces of up to this many vertices clip on the stack; a clip against a plane adds at most one
// vertex to a convex polygon, so the incident face's count plus the reference face's bounds it.
constexpr size_t kInlineClipPlanes = 16;
constexpr size_t kInlineClipVertices = 32;

// Reference face of the reference hull, incident face of the other.
template <typename ReferenceArrays, typename IncidentArrays>
void CreateFaceContactFrom(Manifold& manifold, const PhysicsTransform& referenceTransform,
                           const ReferenceArrays& referenceHull, int32_t referenceFace,
                           const PhysicsTransform& incidentTransform, const IncidentArrays& incidentHull,
                           bool flipped, float keepDistance) {
  const vec3 normal = referenceTransform.rotation * referenceHull.Normal(referenceFace);
  const float offset = referenceHull.Offset(referenceFace) + gmath::Dot(normal, referenceTransform.position);
  manifold.normal = flipped ? Negate(normal) : normal;

  InlineList<ClipPlane, kInlineClipPlanes> inlinePlanes;
  BuildClipPlanesInto(referenceTransform, referenceHull, referenceFace, normal, inlinePlanes);
  if (!inlinePlanes.Overflowed()) {
    if (inlinePlanes.empty()) return;
    InlineList<ClipVertex, kInlineClipVertices> polygon;
    BuildIncidentPolygonInto(incidentTransform, incidentHull, normal, polygon);
    if (!polygon.Overflowed() && polygon.size() + inlinePlanes.size() <= kInlineClipVertices) {
      InlineList<ClipVertex, kInlineClipVertices> clipped;
      ClipAndAddPoints(manifold, inlinePlanes, polygon, clipped, normal, offset, flipped, keepDistance);
      return;
    }
  }

  // Large faces: scratch lists that keep their capacity from call to call.
  thread_local std::vector<ClipPlane> sidePlanes;
  thread_local std::vector<ClipVertex> polygon;
  thread_local std::vector<ClipVertex> clipped;
  BuildClipPlanesInto(referenceTransform, referenceHull, referenceFace, normal, sidePlanes);
  if (sidePlanes.empty()) return;
  BuildIncidentPolygonInto(incidentTransform, incidentHull, normal, polygon);
  ClipAndAddPoints(manifold, sidePlanes, polygon, clipped, normal, offset, flipped, keepDistance);
}

// Steps 4 and 5 of the collision once no axis has parted the hulls: an edge contact when the
// edge axis beats both faces clearly, else a face contact on the better reference face.
template <typename ArraysA, typename ArraysB>
void CreateContact(Manifold& manifold, const PhysicsTransform& transformA, const ArraysA& hullA,
                   const PhysicsTransform& transformB, const ArraysB& hullB, const FaceQuery& faceA,
                   const FaceQuery& faceB, const EdgeQuery& edge, float keepDistance) {
  const float bestFaceSeparation = std::max(faceA.separation, faceB.separation);
  if (edge.separation > kEdgeContactRelativeTolerance * bestFaceSeparation + kEdgeContactAbsoluteTolerance) {
    CreateEdgeContactFrom(manifold, transformA, hullA, edge.edgeA, transformB, hullB, edge.edgeB, edge.separation);
  } else if (faceB.separation > kReferenceFaceRelativeTolerance * faceA.separation + kReferenceFaceAbsoluteTolerance) {
    CreateFaceContactFrom(manifold, transformB, hullB, faceB.index, transformA, hullA, true, keepDistance);
  } else {
    CreateFaceContactFrom(manifold, transformA, hullA, faceA.index, transformB, hullB, false, keepDistance);
  }
}

}  // namespace

void BuildClipPlanes(const PhysicsTransform& transform, const ConvexHull& hull, int32_t face,
                     const vec3& worldNormal, std::vector<ClipPlane>& planes) {
  WithArrays(hull, [&](const auto& arrays) { BuildClipPlanesInto(transform, arrays, face, worldNormal, planes); });
}

void BuildIncidentPolygon(const PhysicsTransform& transform, const ConvexHull& hull, const vec3& referenceNormal,
                          std::vector<ClipVertex>& polygon) {
  WithArrays(hull, [&](const auto& arrays) { BuildIncidentPolygonInto(transform, arrays, referenceNormal, polygon); });
}

void ClipPolygon(const std::vector<ClipVertex>& input, const ClipPlane& plane, std::vector<ClipVertex>& output) {
  ClipPolygonInto(input, plane, output);
}

void CreateEdgeContact(Manifold& manifold, const PhysicsTransform& transformA, const ConvexHull& hullA,
                       int32_t edgeA, const PhysicsTransform& transformB, const ConvexHull& hullB, int32_t edgeB,
                       float separation) {
  WithArrays(hullA, [&](const auto& arraysA) {
    WithArrays(hullB, [&](const auto& arraysB) {
      CreateEdgeContactFrom(manifold, transformA, arraysA, edgeA, transformB, arraysB, edgeB, separation);
    });
  });
}

void CreateFaceContact(Manifold& manifold, const PhysicsTransform& referenceTransform,
                       const ConvexHull& referenceHull, int32_t referenceFace,
                       const PhysicsTransform& incidentTransform, const ConvexHull& incidentHull, bool flipped,
                       float keepDistance) {
  WithArrays(referenceHull, [&](const auto& reference) {
    WithArrays(incidentHull, [&](const auto& incident) {
      CreateFaceContactFrom(manifold, referenceTransform, reference, referenceFace, incidentTransform, incident,
                            flipped, keepDistance);
    });
  });
}

void CollidePolyhedra(Manifold& manifold, const PhysicsTransform& transformA, const ConvexHull& hullA,
                      const PhysicsTransform& transformB, const ConvexHull& hullB, float keepDistance,
                      SeparatingFace* separatedBy) {
  manifold.pointCount = 0;
  if (separatedBy) *separatedBy = SeparatingFace{};
  // Two boxes take the same steps on their extents alone.
  const bool boxes = hullA.IsBox() && hullB.IsBox();
  if (!boxes && (hullA.IsEmpty() || hullB.IsEmpty())) return;

  const PhysicsTransform aInB = RelativeTransform(transformA, transformB);
  const FaceQuery faceA = boxes ? BoxFaceQuery(aInB, hullA.box, hullB.box) : FaceQueryInFrame(aInB, hullA, hullB);
  if (faceA.index < 0) return;
  if (faceA.separation > keepDistance) {
    if (separatedBy) *separatedBy = SeparatingFace{0, faceA.index};
    return;
  }
  const PhysicsTransform bInA = InverseRelativeTransform(aInB, transformA, transformB);
  const FaceQuery faceB = boxes ? BoxFaceQuery(bInA, hullB.box, hullA.box) : FaceQueryInFrame(bInA, hullB, hullA);
  if (faceB.index < 0) return;
  if (faceB.separation > keepDistance) {
    if (separatedBy) *separatedBy = SeparatingFace{1, faceB.index};
    return;
  }
  const EdgeQuery edge = boxes ? BoxEdgeQuery(aInB, hullA.box, hullB.box) : EdgeQueryInFrame(aInB, hullA, hullB);
  if (edge.separation > keepDistance) return;
  if (boxes) {
    CreateContact(manifold, transformA, BoxArrays(hullA.box), transformB, BoxArrays(hullB.box), faceA, faceB, edge,
                  keepDistance);
    return;
  }
  WithArrays(hullA, [&](const auto& arraysA) {
    WithArrays(hullB, [&](const auto& arraysB) {
      CreateContact(manifold, transformA, arraysA, transformB, arraysB, faceA, faceB, edge, keepDistance);
    });
  });
}

}  // namespace Framework
