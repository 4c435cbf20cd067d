/*
 * Works out the separations of up to four queued edge pairs at once and folds them into the
 * search's running best. The edges are transposed so that each vector holds one field of all four,
 * the axis arithmetic runs on every lane, and a scalar loop then compares the results in queue
 * order. Add triggers this with the fourth pair, Finish with whatever remains.
 */
#include "physics/EdgePairSeparation.h"

#include <xmmintrin.h>

#include <cstddef>

namespace Framework {
namespace {

// Three lanes of vectors, one per coordinate.
struct Lanes3 {
  __m128 x, y, z;
};

// Summed as (x + y) + z; regrouping can change the rounding, and the results must stay bit for bit
// those of SeparationAlong.
__m128 DotLanes(const Lanes3& a, const Lanes3& b) {
  return _mm_add_ps(_mm_add_ps(_mm_mul_ps(a.x, b.x), _mm_mul_ps(a.y, b.y)), _mm_mul_ps(a.z, b.z));
}

Lanes3 SubtractLanes(const Lanes3& a, const Lanes3& b) {
  return Lanes3{_mm_sub_ps(a.x, b.x), _mm_sub_ps(a.y, b.y), _mm_sub_ps(a.z, b.z)};
}

// Four edges' points, directions and squared lengths, one vector per field: each edge's
// (point, squared length) and (direction, index) are read as quadruples and transposed.
struct EdgeLanes {
  Lanes3 point;
  Lanes3 direction;
  __m128 lengthSquared;
};

static_assert(offsetof(HullEdge, point) == 0 && offsetof(HullEdge, lengthSquared) == 3 * sizeof(float) &&
                  offsetof(HullEdge, direction) == 4 * sizeof(float) && offsetof(HullEdge, index) == 7 * sizeof(float),
              "an edge's first eight words are its point, squared length, direction and index");

// The transpose leaves x, y, z in the first three vectors and the squared lengths in p3; d3 holds
// the index bits, which are dropped.
inline EdgeLanes LoadEdges(const HullEdge* const* edges) {
  __m128 p0 = _mm_loadu_ps(&edges[0]->point.x), p1 = _mm_loadu_ps(&edges[1]->point.x);
  __m128 p2 = _mm_loadu_ps(&edges[2]->point.x), p3 = _mm_loadu_ps(&edges[3]->point.x);
  __m128 d0 = _mm_loadu_ps(&edges[0]->direction.x), d1 = _mm_loadu_ps(&edges[1]->direction.x);
  __m128 d2 = _mm_loadu_ps(&edges[2]->direction.x), d3 = _mm_loadu_ps(&edges[3]->direction.x);
  _MM_TRANSPOSE4_PS(p0, p1, p2, p3);
  _MM_TRANSPOSE4_PS(d0, d1, d2, d3);
  return EdgeLanes{Lanes3{p0, p1, p2}, Lanes3{d0, d1, d2}, p3};
}

}  // namespace

// Needs at least one queued pair, since padding copies lane 0, which is null before the first Add.
void EdgePairSearch::Flush() {
  // Unused lanes repeat the first pair; their results are not read.
  for (int lane = mQueued; lane < kLanes; ++lane) {
    mEdgesA[lane] = mEdgesA[0];
    mEdgesB[lane] = mEdgesB[0];
  }
  const EdgeLanes a = LoadEdges(mEdgesA);
  const EdgeLanes b = LoadEdges(mEdgesB);
  const Lanes3& pointA = a.point;
  const Lanes3& edgeA = a.direction;
  const __m128 lengthSquaredA = a.lengthSquared;
  const Lanes3& pointB = b.point;
  const Lanes3& edgeB = b.direction;
  const __m128 lengthSquaredB = b.lengthSquared;

  // SeparationAlong, lane by lane.
  const Lanes3 cross{_mm_sub_ps(_mm_mul_ps(edgeA.y, edgeB.z), _mm_mul_ps(edgeA.z, edgeB.y)),
                     _mm_sub_ps(_mm_mul_ps(edgeA.z, edgeB.x), _mm_mul_ps(edgeA.x, edgeB.z)),
                     _mm_sub_ps(_mm_mul_ps(edgeA.x, edgeB.y), _mm_mul_ps(edgeA.y, edgeB.x))};
  const __m128 axisLength = _mm_sqrt_ps(DotLanes(cross, cross));
  const __m128 parallelLimit =
      _mm_mul_ps(_mm_set1_ps(kParallelEdgeTolerance), _mm_sqrt_ps(_mm_mul_ps(lengthSquaredA, lengthSquaredB)));
  // Squared lengths 4 and 9 give a limit of 0.005 * 6 = 0.03. A zero-length edge makes the limit
  // 0, which no length is below, so the second test catches it.
  const __m128 parallel = _mm_or_ps(_mm_cmplt_ps(axisLength, parallelLimit),
                                    _mm_cmple_ps(axisLength, _mm_set1_ps(gmath::kLengthEpsilon)));
  // Parallel lanes may divide by zero here; their results are replaced in the final loop.
  const __m128 inverseLength = _mm_div_ps(_mm_set1_ps(1.0f), axisLength);
  Lanes3 axis{_mm_mul_ps(inverseLength, cross.x), _mm_mul_ps(inverseLength, cross.y),
              _mm_mul_ps(inverseLength, cross.z)};
  const Lanes3 centreA{_mm_set1_ps(mCentreA.x), _mm_set1_ps(mCentreA.y), _mm_set1_ps(mCentreA.z)};
  const __m128 facesInwards = _mm_cmplt_ps(DotLanes(axis, SubtractLanes(pointA, centreA)), _mm_setzero_ps());
  // -0.0f is the sign bit alone, so the xor negates the axis just in lanes where it points towards
  // A's centre.
  const __m128 flip = _mm_and_ps(facesInwards, _mm_set1_ps(-0.0f));
  axis = Lanes3{_mm_xor_ps(axis.x, flip), _mm_xor_ps(axis.y, flip), _mm_xor_ps(axis.z, flip)};
  alignas(16) float separations[kLanes];
  _mm_store_ps(separations, DotLanes(axis, SubtractLanes(pointB, pointA)));
  const int parallelLanes = _mm_movemask_ps(parallel);

  for (int lane = 0; lane < mQueued; ++lane) {
    // Bit i of the mask belongs to lane i: mask 4 discards lane 2 alone.
    const float separation = (parallelLanes >> lane) & 1 ? kNoSeparation : separations[lane];
    if (separation > mBest.separation) {
      mBest.edgeA = mEdgesA[lane]->index;
      mBest.edgeB = mEdgesB[lane]->index;
      mBest.separation = separation;
    }
  }
  // mBest is kept, so the next batch competes with this one.
  mQueued = 0;
}

}  // namespace Framework
