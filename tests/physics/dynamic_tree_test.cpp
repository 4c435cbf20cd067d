/*
 * Exercises the box type, the dynamic tree and the broad phase, first on small layouts with
 * results worked out by hand, then on a long random run compared with brute force. The tests build
 * trees from BoxAt boxes and FakeShape tokens and read the node array directly, with TreeIsSound
 * as the common check on links, heights, boxes and the free list. RandomWorld applies one
 * operation at a time to a BroadPhase and to a plain map and move list, so the two must stay in
 * step. Pairs come from the move buffer, which FindNewPairs empties, so a test has to move or
 * buffer a proxy before it can expect a pair.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <random>
#include <utility>
#include <vector>

#include "math/gmath.h"
#include "physics/Aabb.h"
#include "physics/BroadPhase.h"
#include "physics/ConvexHull.h"
#include "physics/DynamicAabbTree.h"
#include "physics/PhysicsConstants.h"
#include "support/CapturedLog.h"

namespace {

using Framework::Aabb;
using Framework::BroadPhase;
using Framework::ContactPair;
using Framework::DynamicAabbTree;
using Framework::RayCastInput;
using Framework::Shape;
using gmath::vec3;

// A cube given by its centre: the default half extent makes a unit cube, so BoxAt({10, 0, 0})
// spans 9.5 to 10.5 on x.
Aabb BoxAt(const vec3& centre, float halfExtent = 0.5f) {
  const vec3 half(halfExtent, halfExtent, halfExtent);
  return Aabb{centre - half, centre + half};
}

// Compares with no tolerance, so it suits values that are copied or exactly representable;
// fattened or rotated results need EXPECT_NEAR instead. 0 and -0 count as equal here.
bool SameBox(const Aabb& a, const Aabb& b) {
  for (int axis = 0; axis < 3; ++axis) {
    if (a.min[axis] != b.min[axis] || a.max[axis] != b.max[axis]) return false;
  }
  return true;
}

// Shapes are opaque to the tree: any distinct addresses do.
Shape* FakeShape(int index) {
  // The array only lends out addresses and its contents are never read. Indices 4096 apart share
  // an address; the random run makes at most one shape in each of its 2500 steps, so its shapes
  // stay distinct.
  static char tokens[4096];
  return reinterpret_cast<Shape*>(&tokens[index % 4096]);
}

// Every leaf visited by a cast that never stops early.
std::vector<int32_t> CastAll(const DynamicAabbTree& tree, const RayCastInput& input) {
  std::vector<int32_t> visited;
  tree.RayCast(input, [&](int32_t proxyId, Shape*, const RayCastInput&) {
    visited.push_back(proxyId);
    // The return value steers the walk: zero ends it, so a constant non-zero value collects the
    // leaves in the order the tree visits them.
    return 1.0f;
  });
  return visited;
}

// Reference slab test, written as the clipped parametric interval of the segment.
bool SegmentCrossesBox(const RayCastInput& input, const Aabb& box) {
  // The part of the segment still inside the slabs seen so far. From x = -5 to 5 against a box
  // from 0 to 1, delta is 10 and the interval shrinks from [0, 1] to [0.5, 0.6].
  double low = 0.0, high = input.maxFraction;
  for (int axis = 0; axis < 3; ++axis) {
    const float start = input.start[axis];
    const float delta = input.end[axis] - input.start[axis];
    // An axis with next to no travel would divide by almost zero, so the start itself must lie
    // within the slab, faces included. A zero-length segment takes this path on all three axes,
    // which turns the test into a point-in-box check.
    if (std::fabs(delta) < 1.1920929e-7f) {
      if (start < box.min[axis] || start > box.max[axis]) return false;
      continue;
    }
    const float a = (box.min[axis] - start) / delta;
    const float b = (box.max[axis] - start) / delta;
    // Taking min and max of a and b sorts entry from exit whatever the direction. Going from x = 5
    // to -5 against 0 to 1 gives a = 0.5 and b = 0.4, so entry is at 0.4.
    low = std::max<double>(low, std::min(a, b));
    high = std::min<double>(high, std::max(a, b));
    // Strictly greater, so a segment that only touches a face, edge or corner still counts as a
    // hit: there low equals high.
    if (low > high) return false;
  }
  return true;
}

// What the walk in TreeIsSound gathers. The leaves are sorted so that they can be compared one by
// one with the ascending keys of a std::map.
struct TreeFacts {
  std::vector<int32_t> leaves;  // ascending
  int reachable = 0;
};

// Checks the links, heights and boxes of everything reachable from the root, and that the
// free list and the nodes in use account for the whole array.
testing::AssertionResult TreeIsSound(const DynamicAabbTree& tree, TreeFacts* factsOut = nullptr) {
  const auto nodes = tree.Nodes();
  const int32_t capacity = tree.Capacity();
  TreeFacts facts;
  // A root of -1 means an empty tree; the node count and the free list are still checked below.
  if (tree.Root() != -1) {
    if (nodes[tree.Root()].parent != -1) return testing::AssertionFailure() << "root has a parent";
    // An explicit stack keeps the check itself free of recursion on very deep trees.
    std::vector<int32_t> stack{tree.Root()};
    while (!stack.empty()) {
      const int32_t index = stack.back();
      stack.pop_back();
      if (index < 0 || index >= capacity) return testing::AssertionFailure() << "link out of range " << index;
      // A tree visits a node once, so more visits than there are nodes means a link leads back.
      // Without this bound a cycle would keep the loop running for ever.
      if (++facts.reachable > capacity) return testing::AssertionFailure() << "cycle in the tree";
      const auto& node = nodes[index];
      // A negative height is the mark of a free node, so meeting one here means it was released
      // while still linked.
      if (node.height < 0) return testing::AssertionFailure() << "free node " << index << " in the tree";
      if (node.IsLeaf()) {
        if (node.height != 0 || node.child2 != -1) return testing::AssertionFailure() << "bad leaf " << index;
        facts.leaves.push_back(index);
        continue;
      }
      const auto& child1 = nodes[node.child1];
      const auto& child2 = nodes[node.child2];
      if (child1.parent != index || child2.parent != index)
        return testing::AssertionFailure() << "children of " << index << " do not point back";
      if (node.height != 1 + std::max(child1.height, child2.height))
        return testing::AssertionFailure() << "height of " << index;
      // An inner box is the plain union of its children's stored boxes, with no fattening of its
      // own, so the exact comparison holds.
      if (!SameBox(node.box, Aabb::Union(child1.box, child2.box)))
        return testing::AssertionFailure() << "box of " << index << " is not its children's union";
      if (node.shape != nullptr) return testing::AssertionFailure() << "inner node " << index << " has a shape";
      stack.push_back(node.child1);
      stack.push_back(node.child2);
    }
  }
  // Fewer reachable nodes than the tree counts means that some were cut off without being freed.
  if (facts.reachable != tree.NodeCount())
    return testing::AssertionFailure() << facts.reachable << " reachable nodes, count says " << tree.NodeCount();
  int freeCount = 0;
  // A free node reuses its parent field as the link to the next free one, and -1 ends the list.
  for (int32_t index = tree.FreeListHead(); index != -1; index = nodes[index].parent) {
    if (index < 0 || index >= capacity) return testing::AssertionFailure() << "free link out of range";
    if (!nodes[index].IsFree()) return testing::AssertionFailure() << "used node " << index << " on the free list";
    if (++freeCount > capacity) return testing::AssertionFailure() << "cycle in the free list";
  }
  // Free and used nodes must add up to the capacity, otherwise a node has leaked or is counted
  // twice.
  if (freeCount + tree.NodeCount() != capacity)
    return testing::AssertionFailure() << freeCount << " free + " << tree.NodeCount() << " used != " << capacity;
  std::sort(facts.leaves.begin(), facts.leaves.end());
  // Filled in only on success, so a caller must assert the result before it reads the facts.
  if (factsOut != nullptr) *factsOut = std::move(facts);
  return testing::AssertionSuccess();
}

// ---- Boxes ----

TEST(AabbTest, FromPointsGrowsOverEveryPoint) {
  const vec3 points[] = {{1, 2, 3}, {-1, 5, 0}, {4, -2, 1}};
  const Aabb box = Aabb::FromPoints(points, 3);
  EXPECT_TRUE(SameBox(box, Aabb{{-1, -2, 0}, {4, 5, 3}}));
  // A single point gives a box of zero size, with min equal to max.
  EXPECT_TRUE(SameBox(Aabb::FromPoints(points, 1), Aabb{{1, 2, 3}, {1, 2, 3}}));
  OrxTest::CapturedLog log;
  // An empty set yields a default box and one log line, and the null pointer is acceptable because
  // the count is zero.
  EXPECT_TRUE(SameBox(Aabb::FromPoints(nullptr, 0), Aabb{}));
  EXPECT_EQ(log.CountLinesWith("no points"), 1);
}

TEST(AabbTest, FromTransformedPointsRotatesThenMoves) {
  const vec3 points[] = {{1, 0, 0}, {0, 2, 0}};
  // A quarter turn about z takes x to y and y to -x.
  const gmath::mat3 rotation = gmath::RotationFromAxisAngle({0, 0, 1}, 1.5707963f);
  // The points turn into (0, 1, 0) and (-2, 0, 0), then move to (10, 1, 5) and (8, 0, 5), hence 8
  // to 10 on x, 0 to 1 on y and a flat box on z. The angle is a rounded quarter turn, so the
  // checks allow a tolerance.
  const Aabb box = Aabb::FromTransformedPoints(points, 2, rotation, {10, 0, 5});
  EXPECT_NEAR(box.min.x, 8.0f, 1e-5f);
  EXPECT_NEAR(box.max.x, 10.0f, 1e-5f);
  EXPECT_NEAR(box.min.y, 0.0f, 1e-5f);
  EXPECT_NEAR(box.max.y, 1.0f, 1e-5f);
  EXPECT_NEAR(box.min.z, 5.0f, 1e-6f);
  EXPECT_NEAR(box.max.z, 5.0f, 1e-6f);
}

// Bit for bit the box of the eight corners, over turned, lopsided and far-off boxes.
TEST(AabbTest, FromBoxIsTheBoxOfItsCorners) {
  // The fixed seed repeats the same trials from run to run, so a trial number in a failure message
  // can be reproduced.
  std::mt19937 random(7);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  for (int trial = 0; trial < 2000; ++trial) {
    const vec3 axis(unit(random), unit(random), unit(random));
    const gmath::mat3 rotation =
        trial % 5 == 0 ? gmath::mat3() : gmath::RotationFromAxisAngle(axis, 3.14159f * unit(random));
    const vec3 h(0.01f + std::fabs(unit(random)) * 4.0f, 0.5f, 0.3f + std::fabs(unit(random)));
    const vec3 position(100.0f * unit(random), trial % 3 == 0 ? 0.0f : unit(random), 1000.0f * unit(random));
    vec3 corners[8];
    for (int32_t i = 0; i < 8; ++i) corners[i] = Framework::ConvexHull::BoxVertex(h, i);
    const Aabb expected = Aabb::FromTransformedPoints(corners, 8, rotation, position);
    const Aabb box = Aabb::FromBox(h, rotation, position);
    // Comparing bytes is stricter than SameBox, as it also tells 0 from -0. FromBox must therefore
    // round exactly as the path through the eight corners does; a rearranged formula that is equal
    // on paper can fail here.
    ASSERT_EQ(std::memcmp(&box, &expected, sizeof(Aabb)), 0) << "trial " << trial;
  }
}

// On x the centre is 1 and the half extent grows from 1 to 1.5, giving -0.5 to 2.5; on y the
// centre 4 with half extent 2 becomes 1 to 7. These values are exact in binary, so no tolerance is
// needed.
TEST(AabbTest, ScaleAboutCentreKeepsTheCentre) {
  Aabb box{{0, 2, -4}, {2, 6, 4}};
  box.ScaleAboutCentre(1.5f);
  EXPECT_TRUE(SameBox(box, Aabb{{-0.5f, 1, -6}, {2.5f, 7, 6}}));
}

TEST(AabbTest, UnionAndSurfaceArea) {
  const Aabb box = Aabb::Union(Aabb{{0, 0, 0}, {1, 1, 1}}, Aabb{{2, -1, 0}, {3, 1, 2}});
  EXPECT_TRUE(SameBox(box, Aabb{{0, -1, 0}, {3, 1, 2}}));
  // The union measures 3 by 2 by 2, so its area is 2 * (6 + 4 + 6) = 32. The gap between the two
  // boxes counts as part of it.
  EXPECT_FLOAT_EQ(box.SurfaceArea(), 2.0f * (3 * 2 + 2 * 2 + 2 * 3));
}

TEST(AabbTest, OverlapsIsInclusive) {
  const Aabb unit{{0, 0, 0}, {1, 1, 1}};
  // The smallest float above 1, so the gap case fails if the comparison has any slack at all.
  const float justPastOne = std::nextafter(1.0f, 2.0f);
  struct Case {
    const char* name;
    Aabb other;
    bool overlaps;
  };
  const Case cases[] = {
      {"shared face", {{1, 0, 0}, {2, 1, 1}}, true},
      {"shared edge", {{1, 1, 0}, {2, 2, 1}}, true},
      {"shared corner", {{1, 1, 1}, {2, 2, 2}}, true},
      {"point on the min face", {{0, 0.5f, 0.5f}, {0, 0.5f, 0.5f}}, true},
      {"inside", {{0.2f, 0.2f, 0.2f}, {0.8f, 0.8f, 0.8f}}, true},
      {"gap of one float", {{justPastOne, 0, 0}, {2, 1, 1}}, false},
      {"apart on z", {{0, 0, -3}, {1, 1, -2}}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(unit.Overlaps(c.other), c.overlaps) << c.name;
    // Asked both ways round, since the answer must not depend on which box is the receiver.
    EXPECT_EQ(c.other.Overlaps(unit), c.overlaps) << c.name;
  }
}

// ---- Tree structure ----

TEST(DynamicTreeTest, FirstProxyBecomesRootAndRemovingItEmptiesTheTree) {
  DynamicAabbTree tree;
  EXPECT_EQ(tree.Capacity(), Framework::kTreeInitialCapacity);
  const int32_t id = tree.CreateProxy(Aabb{{0, 0, 0}, {2, 2, 2}}, FakeShape(1));
  EXPECT_EQ(tree.Root(), id);
  EXPECT_EQ(tree.NodeCount(), 1);
  EXPECT_EQ(tree.GetShape(id), FakeShape(1));
  EXPECT_EQ(tree.Nodes()[id].parent, -1);
  EXPECT_EQ(tree.Nodes()[id].height, 0);
  // Fattened by 2 % about the centre (1, 1, 1).
  const Aabb fat = tree.GetFatBox(id);
  EXPECT_NEAR(fat.min.x, -0.02f, 1e-6f);
  EXPECT_NEAR(fat.max.z, 2.02f, 1e-6f);

  tree.RemoveProxy(id);
  EXPECT_EQ(tree.Root(), -1);
  EXPECT_EQ(tree.NodeCount(), 0);
  // The id dies with the removal, though the tree may hand the same number out again later.
  EXPECT_FALSE(tree.IsProxy(id));
  EXPECT_TRUE(TreeIsSound(tree));
}

TEST(DynamicTreeTest, NodeArrayDoublesAndClearKeepsTheCapacity) {
  DynamicAabbTree tree;
  // Eight proxies take 15 nodes; the ninth needs two more.
  for (int i = 0; i < 8; ++i) tree.CreateProxy(BoxAt({3.0f * i, 0, 0}), FakeShape(i));
  EXPECT_EQ(tree.Capacity(), 16);
  tree.CreateProxy(BoxAt({30, 0, 0}), FakeShape(8));
  EXPECT_EQ(tree.Capacity(), 32);
  // A tree of n leaves has n - 1 inner nodes, so nine proxies take 2 * 9 - 1 = 17 nodes, one more
  // than the first 16.
  EXPECT_EQ(tree.NodeCount(), 17);
  TreeFacts facts;
  ASSERT_TRUE(TreeIsSound(tree, &facts));
  EXPECT_EQ(facts.leaves.size(), 9u);

  // Clear empties the tree but keeps the grown array. It restarts the free list at node 0, so the
  // next proxy gets id 0, and it drops the shape pointers so that none outlives its proxy.
  tree.Clear();
  EXPECT_EQ(tree.Root(), -1);
  EXPECT_EQ(tree.NodeCount(), 0);
  EXPECT_EQ(tree.Capacity(), 32);
  EXPECT_EQ(tree.FreeListHead(), 0);
  EXPECT_TRUE(TreeIsSound(tree));
  for (int32_t i = 0; i < tree.Capacity(); ++i) EXPECT_EQ(tree.Nodes()[i].shape, nullptr);
  EXPECT_EQ(tree.CreateProxy(BoxAt({0, 0, 0}), FakeShape(0)), 0);
}

// The middle box is as far from the left leaf as from the right one, so the costs tie and the
// descent takes child2, the right leaf. The new parent then holds the old leaf as child1 and the
// new one as child2.
TEST(DynamicTreeTest, EquallyCheapChildrenSendTheLeafToChild2) {
  DynamicAabbTree tree;
  const int32_t left = tree.CreateProxy(BoxAt({-10, 0, 0}), FakeShape(0));
  const int32_t right = tree.CreateProxy(BoxAt({10, 0, 0}), FakeShape(1));
  const int32_t middle = tree.CreateProxy(BoxAt({0, 0, 0}), FakeShape(2));
  const auto nodes = tree.Nodes();
  const int32_t parent = nodes[middle].parent;
  EXPECT_EQ(nodes[tree.Root()].child1, left);
  EXPECT_EQ(nodes[tree.Root()].child2, parent);
  EXPECT_EQ(nodes[parent].child1, right);
  EXPECT_EQ(nodes[parent].child2, middle);
  EXPECT_TRUE(TreeIsSound(tree));
}

// Two pairs of unit boxes along x: {0, -0.5} and {10, 10.5}. Returns the ids in that order.
std::vector<int32_t> BuildTwoClusters(DynamicAabbTree& tree) {
  // The order of creation shapes the tree: a and b split the root first, and only then can c and d
  // each join the nearer of the two.
  const int32_t a = tree.CreateProxy(BoxAt({0, 0, 0}), FakeShape(0));
  const int32_t b = tree.CreateProxy(BoxAt({10, 0, 0}), FakeShape(1));
  const int32_t c = tree.CreateProxy(BoxAt({10.5f, 0, 0}), FakeShape(2));  // pairs with b, the nearer
  const int32_t d = tree.CreateProxy(BoxAt({-0.5f, 0, 0}), FakeShape(3));  // pairs with a
  // Grouped by cluster, not by creation: ids[0] and ids[1] lie near 0, ids[2] and ids[3] near 10,
  // and ids[3] is the rightmost box.
  return {a, d, b, c};
}

TEST(DynamicTreeTest, FarLeafBranchesAboveTwoInnerChildren) {
  DynamicAabbTree tree;
  const std::vector<int32_t> ids = BuildTwoClusters(tree);
  auto nodes = tree.Nodes();
  ASSERT_EQ(nodes[ids[0]].parent, nodes[ids[1]].parent);
  ASSERT_EQ(nodes[ids[2]].parent, nodes[ids[3]].parent);
  const int32_t oldRoot = tree.Root();
  ASSERT_FALSE(nodes[nodes[oldRoot].child1].IsLeaf());
  ASSERT_FALSE(nodes[nodes[oldRoot].child2].IsLeaf());

  const int32_t far = tree.CreateProxy(BoxAt({1000, 0, 0}), FakeShape(4));
  // Fetched again after the insert, so the checks read the nodes as they now stand.
  nodes = tree.Nodes();
  EXPECT_EQ(nodes[tree.Root()].child1, oldRoot);
  EXPECT_EQ(nodes[tree.Root()].child2, far);
  // The old tree had height 2, from leaf to cluster to root; the new root above it adds one.
  EXPECT_EQ(tree.Height(), 3);
  EXPECT_TRUE(TreeIsSound(tree));
}

TEST(DynamicTreeTest, LeafDescendsWhileOneChildIsCheaperThanTheBranch) {
  // At x = 28 the far cluster costs more than branching at the root but the near one less,
  // so the leaf goes down to the near cluster and pairs with its nearer leaf.
  DynamicAabbTree tree;
  const std::vector<int32_t> ids = BuildTwoClusters(tree);
  const int32_t oldRoot = tree.Root();
  const int32_t leaf = tree.CreateProxy(BoxAt({28, 0, 0}), FakeShape(4));
  const auto nodes = tree.Nodes();
  // The leaf went in below the root, so the root keeps its index and only its box grows. Branching
  // at the top would have made a new root.
  EXPECT_EQ(tree.Root(), oldRoot);
  EXPECT_EQ(nodes[nodes[leaf].parent].child1, ids[3]);
  EXPECT_TRUE(TreeIsSound(tree));
}

TEST(DynamicTreeTest, IdsThatAreNotProxiesAreIgnored) {
  OrxTest::CapturedLog log;
  BroadPhase broadPhase;
  DynamicAabbTree& tree = broadPhase.Tree();
  const int32_t a = broadPhase.CreateProxy(BoxAt({0, 0, 0}), FakeShape(0));
  const int32_t b = broadPhase.CreateProxy(BoxAt({5, 0, 0}), FakeShape(1));
  // With two leaves the root is their inner parent. Removing b frees that parent as well and
  // leaves a alone as the root.
  const int32_t inner = tree.Root();
  broadPhase.RemoveProxy(b);

  broadPhase.RemoveProxy(-1);
  broadPhase.RemoveProxy(tree.Capacity() + 3);
  broadPhase.RemoveProxy(b);      // already removed
  broadPhase.RemoveProxy(inner);  // freed with b's removal
  EXPECT_FALSE(broadPhase.MoveProxy(b, BoxAt({50, 0, 0})));
  EXPECT_FALSE(broadPhase.MoveProxy(1 << 20, BoxAt({50, 0, 0})));
  broadPhase.BufferMove(-7);
  tree.FreeNode(a);  // still in the tree
  tree.InsertLeaf(a);  // already in the tree
  EXPECT_EQ(tree.GetShape(b), nullptr);
  EXPECT_TRUE(SameBox(tree.GetFatBox(-1), Aabb{}));
  EXPECT_TRUE(broadPhase.Moves().empty());
  EXPECT_EQ(tree.Root(), a);
  EXPECT_TRUE(TreeIsSound(tree));
  // Four removals, two moves, one BufferMove, GetShape and GetFatBox make nine. The two getters
  // log too, so the counts have to come after them; FreeNode and InsertLeaf have messages of their
  // own.
  EXPECT_EQ(log.CountLinesWith("not a proxy"), 9);
  EXPECT_EQ(log.CountLinesWith("still in the tree"), 1);
  EXPECT_EQ(log.CountLinesWith("not a detached leaf"), 1);

  // An inner node is no proxy either.
  const int32_t c = broadPhase.CreateProxy(BoxAt({9, 0, 0}), FakeShape(2));
  broadPhase.RemoveProxy(tree.Root());
  // Two leaves and their parent: the refused removal has taken nothing out.
  EXPECT_EQ(tree.NodeCount(), 3);
  EXPECT_TRUE(tree.IsProxy(c));
  EXPECT_TRUE(TreeIsSound(tree));
}

// ---- Queries ----

TEST(DynamicTreeTest, LeavesWithTouchingFatBoxesArePaired) {
  DynamicAabbTree tree;
  const int32_t a = tree.CreateProxy(Aabb{{0, 0, 0}, {1, 1, 1}}, FakeShape(0));
  const Aabb fat = tree.GetFatBox(a);
  // Boxes without width on x keep their x under fattening, so these lie exactly on a's +x face
  // and one float past it.
  const float face = fat.max.x;
  const float pastFace = std::nextafter(face, 10.0f);
  const int32_t onFace = tree.CreateProxy(Aabb{{face, 0, 0}, {face, 1, 1}}, FakeShape(1));
  const int32_t beyond = tree.CreateProxy(Aabb{{pastFace, 0, 0}, {pastFace, 1, 1}}, FakeShape(2));
  // Guards the setup: with no width on x there is nothing to scale, so the face must survive
  // unchanged. Otherwise the checks below would measure rounding instead of contact.
  ASSERT_EQ(tree.GetFatBox(onFace).min.x, face);

  std::vector<ContactPair> pairs;
  tree.QueryPairs(a, pairs);
  ASSERT_EQ(pairs.size(), 1u);
  EXPECT_EQ(pairs[0], (ContactPair{a, onFace}));
  pairs.clear();
  tree.QueryPairs(beyond, pairs);  // beyond and onFace overlap on y and z and touch nowhere on x
  EXPECT_TRUE(pairs.empty());
  // A pair holds the smaller id first whichever proxy asks, so this query gives the same pair as
  // the one from a.
  tree.QueryPairs(onFace, pairs);
  EXPECT_EQ(pairs, (std::vector<ContactPair>{{a, onFace}}));
}

TEST(DynamicTreeTest, SegmentOnAFaceIsNotRejected) {
  DynamicAabbTree tree;
  const int32_t id = tree.CreateProxy(Aabb{{0, 0, 0}, {1, 1, 1}}, FakeShape(0));
  // Casts are tested against the fattened box, so the face to touch is at about y = 1.01 and not
  // at the tight box's 1.
  const Aabb fat = tree.GetFatBox(id);
  const float above = std::nextafter(fat.max.y, 10.0f);
  // Parallel to x, lying in the +y face.
  EXPECT_EQ(CastAll(tree, {{-5, fat.max.y, 0.5f}, {5, fat.max.y, 0.5f}, 1.0f}), std::vector<int32_t>{id});
  EXPECT_TRUE(CastAll(tree, {{-5, above, 0.5f}, {5, above, 0.5f}, 1.0f}).empty());
  // Ending exactly on the -x face still reaches it; stopping short does not.
  EXPECT_EQ(CastAll(tree, {{-5, 0.5f, 0.5f}, {fat.min.x, 0.5f, 0.5f}, 1.0f}).size(), 1u);
  // The segment stops at x = -1, while the fat box begins at about -0.01.
  EXPECT_TRUE(CastAll(tree, {{-5, 0.5f, 0.5f}, {-1, 0.5f, 0.5f}, 1.0f}).empty());
}

TEST(DynamicTreeTest, ZeroLengthSegmentHitsOnlyTheBoxesItStartsIn) {
  DynamicAabbTree tree;
  const int32_t id = tree.CreateProxy(Aabb{{0, 0, 0}, {1, 1, 1}}, FakeShape(0));
  tree.CreateProxy(Aabb{{4, 0, 0}, {5, 1, 1}}, FakeShape(1));
  EXPECT_EQ(CastAll(tree, {{0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, 1.0f}), std::vector<int32_t>{id});
  // The point x = 2 lies between the fat boxes, which end at about 1.01 and begin again at about
  // 3.99.
  EXPECT_TRUE(CastAll(tree, {{2, 0.5f, 0.5f}, {2, 0.5f, 0.5f}, 1.0f}).empty());
  EXPECT_TRUE(CastAll(DynamicAabbTree{}, {{0, 0, 0}, {1, 1, 1}, 1.0f}).empty());
}

TEST(DynamicTreeTest, RayCastVisitsChild2FirstAndStopsOnZero) {
  DynamicAabbTree tree;
  const int32_t first = tree.CreateProxy(BoxAt({0, 0, 0}), FakeShape(0));
  const int32_t second = tree.CreateProxy(BoxAt({5, 0, 0}), FakeShape(1));
  const RayCastInput input{{-10, 0, 0}, {10, 0, 0}, 1.0f};
  // The newer leaf became child2 of the root, so it is visited first although the segment meets
  // the other box earlier. Visits follow the tree, not the distance along the ray.
  EXPECT_EQ(CastAll(tree, input), (std::vector<int32_t>{second, first}));

  std::vector<Shape*> shapes;
  tree.RayCast(input, [&](int32_t, Shape* shape, const RayCastInput& segment) {
    EXPECT_EQ(segment.end.x, 10.0f);
    shapes.push_back(shape);
    // Zero ends the cast after one leaf, which is why only the second proxy's shape is recorded.
    return 0.0f;
  });
  EXPECT_EQ(shapes, std::vector<Shape*>{FakeShape(1)});

  // Through the interface; a negative value goes on like any other non-zero one.
  struct Counter final : Framework::TreeRayCastCallback {
    int calls = 0;
    float CastLeaf(int32_t, Shape*, const RayCastInput&) override {
      ++calls;
      return -1.0f;
    }
  } counter;
  tree.RayCast(input, counter);
  EXPECT_EQ(counter.calls, 2);
}

TEST(DynamicTreeTest, DrawVisitsNodeThenChild1ThenChild2AndFiltersByDepth) {
  DynamicAabbTree tree;
  const int32_t a = tree.CreateProxy(BoxAt({0, 0, 0}), FakeShape(0));
  const int32_t b = tree.CreateProxy(BoxAt({10, 0, 0}), FakeShape(1));
  const int32_t c = tree.CreateProxy(BoxAt({11, 0, 0}), FakeShape(2));
  const auto nodes = tree.Nodes();
  const int32_t root = tree.Root();
  // The box at 11 pairs with the one at 10, which leaves a alone on the other side: five nodes on
  // three levels.
  const int32_t pair = nodes[b].parent;
  ASSERT_EQ(nodes[root].child1, a);
  ASSERT_EQ(nodes[root].child2, pair);

  struct Recorder final : Framework::TreeBoxDrawer {
    std::vector<Aabb> boxes;
    std::vector<uint32_t> colors;
    void DrawBox(const Aabb& box, uint32_t color) override {
      boxes.push_back(box);
      colors.push_back(color);
    }
  };
  // Draws at one depth and turns the boxes back into node indices by comparing them. This works
  // because the five boxes of this tree are all different; two nodes with equal boxes would both
  // come out as the lower index.
  auto drawnNodes = [&](int32_t drawDepth) {
    Recorder recorder;
    tree.Draw(root, 0, drawDepth, recorder);
    std::vector<int32_t> drawn;
    for (const Aabb& box : recorder.boxes) {
      for (int32_t i = 0; i < tree.Capacity(); ++i) {
        if (!nodes[i].IsFree() && SameBox(nodes[i].box, box)) {
          drawn.push_back(i);
          break;
        }
      }
    }
    // Checked byte by byte in memory order, so the expectation is the same whatever the byte order
    // of the machine.
    for (uint32_t color : recorder.colors) {
      uint8_t bytes[4];
      std::memcpy(bytes, &color, 4);
      EXPECT_EQ(bytes[0], 255);
      EXPECT_EQ(bytes[1], 0);
      EXPECT_EQ(bytes[2], 0);
      EXPECT_EQ(bytes[3], 255);
    }
    return drawn;
  };
  // A depth picks out that single level and not the levels above it; -1 draws the whole tree, and
  // a depth below the deepest leaf draws nothing.
  EXPECT_EQ(drawnNodes(0), std::vector<int32_t>{root});
  EXPECT_EQ(drawnNodes(1), (std::vector<int32_t>{a, pair}));
  EXPECT_EQ(drawnNodes(2), (std::vector<int32_t>{b, c}));
  EXPECT_EQ(drawnNodes(-1), (std::vector<int32_t>{root, a, pair, b, c}));
  EXPECT_TRUE(drawnNodes(5).empty());
}

TEST(DynamicTreeTest, DeepChainNeedsNoRecursion) {
  // Boxes that each grow the last one's corner build a chain thousands of nodes deep.
  DynamicAabbTree tree;
  const int count = 600;
  for (int i = 0; i < count; ++i) tree.CreateProxy(Aabb{{0, 0, 0}, {1.0f + i, 1.0f + i, 1.0f + i}}, FakeShape(i));
  // The rest proves little on a shallow tree, so the test stops here if the insertion rule no
  // longer builds a chain.
  ASSERT_GT(tree.Height(), 300);  // deeper than the walks' inline stacks
  // The boxes are nested and all contain (0.5, 0.5, 0.5), so the cast has to report each of the
  // 600 leaves.
  EXPECT_EQ(CastAll(tree, {{0.5f, 0.5f, -1}, {0.5f, 0.5f, 2}, 1.0f}).size(), static_cast<size_t>(count));
  std::vector<ContactPair> pairs;
  // Relies on the first proxy of a new tree having id 0. Its box lies inside all the others, which
  // makes 599 pairs.
  tree.QueryPairs(0, pairs);
  EXPECT_EQ(pairs.size(), static_cast<size_t>(count - 1));
  struct Counter final : Framework::TreeBoxDrawer {
    int boxes = 0;
    void DrawBox(const Aabb&, uint32_t) override { ++boxes; }
  } counter;
  tree.Draw(tree.Root(), 0, -1, counter);
  // 600 leaves and 599 inner nodes make 1199 boxes.
  EXPECT_EQ(counter.boxes, 2 * count - 1);
}

// ---- Broad phase ----

TEST(BroadPhaseTest, TightBoxInsideItsFatBoxMakesNoMove) {
  BroadPhase broadPhase;
  const int32_t id = broadPhase.CreateProxy(Aabb{{0, 0, 0}, {1, 1, 1}}, FakeShape(0));
  const Aabb fat = broadPhase.Tree().GetFatBox(id);
  EXPECT_TRUE(broadPhase.Moves().empty());  // creating is no move
  // The fat box runs from about -0.01 to 1.01, so a shift of 0.01 still fits. The tree is left
  // alone and nothing is buffered, which spares small motions a reinsertion.
  EXPECT_FALSE(broadPhase.MoveProxy(id, Aabb{{0.01f, 0, 0}, {1.01f, 1, 1}}));
  EXPECT_FALSE(broadPhase.MoveProxy(id, fat));  // the corners on the faces still count as inside
  EXPECT_TRUE(broadPhase.Moves().empty());
  EXPECT_TRUE(SameBox(broadPhase.Tree().GetFatBox(id), fat));

  const Aabb moved{{0.5f, 0, 0}, {1.5f, 1, 1}};
  EXPECT_TRUE(broadPhase.MoveProxy(id, moved));
  EXPECT_EQ(std::vector<int32_t>(broadPhase.Moves().begin(), broadPhase.Moves().end()), std::vector<int32_t>{id});
  const Aabb refit = broadPhase.Tree().GetFatBox(id);
  // The refit scales the new tight box about its own centre: centre 1 and half extent 0.5 * 1.02 =
  // 0.51 give 0.49 to 1.51.
  EXPECT_NEAR(refit.min.x, 0.49f, 1e-6f);
  EXPECT_NEAR(refit.max.x, 1.51f, 1e-6f);
  EXPECT_TRUE(TreeIsSound(broadPhase.Tree()));
}

TEST(BroadPhaseTest, PairsComeFromBufferedMovesOnly) {
  BroadPhase broadPhase;
  const int32_t still = broadPhase.CreateProxy(BoxAt({0, 0, 0}), FakeShape(0));
  const int32_t mover = broadPhase.CreateProxy(BoxAt({5, 0, 0}), FakeShape(1));
  const int32_t neighbour = broadPhase.CreateProxy(BoxAt({0.5f, 0, 0}), FakeShape(2));
  // still and neighbour overlap, but neither moved.
  EXPECT_TRUE(broadPhase.FindNewPairs().empty());

  // The mover now spans about 0.4 to 1.4 on y and -0.3 to 0.7 on x, so it overlaps both other
  // boxes.
  ASSERT_TRUE(broadPhase.MoveProxy(mover, BoxAt({0.2f, 0.9f, 0})));
  // Taken as a copy because it is sorted next; the order in which pairs are found depends on the
  // shape of the tree.
  std::vector<ContactPair> pairs = broadPhase.FindNewPairs();
  std::sort(pairs.begin(), pairs.end(), [](const ContactPair& x, const ContactPair& y) {
    return x.proxyA != y.proxyA ? x.proxyA < y.proxyA : x.proxyB < y.proxyB;
  });
  EXPECT_EQ(pairs, (std::vector<ContactPair>{{still, mover}, {mover, neighbour}}));
  // Finding pairs uses up the moves, so a second call without new ones finds nothing.
  EXPECT_TRUE(broadPhase.Moves().empty());
  EXPECT_TRUE(broadPhase.FindNewPairs().empty());
}

TEST(BroadPhaseTest, RemovedProxyLeavesMinusOneInTheMoveBuffer) {
  BroadPhase broadPhase;
  const int32_t a = broadPhase.CreateProxy(BoxAt({0, 0, 0}), FakeShape(0));
  const int32_t b = broadPhase.CreateProxy(BoxAt({0.5f, 0, 0}), FakeShape(1));
  broadPhase.BufferMove(a);
  broadPhase.BufferMove(b);
  broadPhase.BufferMove(a);
  // Both entries for a turn into -1 in place and b keeps its position; the buffer is neither
  // shortened nor shifted.
  broadPhase.RemoveProxy(a);
  EXPECT_EQ(std::vector<int32_t>(broadPhase.Moves().begin(), broadPhase.Moves().end()),
            (std::vector<int32_t>{-1, b, -1}));
  // The freed id comes back for the next proxy, which was never buffered.
  const int32_t reused = broadPhase.CreateProxy(BoxAt({10, 0, 0}), FakeShape(2));
  // b is still buffered and gets queried, but its old neighbour is gone and the new box at x = 10
  // is out of reach.
  EXPECT_TRUE(broadPhase.FindNewPairs().empty());
  EXPECT_TRUE(broadPhase.Tree().IsProxy(reused));
}

TEST(BroadPhaseTest, BuffersGrowPastTheirInitialCapacity) {
  BroadPhase broadPhase;
  EXPECT_EQ(broadPhase.PairCapacity(), 5000u);
  EXPECT_EQ(broadPhase.MoveCapacity(), 5000u);
  const int count = 101;
  std::vector<int32_t> ids;
  // The centres spread over only 0.1 in total, so these unit boxes all overlap one another.
  for (int i = 0; i < count; ++i) ids.push_back(broadPhase.CreateProxy(BoxAt({0.001f * i, 0, 0}), FakeShape(i)));
  for (const int32_t id : ids) broadPhase.BufferMove(id);
  const std::vector<ContactPair>& pairs = broadPhase.FindNewPairs();
  // Each of the 101 buffered proxies finds the 100 others, so an overlap between two movers is
  // reported twice: 10100 pairs. That passes 5000 and then 10000, so the capacity doubles twice to
  // 20000.
  ASSERT_EQ(pairs.size(), static_cast<size_t>(count * (count - 1)));
  EXPECT_EQ(broadPhase.PairCapacity(), 20000u);
  for (const ContactPair& pair : pairs) EXPECT_LT(pair.proxyA, pair.proxyB);

  // FindNewPairs has emptied the buffer, so these repeats count from zero. Duplicates are kept,
  // and the 5001st entry forces one doubling.
  for (int i = 0; i < 5001; ++i) broadPhase.BufferMove(ids[7]);
  EXPECT_EQ(broadPhase.Moves().size(), 5001u);
  EXPECT_EQ(broadPhase.MoveCapacity(), 10000u);
}

TEST(BroadPhaseTest, ClearDropsProxiesAndMoves) {
  BroadPhase broadPhase;
  const int32_t a = broadPhase.CreateProxy(BoxAt({0, 0, 0}), FakeShape(0));
  broadPhase.CreateProxy(BoxAt({0.5f, 0, 0}), FakeShape(1));
  // a overlaps its neighbour and is buffered, so a pair would turn up below if Clear had left both
  // the proxies and the move behind.
  broadPhase.BufferMove(a);
  broadPhase.Clear();
  EXPECT_TRUE(broadPhase.Moves().empty());
  EXPECT_EQ(broadPhase.Tree().Root(), -1);
  EXPECT_TRUE(broadPhase.FindNewPairs().empty());
  EXPECT_TRUE(TreeIsSound(broadPhase.Tree()));
}

// ---- Against brute force ----

struct ModelProxy {
  // The box as last passed in. The tree gives back only the fat one, so the model has to remember
  // this.
  Aabb tight;
  Shape* shape;
};

// A broad phase beside a simple model of it. Each operation changes both, and the Expect methods
// compare them; the move list repeats the buffer entry for entry, including duplicates and the -1
// left by a removal.
class RandomWorld {
 public:
  explicit RandomWorld(uint32_t seed) : mRandom(seed) {}

  float Uniform(float low, float high) { return std::uniform_real_distribution<float>(low, high)(mRandom); }
  // Gives 0 to count - 1, so count must be at least 1.
  int Pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(mRandom); }
  vec3 Point(float range) { return vec3(Uniform(-range, range), Uniform(-range, range), Uniform(-range, range)); }

  Aabb RandomBox() {
    const vec3 centre = Point(40.0f);
    // Half extents may come close to zero, so thin boxes with hardly any fat margin occur as well.
    const vec3 half(Uniform(0.0f, 4.0f), Uniform(0.0f, 4.0f), Uniform(0.0f, 4.0f));
    return Aabb{centre - half, centre + half};
  }

  // Needs at least one live proxy; the driving loop sees to that by creating whenever fewer than
  // five are left.
  int32_t RandomLiveId() {
    auto it = mProxies.begin();
    std::advance(it, Pick(static_cast<int>(mProxies.size())));
    return it->first;
  }

  void Create() {
    const Aabb tight = RandomBox();
    Shape* shape = FakeShape(mNextShape++);
    const int32_t id = mBroadPhase.CreateProxy(tight, shape);
    // Ids are reused after removal, but an id that is still live must never be handed out.
    ASSERT_EQ(mProxies.count(id), 0u);
    mProxies[id] = {tight, shape};
    // Creation records no move, so about one new proxy in three is buffered by hand to have it
    // paired too.
    if (Pick(3) == 0) Buffer(id);
  }

  void Move() {
    const int32_t id = RandomLiveId();
    ModelProxy& proxy = mProxies[id];
    // The margin is 2 % of the half extent, or 0.04 for a half extent of 2, so the small step
    // mostly stays inside the fat box and the large one mostly leaves it. Both outcomes of
    // MoveProxy need to occur often.
    const float step = Pick(2) == 0 ? 0.003f : 4.0f;
    const vec3 offset = Point(step);
    Aabb tight{proxy.tight.min + offset, proxy.tight.max + offset};
    // Only max is raised, so the box changes size yet min stays below it.
    if (Pick(4) == 0) tight.max = tight.max + vec3(Uniform(0, 1), 0, Uniform(0, 1));
    // Worked out before MoveProxy, which replaces the fat box when the tight one leaves it.
    const bool leaves = !mBroadPhase.Tree().GetFatBox(id).Contains(tight);
    const Aabb before = mBroadPhase.Tree().GetFatBox(id);
    ASSERT_EQ(mBroadPhase.MoveProxy(id, tight), leaves);
    if (leaves) {
      mMoves.push_back(id);
    } else {
      ASSERT_TRUE(SameBox(before, mBroadPhase.Tree().GetFatBox(id)));
    }
    // Stored even if the tree did not change, so small steps add up until the box finally leaves
    // its margin.
    proxy.tight = tight;
  }

  void Remove() {
    const int32_t id = RandomLiveId();
    mBroadPhase.RemoveProxy(id);
    mProxies.erase(id);
    // Follows the broad phase's rule: entries of a removed proxy become -1 and keep their place.
    std::replace(mMoves.begin(), mMoves.end(), id, -1);
  }

  void Buffer(int32_t id) {
    mBroadPhase.BufferMove(id);
    mMoves.push_back(id);
  }

  void ExpectSound() {
    TreeFacts facts;
    ASSERT_TRUE(TreeIsSound(mBroadPhase.Tree(), &facts));
    // The sizes must agree before the loop, which steps through the leaves once per live proxy and
    // would otherwise run past the end.
    ASSERT_EQ(facts.leaves.size(), mProxies.size());
    size_t leaf = 0;
    for (const auto& [id, proxy] : mProxies) {
      ASSERT_EQ(facts.leaves[leaf++], id);
      ASSERT_EQ(mBroadPhase.Tree().GetShape(id), proxy.shape);
      const Aabb fat = mBroadPhase.Tree().GetFatBox(id);
      ASSERT_TRUE(fat.Contains(proxy.tight)) << id;
    }
    // Compares the buffers in order, so a lost duplicate or a shifted entry shows up as well.
    ASSERT_EQ(std::vector<int32_t>(mBroadPhase.Moves().begin(), mBroadPhase.Moves().end()), mMoves);
  }

  // Every buffered move against every other live proxy, one pair per overlap found.
  void ExpectPairsMatchBruteForce() {
    std::vector<ContactPair> expected;
    for (const int32_t moved : mMoves) {
      // A proxy buffered twice is searched twice here, as in the broad phase, so its pairs are
      // expected twice. Entries of -1 find nothing.
      if (moved == -1) continue;
      const Aabb box = mBroadPhase.Tree().GetFatBox(moved);
      for (const auto& [other, proxy] : mProxies) {
        if (other != moved && box.Overlaps(mBroadPhase.Tree().GetFatBox(other)))
          expected.push_back({std::min(moved, other), std::max(moved, other)});
      }
    }
    std::vector<ContactPair> found = mBroadPhase.FindNewPairs();
    // FindNewPairs has emptied the real buffer, so the mirror must be emptied too or the next
    // ExpectSound fails.
    mMoves.clear();
    auto byIds = [](const ContactPair& x, const ContactPair& y) {
      return x.proxyA != y.proxyA ? x.proxyA < y.proxyA : x.proxyB < y.proxyB;
    };
    std::sort(expected.begin(), expected.end(), byIds);
    std::sort(found.begin(), found.end(), byIds);
    ASSERT_EQ(found, expected);
    mPairsSeen += found.size();
  }

  void ExpectRayHitsMatchBruteForce() {
    RayCastInput input{Point(60.0f), Point(60.0f), 1.0f};
    // A quarter of the casts have zero length, a quarter run along x and the rest go in any
    // direction, so the near-parallel branches are tested often.
    const int shape = Pick(4);
    if (shape == 0) input.end = input.start;  // zero length
    if (shape == 1) {
      input.end.y = input.start.y;  // parallel to two axes
      input.end.z = input.start.z;
    }
    std::vector<int32_t> expected;
    for (const auto& [id, proxy] : mProxies) {
      if (SegmentCrossesBox(input, mBroadPhase.Tree().GetFatBox(id))) expected.push_back(id);
    }
    std::vector<int32_t> found = CastAll(mBroadPhase.Tree(), input);
    // The cast reports leaves in tree order, while the expected ids come out of the map in
    // ascending order.
    std::sort(found.begin(), found.end());
    ASSERT_EQ(found, expected);
    mRayHitsSeen += found.size();
  }

  size_t ProxyCount() const { return mProxies.size(); }
  size_t PairsSeen() const { return mPairsSeen; }
  size_t RayHitsSeen() const { return mRayHitsSeen; }
  int32_t Capacity() const { return mBroadPhase.Tree().Capacity(); }

 private:
  std::mt19937 mRandom;
  BroadPhase mBroadPhase;
  // Ordered by id on purpose: ExpectSound and the ray check rely on ascending iteration.
  std::map<int32_t, ModelProxy> mProxies;
  std::vector<int32_t> mMoves;
  int mNextShape = 0;
  // Running totals that let the test confirm at the end that the comparisons were not between
  // empty lists.
  size_t mPairsSeen = 0;
  size_t mRayHitsSeen = 0;
};

TEST(DynamicTreeTest, RandomOperationsMatchBruteForce) {
  RandomWorld world(20240611u);
  for (int step = 0; step < 2500; ++step) {
    const int roll = world.Pick(10);
    // Rolls 0 to 2 create, 3 to 7 move, 8 removes and 9 buffers; at 150 proxies the create rolls
    // turn into moves. The population tends to grow up to that cap, where 299 nodes need a
    // capacity of 512, which is why more than 256 is expected at the end.
    if (world.ProxyCount() < 5 || (roll < 3 && world.ProxyCount() < 150)) {
      ASSERT_NO_FATAL_FAILURE(world.Create());
    } else if (roll < 8) {
      ASSERT_NO_FATAL_FAILURE(world.Move());
    } else if (roll < 9) {
      ASSERT_NO_FATAL_FAILURE(world.Remove());
    } else {
      ASSERT_NO_FATAL_FAILURE(world.Buffer(world.RandomLiveId()));
    }
    // A failed ASSERT inside a helper returns only from that helper, so the wrapper is needed to
    // stop the run at the first bad step.
    ASSERT_NO_FATAL_FAILURE(world.ExpectSound()) << "step " << step;
    // Several steps go by between pair checks, so the buffer collects moves, duplicates and
    // removed entries before it is used.
    if (step % 7 == 6) {
      ASSERT_NO_FATAL_FAILURE(world.ExpectPairsMatchBruteForce()) << "step " << step;
      for (int ray = 0; ray < 4; ++ray)
        ASSERT_NO_FATAL_FAILURE(world.ExpectRayHitsMatchBruteForce()) << "step " << step;
      // Checked again because finding pairs and casting rays must leave the tree as it was and the
      // move buffer empty.
      ASSERT_NO_FATAL_FAILURE(world.ExpectSound()) << "step " << step;
    }
  }
  // The run exercised what it claims to.
  EXPECT_GT(world.Capacity(), 256);
  EXPECT_GT(world.PairsSeen(), 100u);
  EXPECT_GT(world.RayHitsSeen(), 100u);
}

}  // namespace
