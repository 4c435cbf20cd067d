// Contacts and the six event lists, on real objects stepped by the physics system.
#include <gtest/gtest.h>

#include <vector>

#include "physics/Capsule.h"
#include "physics/PhysicsConstants.h"
#include "physics/PhysicsScene.h"

using namespace Framework;
using OrxTest::BoxSpec;
using OrxTest::PhysicsScene;
using gmath::vec3;

namespace {

using Event = ContactEvent;

// Sizes of a body's three collision lists after the latest step, in the order that lets an
// expectation such as {1, 1, 0} be read as enter, stay, exit.
struct Counts {
  uint32_t enter, stay, exit;
};

class ContactEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    floor = scene.AddFloor();
    BoxSpec spec;
    spec.position = vec3(0, 1.2f, 0);  // falls 0.2 onto the floor
    box = scene.AddBox(spec);
  }
  Counts CollisionCounts(ObjectId id) {
    return {scene.Events(id, Event::CollisionEnter).Count(), scene.Events(id, Event::CollisionStay).Count(),
            scene.Events(id, Event::CollisionExit).Count()};
  }
  // Steps until the box first touches the floor; false when it never does.
  bool StepUntilTouching(int limit = 120) {
    // Steps are taken one at a time because an enter is listed for a single step; running several
    // at once could pass over it. On success the lists still hold the step of first touch, which
    // the callers then inspect.
    for (int i = 0; i < limit; ++i) {
      scene.Run(1);
      if (CollisionCounts(box).enter > 0) return true;
    }
    return false;
  }
  void ExpectCounts(ObjectId id, Counts expected) {
    const Counts actual = CollisionCounts(id);
    EXPECT_EQ(actual.enter, expected.enter);
    EXPECT_EQ(actual.stay, expected.stay);
    EXPECT_EQ(actual.exit, expected.exit);
  }

  PhysicsScene scene;
  ObjectId floor = 0;
  ObjectId box = 0;
};

TEST_F(ContactEvents, FirstTouchGivesEnterAndStayToBothThenOnlyStay) {
  ASSERT_TRUE(StepUntilTouching());
  ExpectCounts(box, {1, 1, 0});
  ExpectCounts(floor, {1, 1, 0});
  EXPECT_EQ(scene.Events(box, Event::CollisionEnter)[0], floor);
  EXPECT_EQ(scene.Events(floor, Event::CollisionEnter)[0], box);
  EXPECT_EQ(scene.Events(box, Event::CollisionStay)[0], floor);

  // After the first step of touch, enter is gone and one stay remains. The count is 1 and not 10,
  // so the lists hold one step's events and do not pile up.
  scene.Run(10);
  ExpectCounts(box, {0, 1, 0});
  ExpectCounts(floor, {0, 1, 0});
  EXPECT_EQ(scene.physics.ContactCount(), 1u);
}

// A touching pair keeps touching across a gap up to the keep distance. Lifted further but with
// the fat boxes still overlapping, the contact stays and the touch ends with one exit; far
// away the contact is destroyed and the exit still comes.
TEST(ContactExit, LiftingTheBoxGivesExitWhetherTheContactStaysOrGoes) {
  struct Case {
    const char* what;
    float lift;
    bool touchEnds;
    uint32_t contactsAfter;
  };
  // Scale 1 makes both boxes 2 high, and fattening adds about 0.02 to each side. A lift of 0.02
  // therefore leaves the fat boxes overlapping although the touch is over, while 50.01 separates
  // them entirely.
  const Case cases[] = {{"within the keep distance", 0.5f * Framework::kContactKeepDistance, false, 1u},
                        {"a little", 0.02f, true, 1u},
                        {"far away", 50.01f, true, 0u}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PhysicsScene local;
    const ObjectId ground = local.AddFloor();
    BoxSpec spec;
    spec.position = vec3(0, 1.0f, 0);
    spec.gravityScale = 0.0f;
    const ObjectId block = local.AddBox(spec);
    // With gravity off the box stays where it was put, and two steps bring the pair to a steady
    // touch with the first enter already past.
    local.Run(2);
    ASSERT_EQ(local.Events(block, Event::CollisionStay).Count(), 1u);

    // The height is written straight into the Transform, and the next step has to pick it up
    // without any call on the body.
    local.TransformOf(block).Translation.y += c.lift;
    local.Run(1);
    const uint32_t exits = c.touchEnds ? 1u : 0u;
    EXPECT_EQ(local.Events(block, Event::CollisionExit).Count(), exits);
    EXPECT_EQ(local.Events(ground, Event::CollisionExit).Count(), exits);
    EXPECT_EQ(local.Events(block, Event::CollisionStay).Count(), 1u - exits);
    local.Run(1);
    // The contact count is read after the second step, by which time a contact without overlapping
    // fat boxes must be gone. The exit list must be empty again by then too.
    EXPECT_EQ(local.physics.ContactCount(), c.contactsAfter);
    EXPECT_EQ(local.Events(block, Event::CollisionExit).Count(), 0u);  // only once
  }
}

