#pragma once
#include <cstdint>
#include <vector>

namespace Framework {

// Orders up to kMaxParticlesPerEmitter particles far to near by their squared distance to the
// camera. A radix sort over the distances' bits (non-negative floats order like their bit
// patterns): four byte passes, no comparisons, and both key arrays are allocated once.
class BackToFrontSorter {
 public:
  BackToFrontSorter();

  // Distance of particle `index` (0 .. capacity - 1); a negative distance sorts as 0.
  void SetDistance(int index, float distanceSquared);
  // Sorts the first `count` distances set; Order() then lists their indices, farthest first.
  // Equal distances keep their index order.
  void Sort(int count);
  const uint32_t* Order() const { return mOrder.data(); }
  int Capacity() const { return int(mKeys.size()); }

 private:
  std::vector<uint64_t> mKeys;     // (inverted distance bits << 32) | index
  std::vector<uint64_t> mScratch;  // the other half of each pass
  std::vector<uint32_t> mOrder;
};

}  // namespace Framework
