/*
 * Checks the path search on small hand-made graphs, and the way points it runs on. The table test
 * builds a graph, lets SearchFor run, and follows mPredecessor from the goal back to the start to
 * recover the route. The other tests take single parts: the nearest way point, building a path,
 * the update of inactive agents, saving and unlinking way points, and the inspectors with their
 * undo records.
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
  // Index pairs into points, from the first to the second. A negative second index stands for an
  // object that has no way point.
  std::vector<std::pair<int, int>> links;
  vec3 agentAt;
  vec3 destination;
  bool found;
  std::vector<int> route;  // way points from the goal back to the start, when found
};

std::vector<GraphCase> GraphCases() {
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
    // ids runs parallel to c.points, so an index in the table is also an index here.
    for (const vec3& point : c.points) ids.push_back(scene.AddWayPoint(point));
    // A live object, so the link with index -1 leads to something that exists but has no WayPoint,
    // not to an unknown id.
    const ObjectId stranger = scene.factory.mObjects.CreateEmpty("not a way point");
    for (auto [from, to] : c.links) scene.Link(ids[size_t(from)], {to < 0 ? stranger : ids[size_t(to)]});

    // No body is needed, since only the search runs and nothing moves.
    const ObjectId agentId = scene.AddAgent(c.agentAt, false);
    Framework::Agent& agent = scene.AgentOf(agentId);
    agent.Destination = c.destination;
    // Set before the search so that a failed one has a flag to clear.
    agent.PathFind = true;
    scene.ai.SearchFor(agent);

    EXPECT_EQ(agent.mFollowing, c.found);
    EXPECT_EQ(agent.PathFind, c.found) << "a failed search clears the flag";
    if (!c.found) continue;
    std::vector<int> route;
    const Framework::WayPoint* at = &scene.WayPointOf(scene.ai.mPathFinder->mGoalId);
    // The walk ends at the start, whose predecessor is 0. The guard allows as many steps as there
    // are way points, so a loop of predecessors gives a wrong route and a failed check instead of
    // a hang.
    for (size_t guard = 0; at && guard < ids.size(); ++guard) {
      // Turns the id back into its table index. An id that is not in the list gives ids.size(),
      // which is in none of the expected routes.
      route.push_back(int(std::find(ids.begin(), ids.end(), at->mOwner) - ids.begin()));
      at = at->mPredecessor ? &scene.WayPointOf(at->mPredecessor) : nullptr;
    }
    EXPECT_EQ(route, c.route);
  }
}

TEST(PathSearch, NearestWayPointKeepsTheEarlierOnATie) {
  OrxTest::AIScene scene;
  const ObjectId first = scene.AddWayPoint({-1, 0, 0});
  scene.AddWayPoint({1, 0, 0});
  // Both way points are exactly 1 away, so only the order of adding decides.
  EXPECT_EQ(scene.ai.FindNearestWayPoint({0, 0, 0})->mOwner, first);
}

// A predecessor loop in a hand-made graph must not hang the path build.
TEST(PathSearch, BuildPathStopsAfterAsManyPointsAsThereAreWayPoints) {
  OrxTest::AIScene scene;
  const ObjectId a = scene.AddWayPoint({0, 0, 0});
  const ObjectId b = scene.AddWayPoint({1, 0, 0});
  // Each way point names the other as its predecessor, so following them from a gives a, b, a, b
  // without end.
  scene.WayPointOf(a).mPredecessor = b;
  scene.WayPointOf(b).mPredecessor = a;
  Framework::Agent& agent = scene.AgentOf(scene.AddAgent({5, 0, 0}, false));
  agent.BuildPath(scene.WayPointOf(a));
  // There are two way points; the bound leaves room for a few points besides them, as the point of
  // the test is that the build ends.
  EXPECT_LE(agent.mPath.size(), 4u);
}

TEST(PathSearch, InactiveAgentsHaveTheirPathEmptiedButAreNotSearchedFor) {
  OrxTest::AIScene scene;
  scene.AddWayPoint({0, 0, 0});
  Framework::Agent& agent = scene.AgentOf(scene.AddAgent({0, 0, 0}, false));
  agent.mActive = false;
  agent.PathFind = true;
  // Three points are put in so that there is something to empty.
  agent.mPath.assign(3, vec3());
  scene.ai.Update(OrxTest::kFrame);
  EXPECT_TRUE(agent.mPath.empty());
  EXPECT_TRUE(agent.PathFind) << "not searched, so not failed";
}

// Both a and c link to b, so destroying b has to clean two neighbour lists as well as the system's
// own list of way points, and must leave the order of the rest alone.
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
  reader.EnterFirstChild();
  Framework::WayPoint copy;
  copy.Deserialize(reader);
  EXPECT_FALSE(reader.Failed());
  EXPECT_EQ(copy.mWeight, 3.5f);
  // Neighbours come back as the same ids in the same order.
  EXPECT_EQ(copy.mNeighbours, (std::vector<ObjectId>{b, c}));

  // Destroying takes both calls, so the links are checked only after the second.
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
  // Has no neighbours, which gives the inspector its empty list to draw.
  const ObjectId lonely = scene.AddWayPoint({2, 0, 0}, "C");
  scene.Link(a, {b});
  Framework::Agent& agent = scene.AgentOf(scene.AddAgent({0, 0, 0}));
  Framework::UndoStack stack;
  // Made active before drawing, so that a record made by an inspector would land in this stack and
  // be counted.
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

  // Push applies the new list at once and keeps the old one for Undo, so the list goes from {b} to
  // {b, lonely} and back to {b}.
  stack.Push(&scene.WayPointOf(a), &Framework::WayPoint::SetNeighbours, std::vector<ObjectId>{b, lonely});
  EXPECT_EQ(scene.WayPointOf(a).mNeighbours, (std::vector<ObjectId>{b, lonely}));
  stack.Undo();
  EXPECT_EQ(scene.WayPointOf(a).mNeighbours, (std::vector<ObjectId>{b}));
  // The stack is a local variable, so the global pointer to it has to be cleared before the test
  // returns.
  Framework::SetActiveUndoStack(nullptr);
}

}  // namespace
