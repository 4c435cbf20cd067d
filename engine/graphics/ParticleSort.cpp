/*
 * Orders particle indices from farthest to nearest with a byte-wise radix sort. SetDistance packs
 * an inverted distance and its index into one key, and Sort writes the indices to mOrder. Sorting
 * may leave mKeys rearranged, so set every distance below count again before the next Sort.
 */
#include "graphics/ParticleSort.h"

#include <cstring>
#include <utility>

#include "graphics/ParticleConstants.h"

namespace Framework {
namespace {

constexpr int kPasses = 4;
constexpr int kBuckets = 256;

}  // namespace

BackToFrontSorter::BackToFrontSorter()
    : mKeys(kMaxParticlesPerEmitter), mScratch(kMaxParticlesPerEmitter), mOrder(kMaxParticlesPerEmitter) {}

void BackToFrontSorter::SetDistance(int index, float distanceSquared) {
  if (!(distanceSquared > 0.0f)) distanceSquared = 0.0f;  // -1 (not computed) and NaN
  uint32_t bits = 0;
  // Non-negative floats compare like their bit patterns: 4.0 is 0x40800000 and 1.0 is 0x3F800000,
  // so once inverted 4.0 has the smaller key.
  std::memcpy(&bits, &distanceSquared, sizeof(bits));
  // Inverted, so that an ascending sort puts the farthest first.
  mKeys[size_t(index)] = (uint64_t(~bits) << 32) | uint32_t(index);
}

void BackToFrontSorter::Sort(int count) {
  if (count <= 0) return;
  uint32_t histograms[kPasses][kBuckets] = {};
  for (int i = 0; i < count; ++i) {
    const uint32_t key = uint32_t(mKeys[size_t(i)] >> 32);
    for (int pass = 0; pass < kPasses; ++pass) ++histograms[pass][(key >> (8 * pass)) & 0xFF];
  }
  uint64_t* source = mKeys.data();
  uint64_t* target = mScratch.data();
  for (int pass = 0; pass < kPasses; ++pass) {
    uint32_t* histogram = histograms[pass];
    // A byte that is the same for every key leaves the order as it is.
    if (histogram[(uint32_t(source[0] >> 32) >> (8 * pass)) & 0xFF] == uint32_t(count)) continue;
    // Turns counts into start positions: sizes 2, 0, 3 become 0, 2, 2.
    uint32_t offset = 0;
    for (int bucket = 0; bucket < kBuckets; ++bucket) {
      const uint32_t size = histogram[bucket];
      histogram[bucket] = offset;
      offset += size;
    }
    // Going forward keeps equal bytes in order, which preserves the earlier passes' work.
    for (int i = 0; i < count; ++i) {
      const uint64_t key = source[i];
      target[histogram[(uint32_t(key >> 32) >> (8 * pass)) & 0xFF]++] = key;
    }
    std::swap(source, target);
  }
  for (int i = 0; i < count; ++i) mOrder[size_t(i)] = uint32_t(source[i]);
}

}  // namespace Framework
