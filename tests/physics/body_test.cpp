// The Body component: types and mass, fixed rotation, the guarded operations, files and clones.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "objects/Serializer.h"
#include "physics/PhysicsConstants.h"
#include "physics/PhysicsMath.h"
#include "physics/PhysicsScene.h"
#include "support/CapturedLog.h"

using namespace Framework;
using OrxTest::BoxSpec;
using OrxTest::kFrame;
using OrxTest::PhysicsScene;
using gmath::vec3;

namespace {

// GetBodyType and SetBodyType exchange plain ints, while BodyType needs an explicit cast, so the
// casts are made once here for use in case tables and expectations.
constexpr int kStatic = int(BodyType::Static);
constexpr int kKinematic = int(BodyType::Kinematic);
constexpr int kDynamic = int(BodyType::Dynamic);

// A box at height 20 with gravity switched off, so that whatever moves it comes from the test
// itself. Two boxes built from it share the same place; a test that steps both must move one away
// first.
BoxSpec Floating(BodyType type = BodyType::Dynamic) {
  BoxSpec spec;
  spec.position = vec3(0, 20, 0);
  spec.gravityScale = 0.0f;
  spec.type = type;
  return spec;
}

// The matrix counterpart of OrxTest::IsFinite. A single NaN or infinite element makes it false.
bool AllFinite(const gmath::mat3& m) {
  for (float element : m.m)
    if (!std::isfinite(element)) return false;
  return true;
}

// Type changes in order from a dynamic body of mass 5: the mass each leaves, and the inverse mass.
TEST(BodyType, TypeChangesKeepOrRestoreTheMass) {
  struct Case {
    const char* path;
    std::vector<int> types;
    float mass;
    float inverseMass;
  };
  // Turning static sets the mass to 1 and the inverse mass to 0, while the original 5 stays in
  // mSavedMass. Going back to dynamic restores it, hence the inverse 1 / 5 = 0.2. Going from
  // static to kinematic does not restore it, so that path ends with mass 1 and inverse 1. Turning
  // kinematic directly leaves the 5 alone.
  const Case cases[] = {
      {"dynamic to static", {kStatic}, 1.0f, 0.0f},
      {"static and back", {kStatic, kDynamic}, 5.0f, 0.2f},
      {"static then kinematic", {kStatic, kKinematic}, 1.0f, 1.0f},
      {"kinematic", {kKinematic}, 5.0f, 0.2f},
      {"the same type", {kDynamic}, 5.0f, 0.2f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // The scene lives for one pass of the loop: each case starts from an untouched dynamic body,
    // and the old scene is gone before the next one is built.
    PhysicsScene scene;
    BoxSpec spec = Floating();
    spec.mass = 5.0f;
    Body& body = scene.BodyOf(scene.AddBox(spec));
    for (int type : c.types) body.SetBodyType(type);
    EXPECT_EQ(body.GetBodyType(), c.types.back());
    EXPECT_FLOAT_EQ(body.GetMass(), c.mass);
    EXPECT_FLOAT_EQ(body.mInvMass, c.inverseMass);
  }
}

TEST(BodyType, StaticBodyIgnoresVelocityAndKinematicKeepsIt) {
  PhysicsScene scene;
  Body& still = scene.BodyOf(scene.AddBox(Floating(BodyType::Static)));
  still.SetVelocity(vec3(3, 0, 0));
  EXPECT_EQ(still.GetVelocity().x, 0.0f);

  BoxSpec apart = Floating(BodyType::Kinematic);
  // Forty units below the static box, so the two cannot meet and the ten steps show nothing but
  // whether the velocity is kept.
  apart.position = vec3(0, -20, 0);
  Body& mover = scene.BodyOf(scene.AddBox(apart));
  mover.SetVelocity(vec3(3, 0, 0));
  scene.Run(10);
  EXPECT_FLOAT_EQ(mover.GetVelocity().x, 3.0f);
}

// A BodyType element without a Value gives -1, which matches none of the three types. The body
// still accepts a velocity, unlike a static one, and gravity does not act on it, unlike a dynamic
// one.
TEST(BodyType, MissingTypeValueReadsAsMinusOneAndMovesLikeKinematic) {
  PhysicsScene scene;
  Serializer reader;
  ASSERT_TRUE(reader.LoadText("<Body><BodyType/><Mass Value=\"2\"/><GravityScale Value=\"1\"/>"
                              "<FixedRotationX Value=\"false\"/><FixedRotationY Value=\"false\"/>"
                              "<FixedRotationZ Value=\"false\"/></Body>"));
  reader.EnterFirstChild();
  const ObjectId id = scene.AddBox(Floating());
  Body& body = scene.BodyOf(id);
  // Loading replaces the gravity scale 0 of Floating with 1 from the text. The steady velocity
  // below therefore comes from the type being -1 and not from a gravity scale of zero.
  body.Deserialize(reader);
  EXPECT_EQ(body.GetBodyType(), -1);
  body.SetVelocity(vec3(0, 1, 0));
  const float start = scene.Position(id).y;
  scene.Run(30);
  EXPECT_FLOAT_EQ(body.GetVelocity().y, 1.0f);  // no gravity, no damping
  // Thirty steps of 0.016667 at speed 1 cover 0.5 units. The tolerance takes up the rounding that
  // gathers over thirty additions.
  EXPECT_NEAR(scene.Position(id).y - start, 30 * kFrame, 1e-3f);
}

// With physics off, both calls are dropped without effect, even on a dynamic body. With physics
// on, a kinematic body still refuses torque, so both conditions have to hold.
TEST(BodyForces, GuardedOperationsNeedPhysicsOnAndADynamicBody) {
  PhysicsScene scene;
  Body& body = scene.BodyOf(scene.AddBox(Floating()));
  scene.physics.mPhysicsActive = false;
  body.AddForce(vec3(1, 0, 0), vec3(), true);
  body.ApplyImpulseAtPoint(vec3(1, 0, 0), body.GetPosition(), true);
  EXPECT_EQ(body.GetForce().x, 0.0f);
  EXPECT_EQ(body.GetVelocity().x, 0.0f);

  scene.physics.mPhysicsActive = true;
  body.AddForce(vec3(1, 0, 0), vec3(), true);
  // The impulse changes the velocity at once, 2 / mass 1 = 2, whereas the force of 1 just waits in
  // the accumulator for a step. No step is run here, so both can be read exactly.
  body.ApplyImpulseAtPoint(vec3(2, 0, 0), body.GetPosition(), true);
  EXPECT_EQ(body.GetForce().x, 1.0f);
  EXPECT_EQ(body.GetVelocity().x, 2.0f);

  Body& kinematic = scene.BodyOf(scene.AddBox(Floating(BodyType::Kinematic)));
  kinematic.AddTorque(vec3(0, 1, 0), true);
  EXPECT_EQ(kinematic.mTorque.y, 0.0f);
}

// The upward part is 9.8 * 2 = 19.6. The mass of 3 does not enter, otherwise it would be 58.8. The
// caller's own force passes through unchanged on x.
TEST(BodyForces, ForceAgainstGravityAddsTheGravityOfTheScaleWithoutMass) {
  PhysicsScene scene;
  BoxSpec spec = Floating();
  spec.gravityScale = 2.0f;
  spec.mass = 3.0f;
  Body& body = scene.BodyOf(scene.AddBox(spec));
  body.AddForceAgainstGravity(vec3(1, 0, 0));
  EXPECT_FLOAT_EQ(body.GetForce().x, 1.0f);
  EXPECT_FLOAT_EQ(body.GetForce().y, 9.8f * 2.0f);
}

TEST(BodyForces, BrakingTorqueWithoutAPositiveTimeIsIgnored) {
  PhysicsScene scene;
  Body& body = scene.BodyOf(scene.AddBox(Floating()));
  body.SetAngularVelocity(vec3(0, 2, 0));
  // Zero would divide by zero and a negative time would speed the spin up. NAN fails every
  // comparison, so a guard that merely rejects time <= 0 would let it through.
  for (float time : {0.0f, -1.0f, NAN}) body.AddBrakingTorque(time);
  EXPECT_TRUE(OrxTest::IsFinite(body.mTorque));
  EXPECT_EQ(body.mTorque.y, 0.0f);
  body.AddBrakingTorque(0.5f);
  // The torque is minus the angular velocity over the time, -2 / 0.5 = -4. The box's inertia plays
  // no part in it.
  EXPECT_FLOAT_EQ(body.mTorque.y, -4.0f);
}

// A torque about each axis, with rotation fixed about Y: only the Y torque turns the box.
TEST(BodyRotation, FixedRotationYLeavesOnlyRotationAboutY) {
  const vec3 axes[] = {vec3(1, 0, 0), vec3(0, 1, 0), vec3(0, 0, 1)};
  for (int axis = 0; axis < 3; ++axis) {
    SCOPED_TRACE(axis);
    // A new scene for each axis keeps spin from one torque out of the next measurement.
    PhysicsScene scene;
    Body& body = scene.BodyOf(scene.AddBox(Floating()));
    body.SetFixedRotationY(true);
    body.AddTorque(axes[axis], true);
    scene.Run(1);
    // The length covers all three components, so a torque about a fixed axis must not leak spin
    // into another axis either. The fixed cases are compared with exact zero, not with a
    // tolerance.
    const float spin = PhysicsMath::Length(body.mAngularVelocity);
    if (axis == 1)
      EXPECT_GT(spin, 0.0f);
    else
      EXPECT_EQ(spin, 0.0f);
  }
}

// LockRotation has to stop all three axes at once, which is why the torque has a part on each.
// Clearing the three flags must also bring back a usable inverse inertia, or the second torque
// would turn nothing.
TEST(BodyRotation, LockThenUnlockRestoresRotation) {
  PhysicsScene scene;
  Body& body = scene.BodyOf(scene.AddBox(Floating()));
  body.LockRotation();
  body.AddTorque(vec3(1, 1, 1), true);
  scene.Run(1);
  EXPECT_EQ(PhysicsMath::Length(body.mAngularVelocity), 0.0f);
  body.SetFixedRotation(false, false, false);
  body.AddTorque(vec3(1, 1, 1), true);
  scene.Run(1);
  EXPECT_GT(PhysicsMath::Length(body.mAngularVelocity), 0.0f);
  EXPECT_FALSE(body.FixedRotationX || body.FixedRotationY || body.FixedRotationZ);
}

TEST(BodyMass, MassDataIsFiniteForZeroScalesZeroMassAndNoShape) {
  struct Case {
    const char* what;
    vec3 scale;
    float mass;
  };
  // Zero scale gives a box with no inertia about any axis, and zero mass has no finite reciprocal,
  // so both would divide by zero if inverted directly. The flat box loses one extent and keeps
  // inertia from the other two.
  const Case cases[] = {{"zero scale", vec3(0, 0, 0), 1.0f},
                        {"flat box", vec3(1, 0, 1), 1.0f},
                        {"zero mass", vec3(1, 1, 1), 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PhysicsScene scene;
    BoxSpec spec = Floating();
    spec.scale = c.scale;
    spec.mass = c.mass;
    const ObjectId id = scene.AddBox(spec);
    Body& body = scene.BodyOf(id);
    // The torque makes the steps use the inverse inertia, so a bad value would spread to the
    // rotation and be caught there as well as in the matrices.
    body.AddTorque(vec3(1, 2, 3), true);
    scene.Run(5);
    EXPECT_TRUE(AllFinite(body.mLocalInvInertia));
    EXPECT_TRUE(AllFinite(body.mWorldInvInertia));
    EXPECT_TRUE(std::isfinite(body.mInvMass));
    EXPECT_TRUE(OrxTest::IsFinite(scene.Position(id)));
    EXPECT_TRUE(AllFinite(scene.TransformOf(id).Rotation));
  }

  // A Body with no Polyhedron or Capsule beside it. Setting the type must cope with the null
  // shape, and the box corner reads as zero on x instead of going through the shape.
  PhysicsScene scene;
  const ObjectId id = scene.factory.CreateObject();
  Body* bare = static_cast<Body*>(scene.factory.AddComponent(id, "Body"));
  bare->SetBodyType(kDynamic);
  EXPECT_EQ(bare->GetShape(), nullptr);
  EXPECT_TRUE(AllFinite(bare->mLocalInvInertia));
  EXPECT_EQ(bare->GetBoxMax().x, 0.0f);
}

// For a solid box the inertia about an axis is mass / 12 times the sum of the squares of the other
// two full extents. Mass 12 cancels the divisor, leaving 16 + 36 about x, 4 + 36 about y and 4 +
// 16 about z.
TEST(BodyMass, BoxInertiaAndCentreOfMass) {
  PhysicsScene scene;
  BoxSpec spec = Floating();
  spec.scale = vec3(1, 2, 3);  // full extents 2, 4, 6
  spec.mass = 12.0f;
  Body& body = scene.BodyOf(scene.AddBox(spec));
  EXPECT_NEAR(body.mLocalInvInertia.at(0, 0), 1.0f / (16 + 36), 1e-6f);
  EXPECT_NEAR(body.mLocalInvInertia.at(1, 1), 1.0f / (4 + 36), 1e-6f);
  EXPECT_NEAR(body.mLocalInvInertia.at(2, 2), 1.0f / (4 + 16), 1e-6f);
  EXPECT_EQ(body.mLocalCentre.x, 0.0f);
}

// A corner is position plus offset, plus or minus the Transform's scale times the box's own scale.
// On x that is 1 ± 2 * 1, from -1 to 3; on y it is 2 + 1 ± 1 * 3, from 0 to 6. The bottom point
// shares the lower y.
TEST(BodyShape, BoxCornersFollowPositionOffsetAndScales) {
  PhysicsScene scene;
  BoxSpec spec = Floating();
  spec.position = vec3(1, 2, 3);
  spec.scale = vec3(2, 1, 1);
  const ObjectId id = scene.AddBox(spec);
  scene.BoxOf(id).SetOffset(vec3(0, 1, 0));
  scene.BoxOf(id).SetScale(vec3(1, 3, 1));
  Body& body = scene.BodyOf(id);
  const vec3 min = body.GetBoxMin(), max = body.GetBoxMax();
  EXPECT_FLOAT_EQ(min.x, 1 + 0 - 2);
  EXPECT_FLOAT_EQ(min.y, 2 + 1 - 3);
  EXPECT_FLOAT_EQ(max.x, 1 + 0 + 2);
  EXPECT_FLOAT_EQ(max.y, 2 + 1 + 3);
  EXPECT_FLOAT_EQ(body.GetBottomPoint().y, 3 - 3);
}

TEST(BodyFile, SavesAndLoadsItsSixSettingsBitExactly) {
  PhysicsScene scene;
  BoxSpec spec = Floating(BodyType::Kinematic);
  // Neither this sum nor one third has a short decimal form, so the exact comparisons below fail
  // if the text is written with too few digits.
  spec.mass = 0.1f + 0.2f;
  spec.gravityScale = 1.0f / 3.0f;
  Body& source = scene.BodyOf(scene.AddBox(spec));
  source.SetFixedRotationY(true);

  Serializer writer;
  writer.BeginRoot("Body");
  source.Serialize(writer);
  Serializer reader;
  ASSERT_TRUE(reader.LoadText(writer.SaveText()));
  reader.EnterFirstChild();
  // The receiving body starts dynamic with mass 1 and gravity scale 0, so the matching type, mass
  // and gravity scale must have come from the text.
  Body& loaded = scene.BodyOf(scene.AddBox(Floating()));
  loaded.Deserialize(reader);
  EXPECT_FALSE(reader.Failed());
  EXPECT_EQ(loaded.GetBodyType(), kKinematic);
  EXPECT_EQ(loaded.GetMass(), source.GetMass());
  // The saved mass has to follow the loaded one, because a later change to static and back
  // restores the mass from it.
  EXPECT_EQ(loaded.mSavedMass, source.GetMass());
  EXPECT_EQ(loaded.GravityScale, source.GravityScale);
  EXPECT_FALSE(loaded.FixedRotationX);
  EXPECT_TRUE(loaded.FixedRotationY);
  EXPECT_FALSE(loaded.FixedRotationZ);
}

TEST(BodyFile, NonFiniteMassInAFileIsRefusedWithOneLine) {
  OrxTest::CapturedLog log;
  PhysicsScene scene;
  Serializer reader;
  ASSERT_TRUE(reader.LoadText("<Body><BodyType Value=\"2\"/><Mass Value=\"nan\"/><GravityScale Value=\"inf\"/>"
                              "<FixedRotationX Value=\"false\"/><FixedRotationY Value=\"false\"/>"
                              "<FixedRotationZ Value=\"false\"/></Body>"));
  reader.EnterFirstChild();
  Body& body = scene.BodyOf(scene.AddBox(Floating()));
  body.Deserialize(reader);
  EXPECT_TRUE(std::isfinite(body.GetMass()));
  EXPECT_TRUE(std::isfinite(body.GravityScale));
  // Two fields are bad, the mass and the gravity scale, and each refusal writes one line.
  EXPECT_EQ(log.CountLinesWith("is not a finite number"), 2);
}

TEST(BodyClone, CloneKeepsStateButNotFixedRotationContactsOrEvents) {
  PhysicsScene scene;
  scene.AddFloor();
  BoxSpec spec;
  // The box has half height 1 and the floor's top is at 0, so it starts in contact and has events
  // after a few steps.
  spec.position = vec3(0, 1, 0);
  spec.mass = 4.0f;
  const ObjectId original = scene.AddBox(spec);
  scene.BodyOf(original).SetFixedRotationX(true);
  scene.Run(3);
  // Without events on the original, the empty list on the copy would prove nothing.
  ASSERT_GT(scene.BodyOf(original).Events(ContactEvent::CollisionStay).Count(), 0u);

  const ObjectId copy = scene.factory.mObjects.Clone(original);
  Body& cloned = scene.BodyOf(copy);
  EXPECT_EQ(cloned.GetMass(), 4.0f);
  EXPECT_EQ(cloned.GetBodyType(), kDynamic);
  EXPECT_FALSE(cloned.FixedRotationX);
  EXPECT_EQ(cloned.Events(ContactEvent::CollisionStay).Count(), 0u);
  ASSERT_NE(cloned.GetShape(), nullptr);
  EXPECT_NE(cloned.GetShape(), scene.BodyOf(original).GetShape());
  // The copy needs a shape and a proxy of its own; with a shared proxy the broad phase could not
  // pair the two bodies or remove one without the other.
  EXPECT_NE(cloned.GetShape()->mProxyId, scene.BodyOf(original).GetShape()->mProxyId);
  scene.Run(1);
  EXPECT_EQ(scene.physics.ContactCount(), 3u);  // floor-original, floor-copy, original-copy
}

TEST(BodyTransform, NonFiniteMotionNeverReachesTheTransform) {
  OrxTest::CapturedLog log;
  PhysicsScene scene;
  const ObjectId id = scene.AddBox(Floating());
  Body& body = scene.BodyOf(id);
  body.SetVelocity(vec3(NAN, 0, 0));  // refused
  EXPECT_EQ(log.CountLinesWith("not finite was refused"), 1);
  // Writing the field directly bypasses the check in SetVelocity, so the step itself has to catch
  // the value before it reaches the Transform. Two steps run but one line is expected, so the
  // report is not repeated.
  body.mAngularVelocity = vec3(INFINITY, 0, 0);  // got in some other way
  scene.Run(2);
  EXPECT_TRUE(OrxTest::IsFinite(scene.Position(id)));
  EXPECT_TRUE(AllFinite(scene.TransformOf(id).Rotation));
  EXPECT_EQ(log.CountLinesWith("became non-finite"), 1);
}

TEST(BodyTransform, RotatingTheTransformTurnsTheBody) {
  PhysicsScene scene;
  const ObjectId id = scene.AddBox(Floating());
  scene.TransformOf(id).SetRotation(vec3(0, 90, 0));
  // The orientation is read without a step in between, so SetRotation has to reach the body at
  // once. A quarter turn about y has sin 45° in y and cos 45° in w, both the root of 0.5; fabs is
  // used because q and -q are the same rotation.
  const gmath::quat q = scene.BodyOf(id).mOrientation;
  EXPECT_NEAR(std::fabs(q.y), std::sqrt(0.5f), 1e-5f);
  EXPECT_NEAR(std::fabs(q.w), std::sqrt(0.5f), 1e-5f);
}

}  // namespace
