#include "physics/DynamicAabbTree.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <xmmintrin.h>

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
      PushOverflow(value);
    }
    ++mCount;
  }
  T Pop() {
    --mCount;
    if (mCount < kInlineSize) return mInline[mCount];
    return PopOverflow();
  }
  bool IsEmpty() const { return mCount == 0; }

 private:
  [[gnu::noinline]] void PushOverflow(const T& value) { mOverflow.push_back(value); }
  [[gnu::noinline]] T PopOverflow() {
    const T value = mOverflow.back();
    mOverflow.pop_back();
    return value;
  }

  static constexpr int kInlineSize = 256;
  T mInline[kInlineSize];
  std::vector<T> mOverflow;
  int mCount = 0;
};

// Depth first from the root (child2's subtree first): visits every leaf that passes `accept`
// under ancestors that all pass it; a leaf visit returning false ends the walk. Children are
// tested before they go on the stack, which visits the same leaves in the same order as testing
// them when they come off it.
template <typename Accept, typename VisitLeaf>
void WalkLeaves(const std::vector<AabbTreeNode>& nodes, int32_t root, Accept&& accept, VisitLeaf&& visitLeaf) {
  if (root == -1 || !accept(nodes[size_t(root)].box)) return;
  WalkStack<int32_t> stack;
  stack.Push(root);
  while (!stack.IsEmpty()) {
    const int32_t index = stack.Pop();
    const AabbTreeNode& node = nodes[size_t(index)];
    if (node.IsLeaf()) {
      if (!visitLeaf(index, node)) return;
      continue;
    }
    const int32_t child1 = node.child1;
    const int32_t child2 = node.child2;
    const bool take1 = accept(nodes[size_t(child1)].box);
    const bool take2 = child2 != -1 && accept(nodes[size_t(child2)].box);
    if (take1) stack.Push(child1);
    if (take2) stack.Push(child2);
  }
}

// A box in two registers, lane 3 unused, for the walks and the sibling search that read a box
// per node. Both loads stay inside the box's six floats.
struct WideBox {
  __m128 min;
  __m128 max;
};
static_assert(sizeof(Aabb) == 6 * sizeof(float));

inline WideBox LoadBox(const Aabb& box) {
  const __m128 low = _mm_loadu_ps(&box.min.x);   // min x, y, z, max x
  const __m128 high = _mm_loadu_ps(&box.min.z);  // min z, max x, y, z
  return {low, _mm_shuffle_ps(high, high, _MM_SHUFFLE(3, 3, 2, 1))};
}

// The same as Overlaps: apart on some axis unless every comparison says otherwise.
inline bool WideOverlaps(const WideBox& a, const WideBox& b) {
  const __m128 apart = _mm_or_ps(_mm_cmpgt_ps(a.min, b.max), _mm_cmplt_ps(a.max, b.min));
  return (_mm_movemask_ps(apart) & 0x7) == 0;
}