// The zone spans y from -3 to 3 and the block starts with its bottom at 4, so it has to fall one
// unit before the overlap begins. A pair with a ghost reports through the trigger lists and leaves
// the collision lists empty.
TEST(ContactTrigger, GhostOverlapGivesTriggerEventsAndNoImpulse) {
  PhysicsScene local;
  BoxSpec trigger;
  trigger.type = BodyType::Static;
  trigger.ghost = true;
  trigger.scale = vec3(3, 3, 3);
  const ObjectId zone = local.AddBox(trigger, "zone");
  BoxSpec falling;
  falling.position = vec3(0, 5, 0);
  const ObjectId block = local.AddBox(falling);

  bool entered = false;
  // The loop ends on the very step of the enter, so the checks below still find it in the list.
  for (int i = 0; i < 120 && !entered; ++i) {
    local.Run(1);
    entered = local.Events(block, Event::TriggerEnter).Count() == 1;
  }
  ASSERT_TRUE(entered);
  EXPECT_EQ(local.Events(block, Event::TriggerStay).Count(), 1u);
  EXPECT_EQ(local.Events(zone, Event::TriggerEnter)[0], block);
  EXPECT_EQ(local.Events(block, Event::CollisionEnter).Count(), 0u);
  // The overlap with a ghost does not count as penetration.
  EXPECT_EQ(local.physics.MaxPenetration(), 0.0f);
  // It falls straight through: nothing pushes it.
  local.Run(120);
  // The zone's bottom is at -3 and the block's half height is 1, so below -5 they can no longer
  // overlap and the stay must have ended.
  EXPECT_LT(local.Position(block).y, -5.0f);
  EXPECT_EQ(local.Events(block, Event::TriggerStay).Count(), 0u);
}

// Switching the owner off removes the touch without an exit on either body. Code that pairs enter
// with exit must therefore handle deactivation itself, since the next touch reports a fresh enter.
TEST_F(ContactEvents, DeactivatingTheOwnerEndsTheTouchSilently) {
  ASSERT_TRUE(StepUntilTouching());
  scene.Object(box)->mActive = false;
  scene.Run(1);
  ExpectCounts(box, {0, 0, 0});
  ExpectCounts(floor, {0, 0, 0});
  EXPECT_EQ(scene.physics.TouchingContactCount(), 0u);

  scene.Object(box)->mActive = true;
  scene.Run(1);
  ExpectCounts(box, {1, 1, 0});  // touching again is a new touch
}

TEST_F(ContactEvents, TypeChangeQueuesTheExitAndTheTouchIsFoundAgain) {
  ASSERT_TRUE(StepUntilTouching());
  scene.Run(5);
  scene.BodyOf(box).SetBodyType(int(BodyType::Kinematic));
  // The contact goes at once inside SetBodyType, before any step, but its exit is held back until
  // the next step fills the lists.
  EXPECT_EQ(scene.physics.ContactCount(), 0u);
  scene.Run(1);
  // The removal's exit and the new contact's enter arrive in the same step, paired.
  ExpectCounts(box, {1, 1, 1});
  ExpectCounts(floor, {1, 1, 1});
  // A kinematic box on a static floor still gets a contact, unlike two static bodies.
  EXPECT_EQ(scene.physics.ContactCount(), 1u);
}

TEST_F(ContactEvents, RescalingTheBoxKeepsEnterAndExitPaired) {
  ASSERT_TRUE(StepUntilTouching());
  // Halving the half height from 1 to 0.5 lifts the box's bottom half a unit off the floor. That
  // ends the touch on the next step, and the box has to fall again before a new enter can come.
  scene.BoxOf(box).SetScale(vec3(0.5f, 0.5f, 0.5f));
  scene.Run(1);
  ExpectCounts(box, {0, 0, 1});
  for (int i = 0; i < 120 && CollisionCounts(box).enter == 0; ++i) scene.Run(1);
  ExpectCounts(box, {1, 1, 0});
}

