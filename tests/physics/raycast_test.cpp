// Ray casts through the tree and the shapes' own ray tests, and trajectory prediction.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "physics/ConvexHull.h"
#include "physics/PhysicsScene.h"
#include "physics/RayCast.h"
#include "physics/ShapeRayCast.h"

using namespace Framework;
using OrxTest::BoxSpec;
using OrxTest::PhysicsScene;
using gmath::vec3;

namespace {

// Coordinates here stay within a few tens, where neighbouring floats lie about 1e-6 apart, so 1e-5
// absorbs rounding yet still shows a wrong face or fraction.
constexpr float kTolerance = 1e-5f;

void ExpectNear(const vec3& actual, const vec3& expected, float tolerance = kTolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Records every report and goes on.
class RecordingListener final : public RayCastListener {
 public:
  struct Hit {
    Shape* shape;
    vec3 point;
    vec3 normal;
    float fraction;
  };
  // The shape is recorded as a plain pointer, good only while the shape lives; point and normal
  // are copies.
  float ReportShape(Shape* shape, const vec3& point, const vec3& normal, float fraction) override {
    hits.push_back({shape, point, normal, fraction});
    return 1.0f;
  }
  std::vector<Hit> hits;
};

// Scale works as a half extent: the first test finds the top of a scale 1 box centred at the
// origin at y = 1.
BoxSpec StaticBox(const vec3& position, const vec3& scale = vec3(1, 1, 1)) {
  BoxSpec spec;
  spec.position = position;
  spec.scale = scale;
  spec.type = BodyType::Static;
  return spec;
}

TEST(RayCast, DownOntoAUnitBoxHitsItsTopAtFourTenths) {
  PhysicsScene scene;
  scene.AddBox(StaticBox(vec3(0, 0, 0)));
  RecordingListener listener;
  // The segment is 10 long and meets the top face at y = 1 after 4 units, hence the fraction 4 /
  // 10 = 0.4.
  scene.physics.RayCast(vec3(0, 5, 0), vec3(0, -5, 0), listener);
  ASSERT_EQ(listener.hits.size(), 1u);
  EXPECT_NEAR(listener.hits[0].fraction, 0.4f, kTolerance);
  ExpectNear(listener.hits[0].normal, vec3(0, 1, 0));
  ExpectNear(listener.hits[0].point, vec3(0, 1, 0));
}

// The hull test alone, under a pose: where a segment enters and through which face.
TEST(RayCast, HullTestGivesTheTrueEntryFractionAndFaceNormal) {
  // Three different half extents, so a mix-up of axes changes the fraction: faces lie at x = 1, y
  // = 2 and z = 3.
  ConvexHull box;
  ConvexHull::BuildBox(box, vec3(1, 2, 3));
  const gmath::mat3 quarterTurnY = gmath::RotationFromAxisAngle(vec3(0, 1, 0), 1.5707964f);
  struct Case {
    const char* what;
    PhysicsTransform pose;
    vec3 start, end;
    bool hit;
    float fraction;
    vec3 normal;
  };
  // The entry is the last plane crossed from outside. On the diagonal, y = 2 is reached at 2 / 8 =
  // 0.25 and x = 1 at 2 / 6 = 1/3, so x gives fraction and normal. From -z, 10 of 20 units are
  // travelled before z = -3, giving 0.5.
  const Case cases[] = {
      {"from +x", {gmath::mat3(), vec3()}, vec3(5, 0, 0), vec3(-5, 0, 0), true, 0.4f, vec3(1, 0, 0)},
      {"from -z", {gmath::mat3(), vec3()}, vec3(0, 0, -13), vec3(0, 0, 7), true, 0.5f, vec3(0, 0, -1)},
      {"moved box", {gmath::mat3(), vec3(10, 0, 0)}, vec3(10, 10, 0), vec3(10, 0, 0), true, 0.8f, vec3(0, 1, 0)},
      // Turned a quarter about y, the box's z faces (offset 3) face along x.
      {"turned box", {quarterTurnY, vec3()}, vec3(6, 0, 0), vec3(0, 0, 0), true, 0.5f, vec3(1, 0, 0)},
      {"diagonal", {gmath::mat3(), vec3()}, vec3(3, 4, 0), vec3(-3, -4, 0), true, 1.0f / 3.0f, vec3(1, 0, 0)},
      {"passes beside", {gmath::mat3(), vec3()}, vec3(5, 2.5f, 0), vec3(-5, 2.5f, 0), false, 0, vec3()},
      {"stops short", {gmath::mat3(), vec3()}, vec3(5, 0, 0), vec3(2, 0, 0), false, 0, vec3()},
      {"starts inside", {gmath::mat3(), vec3()}, vec3(0, 0, 0), vec3(5, 0, 0), false, 0, vec3()},
      {"points away", {gmath::mat3(), vec3()}, vec3(5, 0, 0), vec3(10, 0, 0), false, 0, vec3()},
      {"starts on the face", {gmath::mat3(), vec3()}, vec3(1, 0, 0), vec3(-1, 0, 0), true, 0.0f, vec3(1, 0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RayCastOutput output;
    const bool hit = RayCastHull(box, RayCastInput{c.start, c.end, 1.0f}, output, c.pose);
    ASSERT_EQ(hit, c.hit);
    // A miss promises nothing about the output, so fraction and normal are compared for hits only.
    if (!hit) continue;
    EXPECT_NEAR(output.fraction, c.fraction, kTolerance);
    ExpectNear(output.normal, c.normal);
  }

  // A hull without faces has no plane that could reject the segment, yet the result must be a
  // miss.
  ConvexHull empty;
  RayCastOutput output;
  EXPECT_FALSE(RayCastHull(empty, RayCastInput{vec3(5, 0, 0), vec3(-5, 0, 0), 1.0f}, output, PhysicsTransform{}));
}

TEST(RayCast, InformationListsActiveObjectsOnlyAndAllOfThem) {
  {
  PhysicsScene scene;
  const ObjectId near = scene.AddBox(StaticBox(vec3(0, 0, 0)), "near");
  const ObjectId far = scene.AddBox(StaticBox(vec3(0, 0, 10)), "far");
  const ObjectId hidden = scene.AddBox(StaticBox(vec3(0, 0, 20)), "hidden");
  const ObjectId unshaped = scene.AddBox(StaticBox(vec3(0, 0, 30)), "unshaped");
  // Two separate switches are covered: the whole object is turned off here, and only the box
  // component on the next line.
  scene.Object(hidden)->mActive = false;
  scene.BoxOf(unshaped).mActive = false;
  scene.AddBox(StaticBox(vec3(0, 10, 0)), "aside");

  RayCastInformation information;
  // The ray runs along z through all four boxes on the axis; the one at y = 10 is off its path. Of
  // the four, two are switched off, which leaves two hits.
  scene.physics.RayCast(vec3(0, 0, -10), vec3(0, 0, 40), information);
  ASSERT_EQ(information.mHits.size(), 2u);
  std::vector<ObjectId> ids{information.mHits[0]->mId, information.mHits[1]->mId};
  // Looked up rather than compared by index, so the test doesn't depend on the order in which the
  // tree reports shapes.
  EXPECT_NE(std::find(ids.begin(), ids.end(), near), ids.end());
  EXPECT_NE(std::find(ids.begin(), ids.end(), far), ids.end());
  }  // one world at a time: the physics system and the factory are the run's globals

  // Without collect-all the cast ends at the first report.
  PhysicsScene pair;
  pair.AddBox(StaticBox(vec3(0, 0, 0)));
  pair.AddBox(StaticBox(vec3(0, 0, 10)));
  RayCastInformation first;
  first.mCollectAll = 0;
  pair.physics.RayCast(vec3(0, 0, -10), vec3(0, 0, 40), first);
  // Only the count is checked: the single hit may be either box, not necessarily the nearer one.
  EXPECT_EQ(first.mHits.size(), 1u);
}

class Trajectory : public ::testing::Test {
 protected:
  void SetUp() override {
    BoxSpec spec;
    spec.position = vec3(0, 10, 0);
    spec.gravityScale = 1.0f;
    // Mass 2 makes the division of the impulse by the mass visible in the expected path: an
    // impulse of 2 gives a speed of 1.
    spec.mass = 2.0f;
    thrower = scene.AddBox(spec, "thrower");
  }
  // The impulse is taken by value because PredictTrajectory sets its argument to zero; only this
  // copy is cleared.
  std::vector<vec3> Predict(vec3 impulse, uint32_t steps, uint32_t every, uint32_t skip) {
    return scene.BodyOf(thrower).PredictTrajectory(OrxTest::kFrame, impulse, steps, every, skip, normal);
  }
  PhysicsScene scene;
  ObjectId thrower = 0;
  // Not a unit vector, so a test can tell an untouched normal from one written by a hit.
  vec3 normal{7, 7, 7};
};

TEST_F(Trajectory, StepsEveryAndSkipDecideWhichPointsAreKept) {
  struct Case {
    // With 10 steps, every 2 and skip 0 the steps 2, 4, 6 and 8 are kept, so 4 points; with every
    // 1 and skip 4 it is 5 to 9, so 5. A zero for every must yield no points.
    uint32_t steps, every, skip;
    size_t points;
  };
  // Step 0 is never kept (0 is not above skip); a point is kept on steps i % every == 0, i > skip.
  const Case cases[] = {{0, 1, 0, 0}, {10, 0, 0, 0}, {10, 1, 0, 9}, {10, 2, 0, 4}, {10, 1, 4, 5}, {1, 1, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.steps << " steps, every " << c.every << ", skip " << c.skip);
    normal = vec3(7, 7, 7);
    EXPECT_EQ(Predict(vec3(1, 0, 0), c.steps, c.every, c.skip).size(), c.points);
    ExpectNear(normal, vec3(7, 7, 7));  // nothing hit
  }
}

TEST_F(Trajectory, ImpulseIsClearedAndThePathFollowsItsOwnRule) {
  vec3 impulse(2, 0, 0);
  const std::vector<vec3> points = scene.BodyOf(thrower).PredictTrajectory(0.1f, impulse, 3, 1, 0, normal);
  ExpectNear(impulse, vec3());
  ASSERT_EQ(points.size(), 2u);
  // u0 = J / m + G, then per step u += G, s = (s + u dt) D, p += s dt with G = g dt, D = 1/(1 + 0.1 dt).
  const float dt = 0.1f, damping = 1.0f / (1.0f + 0.1f * dt);
  // Gravity is already in the starting speed once, and the loop adds it again before the first
  // move, so step 0 moves with -1.96 in y, not -0.98.
  vec3 speed(1.0f, -9.8f * dt, 0.0f), travel, position(0, 10, 0);
  std::vector<vec3> expected;
  for (int i = 0; i < 3; ++i) {
    speed.y -= 9.8f * dt;
    travel = vec3((travel.x + speed.x * dt) * damping, (travel.y + speed.y * dt) * damping, 0.0f);
    position = position + vec3(travel.x * dt, travel.y * dt, 0.0f);
    // Step 0 moves the position but is not kept, so three steps leave two points. The first has x
    // = 0.0099 + 0.0197 = 0.0296.
    if (i > 0) expected.push_back(position);
  }
  ExpectNear(points[0], expected[0]);
  ExpectNear(points[1], expected[1]);
}

TEST_F(Trajectory, StopsAtASolidShapePassingGhostsAndItsOwnBox) {
  // The ghost spans y from 4.5 to 5.5, right across the fall from y = 10 to the ground's top at y
  // = 0.
  BoxSpec ghost = StaticBox(vec3(0, 5, 0), vec3(3, 0.5f, 3));
  ghost.ghost = true;
  scene.AddBox(ghost, "ghost");
  scene.AddBox(StaticBox(vec3(0, -1, 0), vec3(20, 1, 20)), "ground");
  const std::vector<vec3> points = Predict(vec3(), 1000, 1, 0);
  ASSERT_FALSE(points.empty());
  // An unhindered run of 1000 steps would keep 999 points, all but step 0; fewer means that the
  // path was ended by a hit.
  EXPECT_LT(points.size(), 999u);
  EXPECT_GT(points.back().y, 0.0f);       // ended above the ground
  EXPECT_LT(points.back().y, 4.5f);       // well past the ghost
  ExpectNear(normal, vec3(0, 1, 0));      // the ground's top face
}

}  // namespace