// Aabb::Union(leaf, box).SurfaceArea() bit for bit: the lanes pick the same operand as std::min
// and std::max, and the three products are summed in the same order.
inline float UnionArea(const WideBox& leaf, const Aabb& box) {
  const WideBox other = LoadBox(box);
  const __m128 low = _mm_min_ps(other.min, leaf.min);
  const __m128 high = _mm_max_ps(other.max, leaf.max);
  const __m128 widths = _mm_sub_ps(high, low);
  const __m128 products = _mm_mul_ps(widths, _mm_shuffle_ps(widths, widths, _MM_SHUFFLE(3, 0, 2, 1)));
  const float xy = _mm_cvtss_f32(products);
  const float yz = _mm_cvtss_f32(_mm_shuffle_ps(products, products, _MM_SHUFFLE(1, 1, 1, 1)));
  const float zx = _mm_cvtss_f32(_mm_movehl_ps(products, products));
  return 2.0f * (xy + yz + zx);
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

// The segment as the slab test reads it, worked out once per cast: per axis whether the segment
// runs parallel to the slab and the reciprocal of its direction.
class RaySlabs {
 public:
  explicit RaySlabs(const RayCastInput& input) : mStart(input.start), mMaxFraction(input.maxFraction) {
    const gmath::vec3 direction = input.end - input.start;
    for (int axis = 0; axis < 3; ++axis) {
      mParallel[axis] = std::fabs(direction[axis]) < kRayParallelEpsilon;
      mInverse[axis] = mParallel[axis] ? 0.0f : 1.0f / direction[axis];
    }
  }

  // The slab test over [0, maxFraction]. A direction component near zero makes that axis a
  // bounds check on the start point, faces included. Once the interval is empty it stays empty,
  // so one test after all three axes decides, without a branch per axis.
  bool Rejects(const Aabb& box) const {
    float tMin = 0.0f;
    float tMax = mMaxFraction;
    bool outside = false;
    for (int axis = 0; axis < 3; ++axis) {
      const float start = mStart[axis];
      const float low = box.min[axis];
      const float high = box.max[axis];
      if (mParallel[axis]) {
        outside |= (start < low) | (start > high);
        continue;
      }
      const float tLow = (low - start) * mInverse[axis];
      const float tHigh = (high - start) * mInverse[axis];
      tMin = std::max(tMin, std::min(tLow, tHigh));
      tMax = std::min(tMax, std::max(tLow, tHigh));
    }
    return outside | (tMin > tMax);
  }

 private:
  gmath::vec3 mStart;
  float mMaxFraction;
  gmath::vec3 mInverse;
  bool mParallel[3];
};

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
// and a tie between the children goes to child2. The combined area of the child taken down is
// the next node's combined area, so each box's union with the leaf is measured once.
int32_t DynamicAabbTree::FindBestSibling(const Aabb& leafBox) const {
  int32_t index = mRoot;
  if (mNodes[index].IsLeaf()) return index;
  const WideBox leaf = LoadBox(leafBox);
  float combinedArea = UnionArea(leaf, mNodes[index].box);
  while (true) {
    const AabbTreeNode& node = mNodes[index];
    const float branchCost = 2.0f * combinedArea;
    const float inheritedCost = 2.0f * (combinedArea - node.box.SurfaceArea());
    const AabbTreeNode& childNode1 = mNodes[node.child1];
    const AabbTreeNode& childNode2 = mNodes[node.child2];
    const float area1 = UnionArea(leaf, childNode1.box);
    const float area2 = UnionArea(leaf, childNode2.box);
    const float cost1 = childNode1.IsLeaf() ? area1 : area1 - childNode1.box.SurfaceArea() + inheritedCost;
    const float cost2 = childNode2.IsLeaf() ? area2 : area2 - childNode2.box.SurfaceArea() + inheritedCost;
    if (branchCost < cost1 && branchCost < cost2) return index;
    const bool takeChild1 = cost1 < cost2;
    index = takeChild1 ? node.child1 : node.child2;
    if (mNodes[index].IsLeaf()) return index;
    combinedArea = takeChild1 ? area1 : area2;
  }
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
  SyncHierarchy(oldParent);  // the new parent's own height and box are set above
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

// Once a node's height and box come out as they were (bit for bit), every node above it is
// already right.
void DynamicAabbTree::SyncHierarchy(int32_t node) {
  while (node != -1) {
    AabbTreeNode& current = mNodes[node];
    const AabbTreeNode& child1 = mNodes[current.child1];
    const AabbTreeNode& child2 = mNodes[current.child2];
    const int32_t height = 1 + std::max(child1.height, child2.height);
    const Aabb box = Aabb::Union(child1.box, child2.box);
    if (height == current.height && std::memcmp(&box, &current.box, sizeof(Aabb)) == 0) return;
    current.height = height;
    current.box = box;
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
  const WideBox queryBox = LoadBox(mNodes[queryProxy].box);
  WalkLeaves(
      mNodes, mRoot, [&](const Aabb& box) { return WideOverlaps(LoadBox(box), queryBox); },
      [&](int32_t leaf, const AabbTreeNode&) {
        if (leaf != queryProxy) AppendPair(pairs, leaf, queryProxy);
        return true;
      });
}

void DynamicAabbTree::RayCast(const RayCastInput& input, TreeRayCastCallback& callback) const {
  const RaySlabs slabs(input);
  WalkLeaves(
      mNodes, mRoot, [&slabs](const Aabb& box) { return !slabs.Rejects(box); },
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
