// A Transform moved from outside the physics step (the inspector, a script, undo) takes its body along.
#include <gtest/gtest.h>

#include "physics/PhysicsScene.h"

using namespace Framework;
using OrxTest::BoxSpec;
using OrxTest::PhysicsScene;
using gmath::vec3;

TEST(TransformMovesItsBody, TeleportingARestingBoxDropsItsContactWithAnExitAndMovesTheBody) {
  PhysicsScene scene;
  const ObjectId floor = scene.AddFloor();
  BoxSpec spec;
  spec.position = vec3(0, 1.0f, 0);
  const ObjectId box = scene.AddBox(spec);
  scene.Run(30);
  ASSERT_EQ(scene.physics.ContactCount(), 1u);

  const vec3 replaced = scene.TransformOf(box).SetTranslation(vec3(0, 8, 0));
  EXPECT_NEAR(replaced.y, 1.0f, 0.05f);
  EXPECT_EQ(scene.physics.ContactCount(), 0u);
  EXPECT_FLOAT_EQ(scene.BodyOf(box).GetPosition().y, 8.0f);

  scene.Run(1);
  EXPECT_EQ(scene.Events(box, ContactEvent::CollisionExit).Count(), 1u);
  EXPECT_EQ(scene.Events(floor, ContactEvent::CollisionExit).Count(), 1u);
  // Falling from its new height, not snapping back to the old contact.
  EXPECT_GT(scene.Position(box).y, 7.5f);
}
