/*
 * Runs the way-point search on small hand-built graphs and on seeded 9 x 9 grids, and compares the
 * routes it leaves behind with fixed lists. A test places way points in its own headless AIScene,
 * links them one way, sets an agent's Destination and PathFind, and calls SearchFor directly, so
 * that nothing moves in between. The result is read from two places: mFollowing on the agent, and
 * the chain of mPredecessor links that starts at the path finder's mGoalId. Further tests cover
 * level clears, the nearest-point tie, predecessor loops, inactive agents, serialization,
 * unlinking on destroy, and the inspectors with their undo record.
 */
#include <gtest/gtest.h>

#include <vector>

#include "AIScene.h"
#include "objects/Serializer.h"
#include "objects/UndoStack.h"
#include "support/BareImGui.h"

using Framework::ObjectId;
using gmath::vec3;

namespace {

// One graph per case: way points by position, one-way links by index, then the search from the
// way point nearest the agent to the one nearest the destination.
struct GraphCase {
  const char* name;
  std::vector<vec3> points;
  // Pairs are {from, to} as indices into points; a negative target stands for an object that has
  // no way point.
  std::vector<std::pair<int, int>> links;
  vec3 agentAt;
  vec3 destination;
  bool found;
  std::vector<int> route;  // way points from the goal back to the start, when found
};

// The last search's way points from the goal back to the start, as indices into ids.
std::vector<int> RouteFound(OrxTest::AIScene& scene, const std::vector<ObjectId>& ids) {
  // Call this only after a successful search, because the goal's way point is dereferenced at
  // once.
  std::vector<int> route;
  const Framework::WayPoint* at = &scene.WayPointOf(scene.ai.mPathFinder->mGoalId);
  // The count caps the walk at one entry per way point, so a predecessor loop gives a wrong route
  // and a failed comparison instead of a hang.
  for (size_t guard = 0; at && guard < ids.size(); ++guard) {
    // An owner that is not in ids shows up as ids.size(), an index that no expected route
    // contains.
    route.push_back(int(std::find(ids.begin(), ids.end(), at->mOwner) - ids.begin()));
    at = at->mPredecessor ? &scene.WayPointOf(at->mPredecessor) : nullptr;
  }
  return route;
}

std::vector<GraphCase> GraphCases() {
  // Agent and destination need not lie on a way point. In "start equal to goal" they are at x =
  // 0.5 and x = -1, both nearest to point 0 rather than to the one at x = 10, so the route is {0}
  // even without links. In the last case the only way point is 2000 away, which has to count as
  // too far to start from.
  return {
      {"a one-way link", {{0, 0, 0}, {10, 0, 0}}, {{0, 1}}, {0, 0, 0}, {10, 0, 0}, true, {1, 0}},
      {"the same link backwards fails", {{0, 0, 0}, {10, 0, 0}}, {{0, 1}}, {10, 0, 0}, {0, 0, 0}, false, {}},
      {"start equal to goal", {{0, 0, 0}, {10, 0, 0}}, {}, {0.5f, 0, 0}, {-1, 0, 0}, true, {0}},
      {"no way points", {}, {}, {0, 0, 0}, {5, 0, 0}, false, {}},
      // 0 -> 2 costs 100 squared; 0 -> 1 -> 2 costs 25 + 25 + a little.
      {"two short links beat one long one",
       {{0, 0, 0}, {5, 0, 1}, {10, 0, 0}},
       {{0, 2}, {0, 1}, {1, 2}},
       {0, 0, 0},
       {10, 0, 0},
       true,
       {2, 1, 0}},
      {"a self-link is passed over", {{0, 0, 0}, {5, 0, 0}}, {{0, 0}, {0, 1}}, {0, 0, 0}, {5, 0, 0}, true, {1, 0}},
      {"a link to an object without a way point is passed over",
       {{0, 0, 0}, {5, 0, 0}},
       {{0, -1}, {0, 1}},
       {0, 0, 0},
       {5, 0, 0},
       true,
       {1, 0}},
      {"nothing within reach", {{2000, 0, 0}}, {}, {0, 0, 0}, {0, 0, 0}, false, {}},
  };
}

TEST(PathSearch, GraphTable) {
  for (const GraphCase& c : GraphCases()) {
    SCOPED_TRACE(c.name);
    OrxTest::AIScene scene;
    std::vector<ObjectId> ids;
    // Way points are added in table order, so position i in ids matches index i in links and
    // route.
    for (const vec3& point : c.points) ids.push_back(scene.AddWayPoint(point));
    const ObjectId stranger = scene.factory.mObjects.CreateEmpty("not a way point");
    for (auto [from, to] : c.links) scene.Link(ids[size_t(from)], {to < 0 ? stranger : ids[size_t(to)]});

    const ObjectId agentId = scene.AddAgent(c.agentAt, false);
    Framework::Agent& agent = scene.AgentOf(agentId);
    agent.Destination = c.destination;
    agent.PathFind = true;
    scene.ai.SearchFor(agent);

    EXPECT_EQ(agent.mFollowing, c.found);
    EXPECT_EQ(agent.PathFind, c.found) << "a failed search clears the flag";
    // A failed search has no route to walk.
    if (!c.found) continue;
    EXPECT_EQ(RouteFound(scene, ids), c.route);
  }
}

// Grids with gaps and one-way links, many equal costs, searched several times in a row on one
// scene: the routes found are the ones this search has always found (the heap's order on ties,
// closed way points reopened, nothing left over from the search before).
struct RoutesCase {
  uint32_t seed;
  std::vector<std::vector<int>> routes;  // per search, goal back to start; empty when none
};

// Builds the grid for one seed and returns the routes of six searches. The links and the endpoints
// come from a single number sequence, so one extra, missing or reordered draw changes everything
// after it and invalidates the expected lists.
std::vector<std::vector<int>> SearchRoutes(uint32_t seed) {
  constexpr int kSide = 9;
  uint32_t state = seed;
  auto next = [&state] {
    state = state * 1664525u + 1013904223u;
    // The lowest bits of such a generator repeat after a few steps, and the % 4 below would see
    // just those, so they are dropped. For seed 1 the first state is 1015568748, which gives
    // 3967065; that % 4 is 1, so the link from 0 to 1 is kept.
    return state >> 8;
  };
  OrxTest::AIScene scene;
  std::vector<ObjectId> ids;
  for (int z = 0; z < kSide; ++z)
    for (int x = 0; x < kSide; ++x) ids.push_back(scene.AddWayPoint(vec3(float(x * 2), 0.0f, float(z * 2))));
  for (int z = 0; z < kSide; ++z)
    for (int x = 0; x < kSide; ++x)
      for (int dz = -1; dz <= 1; ++dz)
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = x + dx, nz = z + dz;
          // The draw stands last so that it happens only for neighbours inside the grid. Both
          // directions between two points are drawn separately, which is how one-way links arise.
          // By squared length a diagonal step is 8 and two straight steps are 4 + 4, hence the
          // many ties.
          if ((dx == 0 && dz == 0) || nx < 0 || nz < 0 || nx >= kSide || nz >= kSide || next() % 4 == 0) continue;
          scene.Link(ids[size_t(z * kSide + x)], {ids[size_t(nz * kSide + nx)]});
        }
  // One agent serves all six searches, so state left over from an earlier one would show in a
  // later route.
  Framework::Agent& agent = scene.AgentOf(scene.AddAgent({0, 0, 0}, false));
  std::vector<std::vector<int>> routes;
  for (int search = 0; search < 6; ++search) {
    const size_t from = next() % ids.size(), to = next() % ids.size();
    // Standing exactly on a way point makes it the nearest one, so the drawn indices are the real
    // start and goal.
    scene.Object(agent.mOwner)->GetTransform()->Translation = scene.WayPointOf(ids[from]).Position();
    agent.Destination = scene.WayPointOf(ids[to]).Position();
    agent.PathFind = true;
    scene.ai.SearchFor(agent);
    routes.push_back(agent.mFollowing ? RouteFound(scene, ids) : std::vector<int>{});
  }
  return routes;
}

