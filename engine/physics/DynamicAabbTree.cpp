#include "physics/DynamicAabbTree.h"

#include <algorithm>
#include <cmath>

#include "core/Logger.h"
#include "physics/PhysicsConstants.h"

namespace Framework {

namespace {

// A depth-first work list that lives on the call stack and moves to the heap only for trees
// deeper than its inline room, so walks neither recurse nor allocate in the usual case. Each
// walk owns its stack, so a callback may start another walk.
template <typename T>
class WalkStack {
 public:
  void Push(const T& value) {
    if (mCount < kInlineSize) {
      mInline[mCount] = value;
    } else {
      mOverflow.push_back(value);
    }
    ++mCount;
  }
  T Pop() {
    --mCount;
    if (mCount < kInlineSize) return mInline[mCount];
    const T value = mOverflow.back();
    mOverflow.pop_back();
    return value;
  }
  bool IsEmpty() const { return mCount == 0; }

 private:
  static constexpr int kInlineSize = 256;
  T mInline[kInlineSize];
  std::vector<T> mOverflow;
  int mCount = 0;
};

// Depth first from the root (child2's subtree first): visits every leaf that passes `accept`
// under ancestors that all pass it; a leaf visit returning false ends the walk.
template <typename Accept, typename VisitLeaf>
void WalkLeaves(const std::vector<AabbTreeNode>& nodes, int32_t root, Accept&& accept, VisitLeaf&& visitLeaf) {
  WalkStack<int32_t> stack;
  stack.Push(root);
  while (!stack.IsEmpty()) {
    const int32_t index = stack.Pop();
    if (index == -1) continue;
    const AabbTreeNode& node = nodes[size_t(index)];
    if (!accept(node.box)) continue;
    if (node.IsLeaf()) {
      if (!visitLeaf(index, node)) return;
    } else {
      stack.Push(node.child1);
      stack.Push(node.child2);
    }
  }
}

// The fat box of a tight box. The union keeps the tight box inside even where rounding of the
// centre would otherwise shave a bit off a tiny box far from the origin.
Aabb FattenBox(const Aabb& tightBox) {
  Aabb fatBox = tightBox;
  fatBox.ScaleAboutCentre(kAabbFattenFactor);
  return Aabb::Union(fatBox, tightBox);
}

void AppendPair(std::vector<ContactPair>& pairs, int32_t a, int32_t b) {
  if (pairs.size() == pairs.capacity()) {
    pairs.reserve(std::max<size_t>(2 * pairs.capacity(), kPairBufferInitialCapacity));
  }
  pairs.push_back(a < b ? ContactPair{a, b} : ContactPair{b, a});
}

}  // namespace

DynamicAabbTree::DynamicAabbTree() : mNodes(kTreeInitialCapacity) { LinkFreeNodes(0); }

// Links the nodes from first to the end of the array into the free list, in index order.
void DynamicAabbTree::LinkFreeNodes(int32_t first) {
  const int32_t capacity = Capacity();
  for (int32_t i = first; i < capacity; ++i) {
    mNodes[i] = AabbTreeNode{};
    mNodes[i].parent = i + 1 < capacity ? i + 1 : -1;
  }
  mFreeList = first < capacity ? first : -1;
}

int32_t DynamicAabbTree::AllocateNode() {
  if (mFreeList == -1) {
    const int32_t oldCapacity = Capacity();
    mNodes.resize(2 * static_cast<size_t>(oldCapacity));
    LinkFreeNodes(oldCapacity);
  }
  const int32_t node = mFreeList;
  mFreeList = mNodes[node].parent;
  mNodes[node] = AabbTreeNode{};
  mNodes[node].height = 0;
  ++mNodeCount;
  return node;
}

void DynamicAabbTree::PushFreeNode(int32_t node) {
  mNodes[node] = AabbTreeNode{};
  mNodes[node].parent = mFreeList;
  mFreeList = node;
  --mNodeCount;
}

bool DynamicAabbTree::IsNodeInUse(int32_t node) const {
  return node >= 0 && node < Capacity() && !mNodes[node].IsFree();
}

bool DynamicAabbTree::IsDetached(int32_t node) const { return node != mRoot && mNodes[node].parent == -1; }

bool DynamicAabbTree::IsProxy(int32_t proxyId) const {
  return IsNodeInUse(proxyId) && mNodes[proxyId].IsLeaf();
}

Aabb DynamicAabbTree::GetFatBox(int32_t proxyId) const {
  if (!IsProxy(proxyId)) {
    LogLinef("DynamicAabbTree: %d is not a proxy, no fat box", proxyId);
    return Aabb{};
  }
  return mNodes[proxyId].box;
}

Shape* DynamicAabbTree::GetShape(int32_t proxyId) const {
  if (!IsProxy(proxyId)) {
    LogLinef("DynamicAabbTree: %d is not a proxy, no shape", proxyId);
    return nullptr;
  }
  return mNodes[proxyId].shape;
}

int32_t DynamicAabbTree::Height() const { return mRoot == -1 ? 0 : mNodes[mRoot].height; }

int32_t DynamicAabbTree::CreateProxy(const Aabb& tightBox, Shape* shape) {
  const int32_t proxyId = AllocateNode();
  AabbTreeNode& leaf = mNodes[proxyId];
  leaf.box = FattenBox(tightBox);
  leaf.shape = shape;
  leaf.height = 0;
  InsertLeaf(proxyId);
  return proxyId;
}

void DynamicAabbTree::RemoveProxy(int32_t proxyId) {
  if (!IsProxy(proxyId) || IsDetached(proxyId)) {
    LogLinef("DynamicAabbTree: ignoring the removal of %d, which is not a proxy", proxyId);
    return;
  }
  RemoveLeaf(proxyId);
  FreeNode(proxyId);
}

bool DynamicAabbTree::MoveProxy(int32_t proxyId, const Aabb& tightBox) {
  if (!IsProxy(proxyId) || IsDetached(proxyId)) {
    LogLinef("DynamicAabbTree: ignoring the move of %d, which is not a proxy", proxyId);
    return false;
  }
  if (mNodes[proxyId].box.Contains(tightBox)) return false;
  RemoveLeaf(proxyId);
  mNodes[proxyId].box = FattenBox(tightBox);
  InsertLeaf(proxyId);
  return true;
}

// The cheapest node to pair the new leaf with. A leaf child's cost carries no inherited cost,
// and a tie between the children goes to child2.
int32_t DynamicAabbTree::FindBestSibling(const Aabb& leafBox) const {
  int32_t index = mRoot;
  while (!mNodes[index].IsLeaf()) {
    const AabbTreeNode& node = mNodes[index];
    const float combinedArea = Aabb::Union(leafBox, node.box).SurfaceArea();
    const float branchCost = 2.0f * combinedArea;
    const float inheritedCost = 2.0f * (combinedArea - node.box.SurfaceArea());
    auto childCost = [&](int32_t child) {
      const AabbTreeNode& childNode = mNodes[child];
      const float area = Aabb::Union(leafBox, childNode.box).SurfaceArea();
      if (childNode.IsLeaf()) return area;
      return area - childNode.box.SurfaceArea() + inheritedCost;
    };
    const float cost1 = childCost(node.child1);
    const float cost2 = childCost(node.child2);
    if (branchCost < cost1 && branchCost < cost2) break;
    index = cost1 < cost2 ? node.child1 : node.child2;
  }
  return index;
}

void DynamicAabbTree::InsertLeaf(int32_t leaf) {
  if (!IsProxy(leaf) || !IsDetached(leaf)) {
    LogLinef("DynamicAabbTree: ignoring the insertion of %d, which is not a detached leaf", leaf);
    return;
  }
  if (mRoot == -1) {
    mRoot = leaf;
    mNodes[leaf].parent = -1;
    return;
  }
  const int32_t sibling = FindBestSibling(mNodes[leaf].box);
  const int32_t oldParent = mNodes[sibling].parent;
  const int32_t newParent = AllocateNode();  // may grow the array: no node references across it
  AabbTreeNode& parentNode = mNodes[newParent];
  parentNode.parent = oldParent;
  parentNode.child1 = sibling;
  parentNode.child2 = leaf;
  parentNode.shape = nullptr;
  parentNode.box = Aabb::Union(mNodes[sibling].box, mNodes[leaf].box);
  parentNode.height = mNodes[sibling].height + 1;
  mNodes[sibling].parent = newParent;
  mNodes[leaf].parent = newParent;
  if (oldParent == -1) {
    mRoot = newParent;
  } else if (mNodes[oldParent].child1 == sibling) {
    mNodes[oldParent].child1 = newParent;
  } else {
    mNodes[oldParent].child2 = newParent;
  }
  SyncHierarchy(newParent);
}

void DynamicAabbTree::RemoveLeaf(int32_t leaf) {
  if (!IsProxy(leaf) || IsDetached(leaf)) {
    LogLinef("DynamicAabbTree: ignoring the removal of leaf %d, which is not in the tree", leaf);
    return;
  }
  if (leaf == mRoot) {
    mRoot = -1;
    return;
  }
  const int32_t parent = mNodes[leaf].parent;
  const int32_t grandParent = mNodes[parent].parent;
  const int32_t sibling = mNodes[parent].child1 == leaf ? mNodes[parent].child2 : mNodes[parent].child1;
  mNodes[leaf].parent = -1;
  if (grandParent != -1) {
    if (mNodes[grandParent].child1 == parent) {
      mNodes[grandParent].child1 = sibling;
    } else {
      mNodes[grandParent].child2 = sibling;
    }
    mNodes[sibling].parent = grandParent;
    PushFreeNode(parent);
    SyncHierarchy(grandParent);
  } else {
    mRoot = sibling;
    mNodes[sibling].parent = -1;
    PushFreeNode(parent);
  }
}

void DynamicAabbTree::FreeNode(int32_t node) {
  if (!IsNodeInUse(node) || !IsDetached(node) || !mNodes[node].IsLeaf()) {
    LogLinef("DynamicAabbTree: ignoring the freeing of node %d, which is free or still in the tree", node);
    return;
  }
  PushFreeNode(node);
}

void DynamicAabbTree::SyncHierarchy(int32_t node) {
  while (node != -1) {
    AabbTreeNode& current = mNodes[node];
    const AabbTreeNode& child1 = mNodes[current.child1];
    const AabbTreeNode& child2 = mNodes[current.child2];
    current.height = 1 + std::max(child1.height, child2.height);
    current.box = Aabb::Union(child1.box, child2.box);
    node = current.parent;
  }
}

void DynamicAabbTree::Clear() {
  mRoot = -1;
  mNodeCount = 0;
  LinkFreeNodes(0);
}

void DynamicAabbTree::QueryPairs(int32_t queryProxy, std::vector<ContactPair>& pairs) const {
  if (!IsProxy(queryProxy) || IsDetached(queryProxy)) {
    LogLinef("DynamicAabbTree: ignoring the pair query of %d, which is not a proxy", queryProxy);
    return;
  }
  const Aabb queryBox = mNodes[queryProxy].box;
  WalkLeaves(
      mNodes, mRoot, [&](const Aabb& box) { return box.Overlaps(queryBox); },
      [&](int32_t leaf, const AabbTreeNode&) {
        if (leaf != queryProxy) AppendPair(pairs, leaf, queryProxy);
        return true;
      });
}

// The slab test over [0, maxFraction]. A direction component near zero makes that axis a
// bounds check on the start point, faces included.
bool DynamicAabbTree::ShouldRejectRay(const RayCastInput& input, const Aabb& box) const {
  const gmath::vec3 direction = input.end - input.start;
  float tMin = 0.0f;
  float tMax = input.maxFraction;
  for (int axis = 0; axis < 3; ++axis) {
    const float start = input.start[axis];
    if (std::fabs(direction[axis]) < kRayParallelEpsilon) {
      if (start < box.min[axis] || start > box.max[axis]) return true;
      continue;
    }
    float t1 = (box.min[axis] - start) / direction[axis];
    float t2 = (box.max[axis] - start) / direction[axis];
    if (t1 > t2) std::swap(t1, t2);
    tMin = std::max(tMin, t1);
    tMax = std::min(tMax, t2);
    if (tMin > tMax) return true;
  }
  return false;
}

void DynamicAabbTree::RayCast(const RayCastInput& input, TreeRayCastCallback& callback) const {
  WalkLeaves(
      mNodes, mRoot, [&](const Aabb& box) { return !ShouldRejectRay(input, box); },
      [&](int32_t leaf, const AabbTreeNode& node) { return callback.CastLeaf(leaf, node.shape, input) != 0.0f; });
}

void DynamicAabbTree::Draw(int32_t node, int32_t depth, int32_t drawDepth, TreeBoxDrawer& drawer) const {
  if (node == -1) return;
  if (!IsNodeInUse(node)) {
    LogLinef("DynamicAabbTree: cannot draw from node %d, which is not in use", node);
    return;
  }
  struct Visit {
    int32_t node;
    int32_t depth;
  };
  WalkStack<Visit> stack;
  stack.Push({node, depth});
  while (!stack.IsEmpty()) {
    const Visit visit = stack.Pop();
    const AabbTreeNode& current = mNodes[visit.node];
    if (drawDepth == -1 || drawDepth == visit.depth) drawer.DrawBox(current.box, kTreeDrawColor);
    if (current.IsLeaf() || (drawDepth != -1 && visit.depth >= drawDepth)) continue;
    // child2 goes on first so that child1's subtree is drawn first.
    stack.Push({current.child2, visit.depth + 1});
    stack.Push({current.child1, visit.depth + 1});
  }
}

}  // namespace Framework
