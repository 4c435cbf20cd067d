// The physics system's frame: what stops the step, debug drawing, test objects, level exit.
#include <gtest/gtest.h>

#include <string>

#include "graphics/DebugDraw.h"
#include "physics/PhysicsScene.h"

using namespace Framework;
using OrxTest::BoxSpec;
using OrxTest::kFrame;
using OrxTest::PhysicsScene;
using gmath::vec3;

namespace {

// Drives a scene's physics system through a frame or a lifecycle call, then reads the result back
// from transforms, contact counts, tree nodes and the number of debug lines. Each fixture test
// starts with one box at y = 5. The debug line list is global, so it is emptied before and after
// each test, and again within a test before a fresh count.
class PhysicsFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    gDebugDraw.Clear();
    BoxSpec spec;
    spec.position = vec3(0, 5, 0);
    box = scene.AddBox(spec);
  }
  void TearDown() override { gDebugDraw.Clear(); }
  PhysicsScene scene;
  ObjectId box = 0;
};

TEST_F(PhysicsFrame, SwitchedOffOrDuringAVideoNoStepRunsButShapesStillDraw) {
  struct Case {
    const char* what;
    bool active;
    bool video;
    bool moves;
  };
  const Case cases[] = {{"running", true, false, true}, {"switched off", false, false, false},
                        {"video playing", true, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this reset, the fall from the running case would leave y below 5 and fail the two
    // cases that expect no movement.
    scene.TransformOf(box).Translation = vec3(0, 5, 0);
    scene.physics.mPhysicsActive = c.active;
    scene.physics.mVideoActive = [&c] { return c.video; };
    gDebugDraw.Clear();
    scene.physics.Update(kFrame);
    EXPECT_EQ(scene.Position(box).y < 5.0f, c.moves);
    EXPECT_EQ(gDebugDraw.LineCount(), 12u);  // the box's edges
  }
}

TEST_F(PhysicsFrame, TreeDrawingDrawsOneLevelOrAll) {
  BoxSpec other;
  other.position = vec3(10, 5, 0);
  scene.AddBox(other);
  // With shapes off, the counted lines come from the tree alone.
  scene.physics.mDrawShapes = false;
  scene.physics.mDrawTree = true;
  scene.physics.mPhysicsActive = false;
  scene.physics.mTreeDrawDepth = 0;
  scene.physics.Update(kFrame);
  const size_t rootOnly = gDebugDraw.LineCount();
  EXPECT_EQ(rootOnly, 12u);
  // Lines add up across updates: without this clear the second count would be 12 + 36 = 48, not
  // 36.
  gDebugDraw.Clear();
  scene.physics.mTreeDrawDepth = -1;
  scene.physics.Update(kFrame);
  EXPECT_EQ(gDebugDraw.LineCount(), 3 * rootOnly);  // the root and its two leaves
}

TEST_F(PhysicsFrame, LevelExitDropsEveryProxyAndContact) {
  scene.AddFloor(4.5f);
  scene.Run(3);
  // Stops here if no contact formed, since the zero expected after LevelExit would then prove
  // nothing.
  ASSERT_GT(scene.physics.ContactCount(), 0u);
  scene.physics.LevelExit();
  EXPECT_EQ(scene.physics.ContactCount(), 0u);
  EXPECT_EQ(scene.physics.mContactManager.mBroadPhase.Tree().NodeCount(), 0);
  EXPECT_EQ(scene.BodyOf(box).mContactList, nullptr);
  EXPECT_EQ(scene.BoxOf(box).mProxyId, -1);
}

TEST_F(PhysicsFrame, ShutdownDetachesEveryShape) {
  scene.physics.Shutdown();
  EXPECT_EQ(scene.BodyOf(box).GetShape(), nullptr);
  EXPECT_EQ(scene.physics.mContactManager.mBroadPhase.Tree().NodeCount(), 0);
}

TEST_F(PhysicsFrame, TestBoxesFallAsTheHotkeySetsThemUp) {
  scene.physics.SpawnTestBoxes();
  const std::vector<Body*>& bodies = scene.physics.CollectBodies();
  // The fixture's own box plus ten spawned ones.
  ASSERT_EQ(bodies.size(), 11u);
  const Body& tenth = *bodies.back();
  EXPECT_TRUE(tenth.IsDynamic());
  EXPECT_EQ(tenth.GetMass(), 8.0f);
  EXPECT_EQ(tenth.GravityScale, 5.0f);
  EXPECT_FLOAT_EQ(tenth.mInvMass, 1.0f / 8.0f);
  EXPECT_EQ(tenth.GetVelocity().z, -5.0f);
  // The last box has index 9 counting from zero, so 1.1 * 9 = 9.9.
  EXPECT_FLOAT_EQ(scene.TransformOf(tenth.mOwner).Translation.y, 1.1f * 9.0f);
  ASSERT_NE(tenth.GetShape(), nullptr);
  EXPECT_EQ(tenth.GetShape()->Friction, 0.5f);
  scene.Run(30);
  EXPECT_LT(scene.TransformOf(tenth.mOwner).Translation.y, 1.1f * 9.0f);
}

TEST(PhysicsSystemNames, NameAndBodyTypeItems) {
  PhysicsSystem physics;
  EXPECT_EQ(physics.GetName(), "Physics System");
  physics.LateInitialize();
  physics.LateInitialize();
  // The explicit length keeps the embedded nulls, where a plain C string would end after "Static":
  // 7 + 10 + 8 = 25. Calling LateInitialize twice must not append the items again.
  EXPECT_EQ(BodyTypeComboItems, std::string("Static\0Kinematic\0Dynamic\0", 25));
}

}  // namespace
