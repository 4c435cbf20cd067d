/*
 * Checks how an agent smooths its path, steers along it and stores its settings, each test in an
 * AIScene of its own. A test places way points and boxes, sets Destination and PathFind, and then
 * either calls one step directly (SearchFor, SmoothPath, Steer) or runs frames. PathFind doubles
 * as the arrival signal: the travel loops run until the agent clears it or the frame limit is
 * reached.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "AIScene.h"
#include "objects/Serializer.h"
#include "support/CapturedLog.h"

using Framework::ObjectId;
using gmath::vec3;

namespace {

// Leaves y out, so vertical motion does not count towards the speed cap.
float HorizontalSpeed(const vec3& v) { return std::sqrt(v.x * v.x + v.z * v.z); }
float HorizontalDistance(const vec3& a, const vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// What stands between two way points decides whether smoothing may skip the one between them.
// A leg from the agent's own position allows one solid box; two in a row block it.
TEST(AgentSmoothing, OnlySolidStaticBoxesNotNamedWallBlockTheView) {
  struct Case {
    const char* name;
    const char* obstacleName;
    Framework::BodyType type;
    bool ghost;
    int tag;
    // True when the boxes must block the view, so that the way point at z = -3 stays in the path.
    bool keepsTheDetour;
  };
  const Case cases[] = {
      {"two solid crates", "crate", Framework::BodyType::Static, false, Framework::kTagNone, true},
      {"walls", "Big Wall", Framework::BodyType::Static, false, Framework::kTagNone, false},
      {"ghosts", "crate", Framework::BodyType::Static, true, Framework::kTagNone, false},
      {"bodies that move", "crate", Framework::BodyType::Dynamic, false, Framework::kTagNone, false},
      {"the ground", "crate", Framework::BodyType::Static, false, Framework::kTagGround, false},
      {"cameras", "Cam rig", Framework::BodyType::Static, false, Framework::kTagNone, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OrxTest::AIScene scene;
    // Half extents of 0.5 around x = -0.5 and x = 0.5 fill the stretch from -1 to 1 without a gap,
    // right across the straight line from the agent at x = -4 to the destination at x = 4. Both
    // boxes are needed, because a single one would be let through.
    for (float x : {-0.5f, 0.5f}) {
      OrxTest::BoxSpec spec;
      spec.position = vec3(x, 0, 0);
      spec.scale = vec3(0.5f, 0.5f, 0.5f);
      spec.type = c.type;
      spec.ghost = c.ghost;
      spec.gravityScale = 0.0f;
      scene.Object(scene.AddBox(spec, c.obstacleName))->mTag = c.tag;
    }
    const ObjectId start = scene.AddWayPoint({-3, 0, 0});
    const ObjectId detour = scene.AddWayPoint({0, 0, -3});
    const ObjectId goal = scene.AddWayPoint({3, 0, 0});
    // The start has no link to the goal, so the search can only offer start, detour, goal. A path
    // without the detour is therefore the work of smoothing.
    scene.Link(start, {detour});
    scene.Link(detour, {goal});
    Framework::Agent& agent = scene.AgentOf(scene.AddAgent({-4, 0, 0}));
    agent.Destination = vec3(4, 0, 0);
    scene.ai.SearchFor(agent);
    ASSERT_TRUE(agent.mFollowing);
    // Seen through: the destination alone. Blocked: around by the detour.
    if (c.keepsTheDetour) {
      // The size is asserted so that a path that is too short ends the test before mPath[0] is
      // read.
      ASSERT_EQ(agent.mPath.size(), 2u);
      EXPECT_EQ(agent.mPath[0].z, -3.0f);
    } else {
      EXPECT_EQ(agent.mPath.size(), 1u);
    }
    EXPECT_EQ(agent.mPath.back().x, 4.0f) << "the destination is always last";
  }
}

TEST(AgentSmoothing, ShortPathsAreLeftWhole) {
  OrxTest::AIScene scene;
  Framework::Agent& agent = scene.AgentOf(scene.AddAgent({0, 0, 0}));
  // Two points have none between them that could be skipped. They are written in by hand so that
  // no search has a say in the count.
  agent.mPath = {vec3(0, 0, 0), vec3(1, 0, 0)};
  agent.SmoothPath();
  EXPECT_EQ(agent.mPath.size(), 2u);
}

struct SteerCase {
  const char* name;
  float speed;
  float stopDistance;
  int frames;
  // Whether PathFind must be cleared within the given frames. When false, the agent must still end
  // less than 0.5 from the goal.
  bool arrives;
};

TEST(AgentSteering, ArrivalStopDistanceAndSpeedCap) {
  const SteerCase cases[] = {
      {"arrives within the stop distance", 2.0f, 0.5f, 400, true},
      {"never arrives with a stop distance of 0", 2.0f, 0.0f, 400, false},
  };
  for (const SteerCase& c : cases) {
    SCOPED_TRACE(c.name);
    OrxTest::AIScene scene;
    scene.AddWayPoint({0, 0, 0});
    scene.AddWayPoint({5, 0, 0});
    // mWayPoints keeps the order of adding, so this links (0, 0, 0) to (5, 0, 0).
    scene.Link(scene.ai.mWayPoints[0], {scene.ai.mWayPoints[1]});
    const ObjectId id = scene.AddAgent({0, 0, 0});
    Framework::Agent& agent = scene.AgentOf(id);
    agent.Speed = c.speed;
    agent.StopDistance = c.stopDistance;
    agent.Destination = vec3(5, 0, 0);
    agent.PathFind = true;
    float fastest = 0.0f;
    // The cap holds on what steering leaves; the step then adds the frame's force.
    for (int frame = 0; frame < c.frames && agent.PathFind; ++frame) {
      // The two systems are called one by one instead of through Frame, because the velocity has
      // to be read between them.
      scene.ai.Update(OrxTest::kFrame);
      fastest = std::max(fastest, HorizontalSpeed(scene.BodyOf(id).GetVelocity()));
      scene.physics.Step(OrxTest::kFrame);
    }
    EXPECT_LE(fastest, c.speed + 1e-4f) << "the speed cap holds";
    // PathFind still set here means that the frames ran out before an arrival, which is the
    // expected end for a stop distance of 0.
    EXPECT_EQ(!agent.PathFind, c.arrives);
    if (c.arrives) EXPECT_LT(HorizontalDistance(scene.Position(id), {5, 0, 0}), c.stopDistance);
    else EXPECT_LT(HorizontalDistance(scene.Position(id), {5, 0, 0}), 0.5f) << "it still gets there";
  }
}

// Takes the whole way from search to arrival: the same crates and detour as in the smoothing test,
// but with the agent really driven through physics.
TEST(AgentSteering, WalksARouteAroundABoxAndFacesWhereItGoes) {
  OrxTest::AIScene scene;
  scene.AddObstacle({-0.5f, 0, 0}, {0.5f, 0.5f, 0.5f});
  scene.AddObstacle({0.5f, 0, 0}, {0.5f, 0.5f, 0.5f});
  const ObjectId start = scene.AddWayPoint({-3, 0, 0});
  const ObjectId detour = scene.AddWayPoint({0, 0, -3});
  const ObjectId goal = scene.AddWayPoint({3, 0, 0});
  scene.Link(start, {detour});
  scene.Link(detour, {goal});
  const ObjectId id = scene.AddAgent({-4, 0, 0});
  Framework::Agent& agent = scene.AgentOf(id);
  agent.Speed = 3.0f;
  agent.StopDistance = 0.3f;
  agent.Destination = vec3(4, 0, 0);
  agent.SetPathFind(true);
  // Beside the crates (|x| < 1) the agent must pass to one side of them, never through.
  float closestBeside = 100.0f;
  // Declared outside the loop so that the message below can tell how many frames ran.
  int frames = 0;
  for (; frames < 1200 && agent.PathFind; ++frames) {
    scene.Frame();
    const vec3 at = scene.Position(id);
    // The crates reach from z = -0.5 to 0.5, so a smallest |z| under 0.5 would put the agent's
    // centre inside them. The start value of 100 survives only if no frame found the agent beside
    // the crates, and the check against 100 below turns that into a failure instead of an empty
    // success.
    if (std::fabs(at.x) < 1.0f) closestBeside = std::min(closestBeside, std::fabs(at.z));
  }
  EXPECT_FALSE(agent.PathFind) << "arrived after " << frames << " frames";
  EXPECT_LT(HorizontalDistance(scene.Position(id), {4, 0, 0}), 0.3f);
  EXPECT_LT(closestBeside, 100.0f) << "it passed the crates";
  EXPECT_GE(closestBeside, 0.5f) << "it went round them";
  const vec3 forward = scene.TransformOf(id).GetForward();
  // Normalising a direction of zero length gives values that are not finite, and a facing built
  // from one would show up here.
  EXPECT_TRUE(std::isfinite(forward.x) && std::isfinite(forward.z));
}

// Opposite directions have a zero cross product, so it gives no axis to turn about. The agent must
// pick a side all the same and not stay stuck.
TEST(AgentSteering, FacingExactlyAwayStillTurns) {
  OrxTest::AIScene scene;
  const ObjectId id = scene.AddAgent({0, 0, 0});
  Framework::Agent& agent = scene.AgentOf(id);
  agent.Speed = 1.0f;
  agent.StopDistance = 0.1f;
  // Both flags and the path are set by hand so that Steer can run alone, with no search before it.
  agent.mFollowing = true;
  agent.PathFind = true;
  const vec3 before = scene.TransformOf(id).GetForward();
  // Puts the only point ten units straight behind the agent: a forward of (0, 0, 1) gives (0, 0,
  // -10).
  agent.mPath = {vec3(-10.0f * before.x, 0, -10.0f * before.z)};
  agent.Steer(OrxTest::kFrame);
  const vec3 after = scene.TransformOf(id).GetForward();
  // One call covers one frame, so a change clearly above rounding is enough; a finished half turn
  // is not asked for.
  EXPECT_GT(std::fabs(after.x - before.x) + std::fabs(after.z - before.z), 1e-3f);
}

TEST(AgentSteering, AnAgentWithoutABodyStaysPutAndSaysSoOnce) {
  // Made before the scene, so lines logged while the agent is being set up are counted too.
  OrxTest::CapturedLog log;
  OrxTest::AIScene scene;
  scene.AddWayPoint({0, 0, 0});
  scene.AddWayPoint({5, 0, 0});
  scene.Link(scene.ai.mWayPoints[0], {scene.ai.mWayPoints[1]});
  const ObjectId id = scene.AddAgent({0, 0, 0}, false);
  Framework::Agent& agent = scene.AgentOf(id);
  agent.Destination = vec3(5, 0, 0);
  agent.PathFind = true;
  for (int frame = 0; frame < 10; ++frame) scene.Frame();
  EXPECT_EQ(scene.Position(id).x, 0.0f);
  EXPECT_TRUE(agent.mFollowing) << "its searches still run";
  // Ten frames have run by now, so a message repeated in each of them would be counted ten times.
  EXPECT_EQ(log.CountLinesWith("has no Body"), 1);
}

TEST(AgentComponent, XmlKeepsItsOrderAndInitializeSetsTheStartValues) {
  OrxTest::AIScene scene;
  Framework::Agent& agent = scene.AgentOf(scene.AddAgent({0, 0, 0}));
  // AddAgent has already called Initialize, so this is the start value that it sets.
  EXPECT_EQ(agent.Speed, 0.017f);
  agent.Destination = vec3(1.5f, -2, 3);
  agent.Speed = 0.25f;
  agent.StopDistance = 0.75f;
  agent.PathFind = true;
  Framework::Serializer writer;
  writer.BeginRoot("Agent");
  agent.Serialize(writer);
  const std::string text = writer.SaveText();
  EXPECT_LT(text.find("Destination"), text.find("Speed"));
  EXPECT_LT(text.find("Speed"), text.find("StopDistance"));
  EXPECT_LT(text.find("StopDistance"), text.find("PathFind"));

  Framework::Serializer reader;
  ASSERT_TRUE(reader.LoadText(text));
  // Steps from the root element to its first child, which is where Deserialize starts reading.
  reader.EnterFirstChild();
  // This agent belongs to no object and is not initialised, so reading has to work on a bare
  // component, and the start values of Initialize cannot stand in for what was read.
  Framework::Agent copy;
  copy.Deserialize(reader);
  EXPECT_FALSE(reader.Failed());
  EXPECT_EQ(copy.Destination.y, -2.0f);
  EXPECT_EQ(copy.Speed, 0.25f);
  EXPECT_EQ(copy.StopDistance, 0.75f);
  EXPECT_TRUE(copy.PathFind);
}

}  // namespace
