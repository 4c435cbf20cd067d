#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "physics/Aabb.h"
#include "physics/DynamicAabbTree.h"

namespace Framework {

// The tree of fat boxes plus the proxies that moved since the last pair search and the pairs
// that search found. Moves and pairs start with room for 5000 entries and double when full.
class BroadPhase {
 public:
  BroadPhase();

  // A new proxy for the shape's tight box. It is not buffered as a move.
  int32_t CreateProxy(const Aabb& tightBox, Shape* shape);
  // Removes and frees the proxy; its buffered moves become -1 so the pair search skips them.
  void RemoveProxy(int32_t proxyId);
  // Nothing while the tight box lies inside the fat box; otherwise the proxy is refit,
  // reinserted and buffered. Returns whether it was.
  bool MoveProxy(int32_t proxyId, const Aabb& tightBox);
  void BufferMove(int32_t proxyId);
  // Queries the tree for every buffered move and empties the move buffer. The pairs come in
  // query order; a pair found from both of its proxies appears twice.
  const std::vector<ContactPair>& FindNewPairs();
  // Drops every proxy, move and pair; capacities stay.
  void Clear();

  DynamicAabbTree& Tree() { return mTree; }
  const DynamicAabbTree& Tree() const { return mTree; }
  std::span<const int32_t> Moves() const { return mMoveBuffer; }
  size_t MoveCapacity() const { return mMoveBuffer.capacity(); }
  const std::vector<ContactPair>& Pairs() const { return mPairBuffer; }
  size_t PairCapacity() const { return mPairBuffer.capacity(); }

 private:
  DynamicAabbTree mTree;
  int32_t mQueryProxy = -1;  // the proxy whose fat box the pair search is querying
  std::vector<int32_t> mMoveBuffer;
  std::vector<ContactPair> mPairBuffer;
};

}  // namespace Framework
