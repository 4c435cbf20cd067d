#include "physics/EdgePairSeparation.h"

#include <xmmintrin.h>

namespace Framework {
namespace {

// Three lanes of vectors, one per coordinate.
struct Lanes3 {
  __m128 x, y, z;
};

__m128 DotLanes(const Lanes3& a, const Lanes3& b) {
  return _mm_add_ps(_mm_add_ps(_mm_mul_ps(a.x, b.x), _mm_mul_ps(a.y, b.y)), _mm_mul_ps(a.z, b.z));
}

Lanes3 SubtractLanes(const Lanes3& a, const Lanes3& b) {
  return Lanes3{_mm_sub_ps(a.x, b.x), _mm_sub_ps(a.y, b.y), _mm_sub_ps(a.z, b.z)};
}

}  // namespace

void EdgePairSearch::Flush() {
  // Unused lanes repeat the first pair; their results are not read.
  alignas(16) float values[14][kLanes];
  for (int lane = 0; lane < kLanes; ++lane) {
    const HullEdge& a = *mEdgesA[lane < mQueued ? lane : 0];
    const HullEdge& b = *mEdgesB[lane < mQueued ? lane : 0];
    const float fields[14] = {a.point.x,     a.point.y,     a.point.z, a.direction.x, a.direction.y,
                              a.direction.z, a.lengthSquared, b.point.x, b.point.y,     b.point.z,
                              b.direction.x, b.direction.y, b.direction.z, b.lengthSquared};
    for (int field = 0; field < 14; ++field) values[field][lane] = fields[field];
  }
  const Lanes3 pointA{_mm_load_ps(values[0]), _mm_load_ps(values[1]), _mm_load_ps(values[2])};
  const Lanes3 edgeA{_mm_load_ps(values[3]), _mm_load_ps(values[4]), _mm_load_ps(values[5])};
  const __m128 lengthSquaredA = _mm_load_ps(values[6]);
  const Lanes3 pointB{_mm_load_ps(values[7]), _mm_load_ps(values[8]), _mm_load_ps(values[9])};
  const Lanes3 edgeB{_mm_load_ps(values[10]), _mm_load_ps(values[11]), _mm_load_ps(values[12])};
  const __m128 lengthSquaredB = _mm_load_ps(values[13]);

  // SeparationAlong, lane by lane.
  const Lanes3 cross{_mm_sub_ps(_mm_mul_ps(edgeA.y, edgeB.z), _mm_mul_ps(edgeA.z, edgeB.y)),
                     _mm_sub_ps(_mm_mul_ps(edgeA.z, edgeB.x), _mm_mul_ps(edgeA.x, edgeB.z)),
                     _mm_sub_ps(_mm_mul_ps(edgeA.x, edgeB.y), _mm_mul_ps(edgeA.y, edgeB.x))};
  const __m128 axisLength = _mm_sqrt_ps(DotLanes(cross, cross));
  const __m128 parallelLimit =
      _mm_mul_ps(_mm_set1_ps(kParallelEdgeTolerance), _mm_sqrt_ps(_mm_mul_ps(lengthSquaredA, lengthSquaredB)));
  const __m128 parallel = _mm_or_ps(_mm_cmplt_ps(axisLength, parallelLimit),
                                    _mm_cmple_ps(axisLength, _mm_set1_ps(gmath::kLengthEpsilon)));
  const __m128 inverseLength = _mm_div_ps(_mm_set1_ps(1.0f), axisLength);
  Lanes3 axis{_mm_mul_ps(inverseLength, cross.x), _mm_mul_ps(inverseLength, cross.y),
              _mm_mul_ps(inverseLength, cross.z)};
  const Lanes3 centreA{_mm_set1_ps(mCentreA.x), _mm_set1_ps(mCentreA.y), _mm_set1_ps(mCentreA.z)};
  const __m128 facesInwards = _mm_cmplt_ps(DotLanes(axis, SubtractLanes(pointA, centreA)), _mm_setzero_ps());
  const __m128 flip = _mm_and_ps(facesInwards, _mm_set1_ps(-0.0f));
  axis = Lanes3{_mm_xor_ps(axis.x, flip), _mm_xor_ps(axis.y, flip), _mm_xor_ps(axis.z, flip)};
  alignas(16) float separations[kLanes];
  _mm_store_ps(separations, DotLanes(axis, SubtractLanes(pointB, pointA)));
  const int parallelLanes = _mm_movemask_ps(parallel);

  for (int lane = 0; lane < mQueued; ++lane) {
    const float separation = (parallelLanes >> lane) & 1 ? kNoSeparation : separations[lane];
    if (separation > mBest.separation) {
      mBest.edgeA = mEdgesA[lane]->index;
      mBest.edgeB = mEdgesB[lane]->index;
      mBest.separation = separation;
    }
  }
  mQueued = 0;
}

}  // namespace Framework