TEST(PathSearch, RoutesOnLargerGraphsStayTheSame) {
  // An index is row * 9 + column: 56 is row 6, column 2, at (4, 0, 12). The last number of a route
  // is the start.
  const std::vector<RoutesCase> cases = {
      {1,
       {{56, 66, 58, 68},
        {36, 28, 29, 39, 40, 41, 42, 52, 62},
        {76, 66, 57, 48, 39, 29, 20},
        {49, 58},
        {44, 43, 53},
        {73, 65, 66, 58, 68, 69}}},
      {7,
       {{33, 32, 31, 30, 29, 28},
        {19, 29, 21, 22, 23, 24, 25, 35},
        {54, 46, 47, 48, 49, 50, 51, 61, 71},
        {61, 51, 52, 42, 33, 23, 13},
        {1, 11, 2, 12, 22, 30, 40, 41, 50, 60},
        {2, 10, 19, 28, 36}}},
      {42,
       {{54, 46, 56, 57, 49, 50, 51},
        {14, 22},
        {78, 70, 60, 51, 43, 34},
        {57, 56, 65, 64},
        {58, 68, 76, 77},
        {23, 15, 25, 26}}},
  };
  for (const RoutesCase& c : cases) {
    SCOPED_TRACE(c.seed);
    EXPECT_EQ(SearchRoutes(c.seed), c.routes);
  }
}

