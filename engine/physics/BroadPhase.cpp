/*
 * Keeps proxies in a tree and gathers the ids of those that moved, so the pair search queries only
 * them. MoveProxy buffers an id when the tree returns true; CreateProxy buffers nothing, so a new
 * proxy needs BufferMove or such a move before FindNewPairs queries it.
 */
#include "physics/BroadPhase.h"

#include <algorithm>

#include "core/Logger.h"
#include "physics/PhysicsConstants.h"

namespace Framework {

BroadPhase::BroadPhase() {
  mMoveBuffer.reserve(kMoveBufferInitialCapacity);
  mPairBuffer.reserve(kPairBufferInitialCapacity);
}

int32_t BroadPhase::CreateProxy(const Aabb& tightBox, Shape* shape) { return mTree.CreateProxy(tightBox, shape); }

void BroadPhase::RemoveProxy(int32_t proxyId) {
  if (!mTree.IsProxy(proxyId)) {
    LogLinef("BroadPhase: ignoring the removal of %d, which is not a proxy", proxyId);
    return;
  }
  mTree.RemoveProxy(proxyId);
  // Entries are overwritten, not erased: removing 4 turns {4, 7, 4} into {-1, 7, -1}, and
  // FindNewPairs skips each -1.
  std::replace(mMoveBuffer.begin(), mMoveBuffer.end(), proxyId, -1);
}

bool BroadPhase::MoveProxy(int32_t proxyId, const Aabb& tightBox) {
  if (!mTree.MoveProxy(proxyId, tightBox)) return false;
  BufferMove(proxyId);
  return true;
}

void BroadPhase::BufferMove(int32_t proxyId) {
  if (!mTree.IsProxy(proxyId)) {
    LogLinef("BroadPhase: ignoring the move of %d, which is not a proxy", proxyId);
    return;
  }
  if (mMoveBuffer.size() == mMoveBuffer.capacity()) mMoveBuffer.reserve(2 * mMoveBuffer.capacity());
  mMoveBuffer.push_back(proxyId);
}

// The result refers to a member buffer, which the next call or Clear empties.
const std::vector<ContactPair>& BroadPhase::FindNewPairs() {
  mPairBuffer.clear();
  for (const int32_t proxyId : mMoveBuffer) {
    if (proxyId == -1) continue;
    mQueryProxy = proxyId;
    mTree.QueryPairs(mQueryProxy, mPairBuffer);
  }
  mQueryProxy = -1;
  mMoveBuffer.clear();
  return mPairBuffer;
}

void BroadPhase::Clear() {
  mTree.Clear();
  mMoveBuffer.clear();
  mPairBuffer.clear();
}

}  // namespace Framework