TEST(ContactPairs, StaticBodiesNeverGetAContact) {
  PhysicsScene scene;
  BoxSpec a;
  a.type = BodyType::Static;
  BoxSpec b = a;
  // The centres are 0.5 apart with half extents of 1, so the boxes overlap deeply and the missing
  // contact is due to their type alone.
  b.position = vec3(0.5f, 0, 0);
  scene.AddBox(a);
  scene.AddBox(b);
  scene.Run(5);
  EXPECT_EQ(scene.physics.ContactCount(), 0u);
}

// The broad phase pairs the capsule with the floor because their boxes overlap, but no touch
// results for this pair of shapes. So there are no events and no support, and in half a second the
// capsule falls by more than a unit from 2.5.
TEST(ContactPairs, CapsuleOnABoxHasAContactThatNeverTouches) {
  PhysicsScene scene;
  const ObjectId floor = scene.AddFloor();
  Composition* object = scene.Object(scene.factory.mObjects.CreateEmpty("capsule"));
  object->GetTransform()->Translation = vec3(0, 2.5f, 0);
  auto* body = static_cast<Body*>(scene.factory.AddComponent(object->mId, "Body"));
  scene.factory.AddComponent(object->mId, "Capsule");
  // The type is set after the Capsule has been added, so the body already has its shape when its
  // mass data is worked out for the new type.
  body->SetBodyType(int(BodyType::Dynamic));
  body->GravityScale = 1.0f;
  ASSERT_NE(body->GetShape(), nullptr);
  EXPECT_EQ(body->GetShape()->GetType(), kShapeCapsule);

  scene.Run(30);
  EXPECT_EQ(scene.physics.ContactCount(), 1u);
  EXPECT_EQ(scene.physics.TouchingContactCount(), 0u);
  EXPECT_EQ(body->Events(Event::CollisionEnter).Count() + body->Events(Event::CollisionStay).Count(), 0u);
  EXPECT_EQ(scene.BodyOf(floor).Events(Event::CollisionStay).Count(), 0u);
  EXPECT_LT(object->GetTransform()->Translation.y, 2.0f);  // nothing holds it up
}

TEST(ContactPairs, WarmStartKeepsImpulsesOnlyForMatchingFeatureKeys) {
  PhysicsScene scene;
  scene.AddFloor();
  BoxSpec spec;
  spec.position = vec3(0, 1.0f, 0);
  scene.AddBox(spec);
  // The impulses need several steps with the same four points before they settle to a steady load.
  scene.Run(30);
  // One box on one floor makes a single contact, so the head of the list is the one wanted.
  const Contact* contact = scene.physics.mContactManager.ContactList();
  ASSERT_NE(contact, nullptr);
  ASSERT_EQ(contact->manifold.pointCount, 4u);
  float total = 0.0f;
  for (uint32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(contact->manifold.points[i].warmStarted, 1);
    total += contact->manifold.points[i].normalImpulse;
  }
  // The four points together carry the box's weight for one step.
  EXPECT_NEAR(total, 9.8f * OrxTest::kFrame, 0.02f);
}

TEST(ContactPairs, DestroyingAnObjectRemovesItsContactsAndProxies) {
  PhysicsScene scene;
  scene.AddFloor();
  BoxSpec spec;
  spec.position = vec3(0, 1.0f, 0);
  const ObjectId box = scene.AddBox(spec);
  scene.Run(5);
  ASSERT_EQ(scene.physics.ContactCount(), 1u);
  const int32_t nodesBefore = scene.physics.mContactManager.mBroadPhase.Tree().NodeCount();
  scene.factory.mObjects.DestroyRecursive(box);
  // Destruction is carried through by the factory's update, called here with zero time and without
  // a physics step, so the contact must go through the removal itself and not through a later
  // overlap test.
  scene.factory.Update(0.0f);
  EXPECT_EQ(scene.physics.ContactCount(), 0u);
  EXPECT_LT(scene.physics.mContactManager.mBroadPhase.Tree().NodeCount(), nodesBefore);
  scene.Run(5);  // nothing dangles
  EXPECT_EQ(scene.physics.ContactCount(), 0u);
}

}  // namespace
