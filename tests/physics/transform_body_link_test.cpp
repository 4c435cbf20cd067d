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

namespace {

struct WorldPlace {
  vec3 position;
  gmath::mat3 rotation;
};

// A box dropped onto a floor from the given world height, for 90 frames; parented under a
// moved and turned object when withParent.
WorldPlace DropBox(bool withParent) {
  PhysicsScene scene;
  scene.AddFloor();
  BoxSpec spec;
  spec.position = vec3(0.5f, 3.0f, -0.25f);
  const ObjectId box = scene.AddBox(spec);
  if (withParent) {
    const ObjectId parent = scene.factory.mObjects.CreateEmpty("parent");
    Transform& frame = scene.TransformOf(parent);
    frame.Translation = vec3(3.0f, 1.0f, 0.0f);
    frame.Rotation = gmath::RotationFromAxisAngle(vec3(0, 1, 0), 1.5707964f);
    EXPECT_TRUE(scene.Object(box)->SetParent(parent));
    scene.Run(90);
    EXPECT_FLOAT_EQ(frame.Translation.x, 3.0f);  // the parent is not moved by its child
    EXPECT_GT(gmath::LengthSquared(scene.Position(box) - scene.TransformOf(box).GetWorldPosition()), 1.0f);
  } else {
    scene.Run(90);
  }
  EXPECT_EQ(scene.physics.ContactCount(), 1u);
  return WorldPlace{scene.TransformOf(box).GetWorldPosition(), scene.TransformOf(box).GetWorldRotation()};
}

}  // namespace

TEST(TransformMovesItsBody, ABodyUnderAParentFallsInTheWorldFrameLikeARootBody) {
  const WorldPlace root = DropBox(false);
  const WorldPlace child = DropBox(true);
  EXPECT_NEAR(root.position.y, 1.0f, 0.05f);  // landed on the floor
  EXPECT_NEAR(child.position.x, root.position.x, 1e-3f);
  EXPECT_NEAR(child.position.y, root.position.y, 1e-3f);
  EXPECT_NEAR(child.position.z, root.position.z, 1e-3f);
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(child.rotation.m[i], root.rotation.m[i], 1e-3f) << "element " << i;
}