// A level clear forgets every way point and agent before the factory destroys them; the next
// level's graph is searched as usual.
TEST(PathSearch, LevelClearLeavesNothingBehindAndTheNextLevelSearches) {
  OrxTest::AIScene scene;
  // Which of the two way points is created first is left to the compiler; nothing here depends on
  // it.
  scene.Link(scene.AddWayPoint({0, 0, 0}), {scene.AddWayPoint({4, 0, 0})});
  scene.AddAgent({0, 0, 0}, false);
  scene.ai.LevelClear();
  scene.factory.LevelClear();
  EXPECT_TRUE(scene.ai.mWayPoints.empty());
  EXPECT_TRUE(scene.ai.mAgents.empty());

  const ObjectId a = scene.AddWayPoint({0, 0, 0});
  const ObjectId b = scene.AddWayPoint({4, 0, 0});
  scene.Link(a, {b});
  Framework::Agent& agent = scene.AgentOf(scene.AddAgent({0, 0, 0}, false));
  agent.Destination = vec3(4, 0, 0);
  agent.PathFind = true;
  scene.ai.SearchFor(agent);
  EXPECT_TRUE(agent.mFollowing);
  EXPECT_EQ(scene.ai.mPathFinder->mGoalId, b);
}

TEST(PathSearch, NearestWayPointKeepsTheEarlierOnATie) {
  OrxTest::AIScene scene;
  const ObjectId first = scene.AddWayPoint({-1, 0, 0});
  scene.AddWayPoint({1, 0, 0});
  // Both points are exactly 1 away, so only the order of adding can decide.
  EXPECT_EQ(scene.ai.FindNearestWayPoint({0, 0, 0})->mOwner, first);
}

// A predecessor loop in a hand-made graph must not hang the path build.
TEST(PathSearch, BuildPathStopsAfterAsManyPointsAsThereAreWayPoints) {
  OrxTest::AIScene scene;
  const ObjectId a = scene.AddWayPoint({0, 0, 0});
  const ObjectId b = scene.AddWayPoint({1, 0, 0});
  // The chain a, b, a, b has no null end, so BuildPath can stop only by counting. It is called
  // without a search, which would set its own predecessors.
  scene.WayPointOf(a).mPredecessor = b;
  scene.WayPointOf(b).mPredecessor = a;
  Framework::Agent& agent = scene.AgentOf(scene.AddAgent({5, 0, 0}, false));
  agent.BuildPath(scene.WayPointOf(a));
  EXPECT_LE(agent.mPath.size(), 4u);
}

