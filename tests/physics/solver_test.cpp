// The step end to end on real objects: integration, islands, the contact solver, determinism.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "physics/Contact.h"
#include "physics/PhysicsConstants.h"
#include "physics/PhysicsMath.h"
#include "physics/PhysicsScene.h"

using namespace Framework;
using OrxTest::BoxSpec;
using OrxTest::kFrame;
using OrxTest::PhysicsScene;
using gmath::vec3;

namespace {

constexpr float kDegrees = 3.14159265f / 180.0f;

BoxSpec DynamicBox(const vec3& position) {
  BoxSpec spec;
  spec.position = position;
  return spec;
}

// The gap between the bottom of a unit box (half extent 1) and a floor top at y = 0.
float GapAboveFloor(PhysicsScene& scene, ObjectId box) { return scene.Position(box).y - 1.0f; }

TEST(PhysicsStep, BoxDroppedOnFloorComesToRestAtTheSlop) {
  PhysicsScene scene;
  scene.AddFloor();
  const ObjectId box = scene.AddBox(DynamicBox({0, 3, 0}));
  scene.Run(300);

  const Body& body = scene.BodyOf(box);
  EXPECT_LT(std::fabs(body.mLinearVelocity.y), 0.05f);
  // The Baumgarte bias only pushes beyond the slop, so the box rests slightly sunk in.
  EXPECT_LE(GapAboveFloor(scene, box), 0.0f);
  EXPECT_GT(GapAboveFloor(scene, box), -2.0f * kLinearSlop);
  EXPECT_NEAR(scene.physics.MaxPenetration(), kLinearSlop, 0.003f);
  EXPECT_EQ(scene.physics.TouchingContactCount(), 1u);
  // It stays put: another second changes its height by almost nothing.
  const float settled = scene.Position(box).y;
  scene.Run(60);
  EXPECT_NEAR(scene.Position(box).y, settled, 1e-3f);
}

// A box set down exactly on the floor has no overlap to spare: the first hair of tilt lifts
// one edge. Its contact keeps that edge's points, so the box neither rocks nor loses the
// warm start of its points.
TEST(PhysicsStep, BoxSetExactlyOnTheFloorDoesNotRock) {
  PhysicsScene scene;
  scene.AddFloor(0.0f, 0.5f);
  BoxSpec spec = DynamicBox({0, 1, 0});
  spec.friction = 0.5f;
  const ObjectId box = scene.AddBox(spec);
  scene.Run(2);
  float fastestTurn = 0.0f;
  for (int step = 0; step < 60; ++step) {
    scene.Run(1);
    fastestTurn = std::max(fastestTurn, std::sqrt(gmath::LengthSquared(scene.BodyOf(box).mAngularVelocity)));
    const Contact* contact = scene.physics.mContactManager.ContactList();
    ASSERT_NE(contact, nullptr);
    ASSERT_EQ(contact->manifold.pointCount, 4u) << "step " << step;
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(contact->manifold.points[i].warmStarted, 1) << "step " << step;
  }
  EXPECT_LT(fastestTurn, 1e-3f);
}

TEST(PhysicsStep, StackOfFiveStandsForSixHundredSteps) {
  PhysicsScene scene;
  scene.AddFloor(0.0f, 0.5f);
  std::vector<ObjectId> boxes;
  for (int i = 0; i < 5; ++i) {
    BoxSpec spec = DynamicBox({0, 1.0f + 2.0f * float(i), 0});
    spec.friction = 0.5f;
    boxes.push_back(scene.AddBox(spec));
  }
  float worstDrift = 0.0f;
  for (int step = 0; step < 600; ++step) {
    scene.Run(1);
    for (int i = 0; i < 5; ++i) {
      const vec3 offset = scene.Position(boxes[size_t(i)]) - vec3(0, 1.0f + 2.0f * float(i), 0);
      worstDrift = std::max(worstDrift, PhysicsMath::Length(offset));
    }
  }
  EXPECT_LT(worstDrift, 0.06f);
  EXPECT_LT(scene.physics.MaxPenetration(), 0.02f);
  EXPECT_EQ(scene.physics.TouchingContactCount(), 5u);
}

// A wall of 29 rows of half-metre boxes, each row one box shorter than the one below and
// resting on two boxes of it. When every pass over a contact visited its points in the same
// order, the side visited first took the larger share of each pass's impulse; the torque that
// left had the same sign at every contact, the wall leaned out of its plane and after ten
// seconds its top had come down by 0.3.
TEST(PhysicsStep, TallWallStandsForSixHundredSteps) {
  constexpr int kRows = 29;
  constexpr float kSpacing = 1.125f;
  PhysicsScene scene(kRows * (kRows + 1) / 2 + 1);
  scene.AddFloor(0.0f, 0.5f, 50.0f);
  ObjectId top = 0;
  for (int row = 0; row < kRows; ++row) {
    const int count = kRows - row;
    for (int i = 0; i < count; ++i) {
      BoxSpec spec = DynamicBox({kSpacing * (float(i) - 0.5f * float(count - 1)), 0.5f + float(row), 0});
      spec.scale = vec3(0.5f, 0.5f, 0.5f);
      spec.friction = 0.5f;
      top = scene.AddBox(spec);
    }
  }
  const float startHeight = scene.Position(top).y;
  scene.Run(600, 1.0f / 60.0f);
  EXPECT_GT(scene.Position(top).y, startHeight - 0.2f);
  EXPECT_LT(std::fabs(scene.Position(top).z), 2.0f);
}

// A box on a slope slides when tan(angle) exceeds the combined friction sqrt(fA * fB).
TEST(PhysicsStep, FrictionDecidesWhetherABoxSlidesDownASlope) {
  struct Case {
    float slopeDegrees;
    float friction;
    bool slides;
  };
  const Case cases[] = {
      {20.0f, 0.0f, true},  {20.0f, 0.2f, true},  {20.0f, 0.6f, false},
      {35.0f, 0.5f, true},  {35.0f, 1.0f, false}, {10.0f, 0.3f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.slopeDegrees << " degrees, friction " << c.friction);
    PhysicsScene scene;
    BoxSpec slope;
    slope.scale = vec3(10, 1, 10);
    slope.type = BodyType::Static;
    slope.friction = c.friction;
    const ObjectId ramp = scene.AddBox(slope, "slope");
    scene.TransformOf(ramp).SetRotation(vec3(0, 0, c.slopeDegrees));

    // Resting on the ramp's top face, 1 + a hair above it along the face normal.
    const float angle = c.slopeDegrees * kDegrees;
    const vec3 normal(-std::sin(angle), std::cos(angle), 0.0f);
    BoxSpec box = DynamicBox(PhysicsMath::Scale(normal, 2.0f));
    box.friction = c.friction;
    const ObjectId block = scene.AddBox(box);
    scene.TransformOf(block).SetRotation(vec3(0, 0, c.slopeDegrees));
    const vec3 start = scene.Position(block);
    scene.Run(120);

    const float travelled = PhysicsMath::Length(scene.Position(block) - start);
    if (c.slides)
      EXPECT_GT(travelled, 0.5f);
    else
      EXPECT_LT(travelled, 0.05f);
  }
}

// Gravity is multiplied by the body's mass: v gains Mass * GravityScale * g * dt per step.
TEST(PhysicsStep, GravityGainPerStepScalesWithMassAndGravityScale) {
  struct Case {
    float mass;
    float gravityScale;
  };
  const Case cases[] = {{1, 1}, {8, 1}, {1, 0}, {2, 5}, {0.5f, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mass " << c.mass << ", gravity scale " << c.gravityScale);
    PhysicsScene scene;
    BoxSpec spec = DynamicBox({0, 50, 0});
    spec.mass = c.mass;
    spec.gravityScale = c.gravityScale;
    const ObjectId box = scene.AddBox(spec);
    scene.Run(1);
    const float damping = 1.0f / (1.0f + kDamping * kFrame);
    const float expected = -c.mass * c.gravityScale * 9.8f * kFrame * damping;
    EXPECT_NEAR(scene.BodyOf(box).mLinearVelocity.y, expected, 1e-5f);
    EXPECT_NEAR(scene.Position(box).y, 50.0f + expected * kFrame, 1e-5f);
  }
}

TEST(PhysicsStep, ForcesAreAppliedWithoutDtAndClearedAfterTheStep) {
  PhysicsScene scene;
  BoxSpec spec = DynamicBox({0, 0, 0});
  spec.gravityScale = 0.0f;
  spec.mass = 2.0f;
  const ObjectId box = scene.AddBox(spec);
  Body& body = scene.BodyOf(box);
  body.AddForce(vec3(4, 0, 0), vec3(), true);
  scene.Run(1);
  const float damping = 1.0f / (1.0f + kDamping * kFrame);
  EXPECT_NEAR(body.mLinearVelocity.x, 4.0f / 2.0f * damping, 1e-5f);
  EXPECT_EQ(body.GetForce().x, 0.0f);
}

TEST(PhysicsStep, KinematicBodyKeepsItsVelocityButIsPushedByContacts) {
  {
  PhysicsScene scene;
  BoxSpec kinematic = DynamicBox({0, 10, 0});
  kinematic.type = BodyType::Kinematic;
  const ObjectId mover = scene.AddBox(kinematic);
  scene.BodyOf(mover).SetVelocity(vec3(1, 0, 0));
  scene.Run(60);
  EXPECT_FLOAT_EQ(scene.BodyOf(mover).mLinearVelocity.x, 1.0f);  // no gravity, no damping
  EXPECT_NEAR(scene.Position(mover).x, 60 * kFrame, 1e-3f);
  EXPECT_NEAR(scene.Position(mover).y, 10.0f, 1e-6f);
  }  // one world at a time

  // A kinematic body resting on the floor's top is pushed by a dynamic box falling on it.
  PhysicsScene pushed;
  BoxSpec lower = DynamicBox({0, 1, 0});
  lower.type = BodyType::Kinematic;
  const ObjectId target = pushed.AddBox(lower);
  pushed.AddBox(DynamicBox({0, 3.5f, 0}));
  pushed.Run(60);
  EXPECT_LT(pushed.BodyOf(target).mLinearVelocity.y, -0.1f);
}

TEST(PhysicsStep, StaticFloorJoinsTwoIslandsAndNeverMoves) {
  PhysicsScene scene;
  const ObjectId floor = scene.AddFloor();
  const ObjectId left = scene.AddBox(DynamicBox({-5, 1.5f, 0}));
  const ObjectId right = scene.AddBox(DynamicBox({5, 1.5f, 0}));
  const vec3 floorBefore = scene.Position(floor);
  scene.Run(200);
  EXPECT_EQ(scene.Position(floor).x, floorBefore.x);
  EXPECT_EQ(scene.Position(floor).y, floorBefore.y);
  EXPECT_EQ(scene.Position(floor).z, floorBefore.z);
  EXPECT_NEAR(scene.Position(left).y, 1.0f, 0.01f);
  EXPECT_NEAR(scene.Position(right).y, 1.0f, 0.01f);
  EXPECT_EQ(scene.physics.TouchingContactCount(), 2u);
}

TEST(PhysicsStep, ZeroOrNegativeStepChangesNothing) {
  PhysicsScene scene;
  const ObjectId box = scene.AddBox(DynamicBox({0, 5, 0}));
  for (float dt : {0.0f, -0.01f, NAN}) {
    scene.physics.Step(dt);
    EXPECT_EQ(scene.Position(box).y, 5.0f);
    EXPECT_EQ(scene.BodyOf(box).mLinearVelocity.y, 0.0f);
  }
}

TEST(PhysicsStep, BodiesNeverSleepButCountTheirStillTime) {
  PhysicsScene scene;
  scene.AddFloor();
  const ObjectId box = scene.AddBox(DynamicBox({0, 1.0f, 0}));
  scene.Run(300);
  const Body& body = scene.BodyOf(box);
  EXPECT_TRUE(body.IsAwake());
  EXPECT_GT(body.mSleepTime, 1.0f);
}

TEST(PhysicsStep, InactiveBodyIsNeitherIntegratedNorWrittenBack) {
  PhysicsScene scene;
  const ObjectId box = scene.AddBox(DynamicBox({0, 5, 0}));
  scene.BodyOf(box).mActive = false;
  scene.Run(30);
  EXPECT_EQ(scene.Position(box).y, 5.0f);
  scene.BodyOf(box).mActive = true;
  scene.Object(box)->mActive = false;
  scene.Run(30);
  EXPECT_EQ(scene.Position(box).y, 5.0f);
}

// Everything the step writes, as raw bits, for a pile of tumbling boxes.
std::vector<uint32_t> RunPile() {
  PhysicsScene scene;
  scene.AddFloor(0.0f, 0.5f);
  std::vector<ObjectId> boxes;
  for (int i = 0; i < 12; ++i) {
    BoxSpec spec = DynamicBox({0.3f * float(i % 3), 2.0f + 2.1f * float(i), 0.2f * float(i % 2)});
    spec.friction = 0.5f;
    spec.mass = 1.0f + 0.25f * float(i % 4);
    boxes.push_back(scene.AddBox(spec));
    scene.TransformOf(boxes.back()).SetRotation(vec3(7.0f * float(i), 13.0f * float(i), 3.0f));
  }
  scene.Run(240);
  std::vector<uint32_t> bits;
  auto add = [&bits](float value) {
    uint32_t word;
    std::memcpy(&word, &value, sizeof word);
    bits.push_back(word);
  };
  for (ObjectId id : boxes) {
    const Transform& transform = scene.TransformOf(id);
    for (int i = 0; i < 3; ++i) add(transform.Translation[i]);
    for (float element : transform.Rotation.m) add(element);
    const Body& body = scene.BodyOf(id);
    for (int i = 0; i < 3; ++i) add(body.mLinearVelocity[i]);
    for (int i = 0; i < 3; ++i) add(body.mAngularVelocity[i]);
  }
  bits.push_back(scene.physics.ContactCount());
  return bits;
}

TEST(PhysicsStep, TwoRunsOfTheSameSceneAreBitIdentical) {
  const std::vector<uint32_t> first = RunPile();
  const std::vector<uint32_t> second = RunPile();
  ASSERT_EQ(first.size(), second.size());
  EXPECT_TRUE(first == second);
}

}  // namespace
