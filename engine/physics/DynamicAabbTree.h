#pragma once
#include <concepts>
#include <cstdint>
#include <span>
#include <vector>

#include "math/gmath.h"
#include "physics/Aabb.h"

namespace Framework {

// The collision shape a leaf stands for. The tree only stores the pointer.
class Shape;

// A segment from start to end; every caller passes maxFraction 1.
struct RayCastInput {
  gmath::vec3 start;
  gmath::vec3 end;
  float maxFraction = 1.0f;
};

// What a shape's own ray test reports: where along the segment it was hit, and the normal there.
struct RayCastOutput {
  float fraction = 0.0f;
  gmath::vec3 normal;
};

// Two proxies whose fat boxes overlap, the smaller id first.
struct ContactPair {
  int32_t proxyA = -1;
  int32_t proxyB = -1;
  friend bool operator==(const ContactPair&, const ContactPair&) = default;
};

struct AabbTreeNode {
  Aabb box;                 // a leaf's fat box, or the union of the children's boxes
  Shape* shape = nullptr;   // a leaf's shape, null for an inner node; not owned
  int32_t parent = -1;      // for a free node: the next free node
  int32_t child1 = -1;
  int32_t child2 = -1;
  int32_t height = -1;      // 0 for a leaf, -1 for a free node, otherwise 1 + the larger child height

  bool IsLeaf() const { return child1 == -1; }
  bool IsFree() const { return height == -1; }
};

// Asked for each leaf whose fat box the segment crosses. Returning exactly 0 ends the whole
// cast; anything else goes on with the same segment.
class TreeRayCastCallback {
 public:
  virtual ~TreeRayCastCallback() = default;
  virtual float CastLeaf(int32_t proxyId, Shape* shape, const RayCastInput& input) = 0;
};

// Receives the boxes of the tree's debug drawing.
class TreeBoxDrawer {
 public:
  virtual ~TreeBoxDrawer() = default;
  virtual void DrawBox(const Aabb& box, uint32_t color) = 0;
};

// A bounding-volume tree of fat boxes, one leaf (proxy) per shape. Nodes live in one array
// addressed by index; a proxy id is its leaf's index and stays valid until the proxy is removed.
// Free nodes form a list through their parent field. No rebalancing is done.
class DynamicAabbTree {
 public:
  DynamicAabbTree();

  // Stores the box fattened about its centre and inserts the leaf; returns the proxy id.
  int32_t CreateProxy(const Aabb& tightBox, Shape* shape);
  // Removes the leaf and frees its node. Ids that are not proxies are ignored.
  void RemoveProxy(int32_t proxyId);
  // Refits a proxy whose tight box left its fat box: new fat box, leaf removed and inserted
  // again. Returns whether that happened; a tight box still inside the fat box changes nothing.
  bool MoveProxy(int32_t proxyId, const Aabb& tightBox);

  void InsertLeaf(int32_t leaf);
  // Takes the leaf out of the tree; its node stays allocated.
  void RemoveLeaf(int32_t leaf);
  // Gives a node that is no longer in the tree back to the free list.
  void FreeNode(int32_t node);
  // Drops every proxy; the capacity stays.
  void Clear();

  // Appends (smaller id, larger id) for every other leaf whose fat box overlaps the query
  // proxy's. The pair buffer doubles its capacity when full.
  void QueryPairs(int32_t queryProxy, std::vector<ContactPair>& pairs) const;

  // Walks the leaves whose fat boxes the segment crosses (child2's subtree before child1's).
  void RayCast(const RayCastInput& input, TreeRayCastCallback& callback) const;
  // The same with any callable float(int32_t proxyId, Shape*, const RayCastInput&).
  template <typename CastLeafFunction>
    requires std::invocable<CastLeafFunction&, int32_t, Shape*, const RayCastInput&>
  void RayCast(const RayCastInput& input, CastLeafFunction&& castLeaf) const;

  // Visits the subtree of node (itself at depth), then its child1 and child2 subtrees, drawing
  // the nodes at drawDepth, or every node when drawDepth is -1.
  void Draw(int32_t node, int32_t depth, int32_t drawDepth, TreeBoxDrawer& drawer) const;

  // Whether the id names a leaf in use.
  bool IsProxy(int32_t proxyId) const;
  // The proxy's fat box; the zero box for an id that is not a proxy.
  Aabb GetFatBox(int32_t proxyId) const;
  // The proxy's shape; null for an id that is not a proxy.
  Shape* GetShape(int32_t proxyId) const;

  int32_t Root() const { return mRoot; }
  int32_t NodeCount() const { return mNodeCount; }
  int32_t Capacity() const { return static_cast<int32_t>(mNodes.size()); }
  int32_t FreeListHead() const { return mFreeList; }
  // Height of the root, 0 for an empty tree.
  int32_t Height() const;
  std::span<const AabbTreeNode> Nodes() const { return mNodes; }

 private:
  int32_t AllocateNode();
  void PushFreeNode(int32_t node);
  void LinkFreeNodes(int32_t first);
  int32_t FindBestSibling(const Aabb& leafBox) const;
  void SyncHierarchy(int32_t node);
  bool IsNodeInUse(int32_t node) const;
  bool IsDetached(int32_t node) const;

  int32_t mRoot = -1;
  std::vector<AabbTreeNode> mNodes;
  int32_t mNodeCount = 0;
  int32_t mFreeList = -1;
};

template <typename CastLeafFunction>
  requires std::invocable<CastLeafFunction&, int32_t, Shape*, const RayCastInput&>
void DynamicAabbTree::RayCast(const RayCastInput& input, CastLeafFunction&& castLeaf) const {
  struct Adapter final : TreeRayCastCallback {
    explicit Adapter(CastLeafFunction& function_) : function(function_) {}
    float CastLeaf(int32_t proxyId, Shape* shape, const RayCastInput& segment) override {
      return function(proxyId, shape, segment);
    }
    CastLeafFunction& function;
  };
  Adapter adapter(castLeaf);
  RayCast(input, static_cast<TreeRayCastCallback&>(adapter));
}

}  // namespace Framework