TEST(PathSearch, InactiveAgentsHaveTheirPathEmptiedButAreNotSearchedFor) {
  OrxTest::AIScene scene;
  scene.AddWayPoint({0, 0, 0});
  Framework::Agent& agent = scene.AgentOf(scene.AddAgent({0, 0, 0}, false));
  agent.mActive = false;
  agent.PathFind = true;
  // Three stale points give the update something to empty.
  agent.mPath.assign(3, vec3());
  scene.ai.Update(OrxTest::kFrame);
  EXPECT_TRUE(agent.mPath.empty());
  EXPECT_TRUE(agent.PathFind) << "not searched, so not failed";
}

TEST(WayPointComponent, XmlRoundTripAndUnlinkOnDestroy) {
  OrxTest::AIScene scene;
  const ObjectId a = scene.AddWayPoint({0, 0, 0}, "A");
  const ObjectId b = scene.AddWayPoint({1, 0, 0}, "B");
  const ObjectId c = scene.AddWayPoint({2, 0, 0}, "C");
  scene.Link(a, {b, c});
  scene.Link(c, {b});
  scene.WayPointOf(a).mWeight = 3.5f;

  Framework::Serializer writer;
  writer.BeginRoot("WayPoint");
  scene.WayPointOf(a).Serialize(writer);
  Framework::Serializer reader;
  ASSERT_TRUE(reader.LoadText(writer.SaveText()));
  // Steps into the root element, where the way point's fields were written.
  reader.EnterFirstChild();
  // This copy has no owner and is not initialized, so it is not expected in the system's list at
  // the end.
  Framework::WayPoint copy;
  copy.Deserialize(reader);
  EXPECT_FALSE(reader.Failed());
  EXPECT_EQ(copy.mWeight, 3.5f);
  EXPECT_EQ(copy.mNeighbours, (std::vector<ObjectId>{b, c}));

  // Two lists name b, one along with another neighbour and one alone. The destroy takes effect
  // when the pending ones are processed, so the links are checked after that.
  scene.factory.mObjects.DestroyRecursive(b);
  scene.factory.mObjects.ProcessPendingDestroys();
  EXPECT_EQ(scene.WayPointOf(a).mNeighbours, (std::vector<ObjectId>{c}));
  EXPECT_TRUE(scene.WayPointOf(c).mNeighbours.empty());
  EXPECT_EQ(scene.ai.mWayPoints, (std::vector<ObjectId>{a, c}));
}

}  // namespace

namespace {

// The inspectors draw over empty and filled lists without making records, and the neighbour
// list's undo record swaps whole lists.
TEST(AIInspectors, DrawWithoutRecordsAndNeighbourEditsUndo) {
  OrxTest::AIScene scene;
  const ObjectId a = scene.AddWayPoint({0, 0, 0}, "A");
  const ObjectId b = scene.AddWayPoint({1, 0, 0}, "B");
  const ObjectId lonely = scene.AddWayPoint({2, 0, 0}, "C");
  scene.Link(a, {b});
  Framework::Agent& agent = scene.AgentOf(scene.AddAgent({0, 0, 0}));
  Framework::UndoStack stack;
  // With a stack active, a record made by merely drawing would land in it and break the size
  // check.
  Framework::SetActiveUndoStack(&stack);
  OrxTest::CreateBareImGuiContext();
  for (int frame = 0; frame < 3; ++frame) {
    ImGui::NewFrame();
    ImGui::Begin("Inspector");
    scene.WayPointOf(a).Inspect();
    scene.WayPointOf(lonely).Inspect();
    agent.Inspect();
    ImGui::End();
    ImGui::Render();
  }
  ImGui::DestroyContext();
  EXPECT_EQ(stack.Size(), 0u);

  // Push applies the new list at once, as the next check shows, and Undo brings back the whole
  // earlier one.
  stack.Push(&scene.WayPointOf(a), &Framework::WayPoint::SetNeighbours, std::vector<ObjectId>{b, lonely});
  EXPECT_EQ(scene.WayPointOf(a).mNeighbours, (std::vector<ObjectId>{b, lonely}));
  stack.Undo();
  EXPECT_EQ(scene.WayPointOf(a).mNeighbours, (std::vector<ObjectId>{b}));
  // The stack is a local variable, so the global pointer must be cleared before it goes out of
  // scope.
  Framework::SetActiveUndoStack(nullptr);
}

}  // namespace
