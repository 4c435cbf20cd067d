// The shape components: hulls and bounds, proxies, rescaling, files, capsules and undo.
#include <gtest/gtest.h>

#include <string>

#include "objects/LevelFile.h"
#include "objects/Serializer.h"
#include "objects/UndoStack.h"
#include "physics/PhysicsScene.h"
#include "physics/PolyhedronTwo.h"
#include "support/TestFolders.h"

using namespace Framework;
using OrxTest::BoxSpec;
using OrxTest::PhysicsScene;
using gmath::vec3;

namespace {

// Checks that a collision shape's derived state (hull or bounds, broad-phase proxy, link to its
// body) follows edits to scale, offset, friction and ghost, and that the settings survive
// serialization, undo and a level file. Tests that need a world build a PhysicsScene, add objects,
// change them through a component or the Transform, and often step the world before reading back,
// because contacts appear only once steps have run. Two small helpers do the vector and hull
// comparisons. Sizes are chosen so that results can be worked out by hand: a box of scale 1 has
// half extent 1 and rests with its centre at y = 1.
void ExpectNear(const vec3& actual, const vec3& expected, float tolerance = 1e-5f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Bounds the raw hull vertices, which are relative to the body: a box standing at y = 1 with scale
// 3 still gives a maximum of 3, not 4.
Aabb HullBounds(const Polyhedron& box) {
  return Aabb::FromPoints(box.GetHull().vertices.data(), box.GetHull().VertexCount());
}

TEST(Polyhedron, DefaultScaleOnAUnitObjectIsABoxFromMinusOneToOne) {
  PhysicsScene scene;
  BoxSpec spec;
  spec.type = BodyType::Static;
  const ObjectId id = scene.AddBox(spec);
  const Polyhedron& box = scene.BoxOf(id);
  ExpectNear(HullBounds(box).min, vec3(-1, -1, -1));
  ExpectNear(HullBounds(box).max, vec3(1, 1, 1));
  ExpectNear(box.GetHalfExtents(), vec3(1, 1, 1));
  // The tree stores an enlarged box, so its maximum lies 0.02 beyond the hull's 1.
  const Aabb fat = scene.physics.mContactManager.mBroadPhase.Tree().GetFatBox(box.mProxyId);
  ExpectNear(fat.max, vec3(1.02f, 1.02f, 1.02f));
}

TEST(Polyhedron, ProxyIdIsMinusOneWithoutABodyAndForAClone) {
  PhysicsScene scene;
  const ObjectId id = scene.factory.CreateObject();
  // The hull is built even though the object has no Body, while the proxy has to wait for one.
  auto* lone = dynamic_cast<Polyhedron*>(scene.factory.AddComponent(id, "Polyhedron"));
  ASSERT_NE(lone, nullptr);
  EXPECT_EQ(lone->mProxyId, -1);
  EXPECT_EQ(lone->GetHull().VertexCount(), 8);

  BoxSpec spec;
  const ObjectId attached = scene.AddBox(spec);
  const Polyhedron& original = scene.BoxOf(attached);
  // The original must own a proxy here, or the -1 expected of the copy would prove nothing.
  ASSERT_NE(original.mProxyId, -1);
  // The copy takes over neither proxy, body nor hull, so it starts with 0 vertices instead of 8.
  const Polyhedron copy(original);
  EXPECT_EQ(copy.mProxyId, -1);
  EXPECT_EQ(copy.mAttachedBody, nullptr);
  EXPECT_EQ(copy.GetHull().VertexCount(), 0);
}

// Rescaling through the Transform (the editor, scripts) rebuilds the hull, refits the proxy and
// keeps the shape on its body.
TEST(Polyhedron, TransformScaleRefitsTheShapeAndItsProxy) {
  PhysicsScene scene;
  scene.AddFloor();
  BoxSpec spec;
  spec.position = vec3(0, 1, 0);
  const ObjectId id = scene.AddBox(spec);
  // A touching contact has to exist first, so that the zero count after the rescale shows a
  // removal.
  scene.Run(5);
  ASSERT_EQ(scene.physics.TouchingContactCount(), 1u);

  scene.TransformOf(id).SetScale(vec3(3, 3, 3));
  Body& body = scene.BodyOf(id);
  // The refit must leave the same shape attached, and attached once: a second registration would
  // raise the count to 2.
  ASSERT_EQ(body.GetShape(), &static_cast<Shape&>(scene.BoxOf(id)));
  EXPECT_EQ(body.mShapeCount, 1u);
  ExpectNear(HullBounds(scene.BoxOf(id)).max, vec3(3, 3, 3));
  const Aabb fat = scene.physics.mContactManager.mBroadPhase.Tree().GetFatBox(scene.BoxOf(id).mProxyId);
  EXPECT_GT(fat.max.x, 3.0f);
  EXPECT_EQ(scene.physics.ContactCount(), 0u);  // removed, to be found again

  // The bigger box is pushed out of the floor (the push is a velocity, so it jumps) and comes to
  // rest on it again.
  scene.Run(400);
  EXPECT_NEAR(scene.Position(id).y, 3.0f, 0.05f);
  EXPECT_EQ(scene.physics.TouchingContactCount(), 1u);
}

// Every rebuild of a child's hull takes its world scale, so an edit that changes nothing (the
// same local scale set again, through the Transform or the box) keeps the collision size.
TEST(Polyhedron, AChildUnderAScaledParentKeepsItsHullThroughEveryRebuild) {
  PhysicsScene scene;
  BoxSpec spec;
  spec.type = BodyType::Static;
  const ObjectId child = scene.AddBox(spec);
  const ObjectId parent = scene.factory.mObjects.CreateEmpty("parent");
  // Scale is written as a plain field here, without the SetScale call that rebuilds a hull; the
  // explicit Refresh below does that once both scales are in place.
  scene.TransformOf(parent).Scale = vec3(2, 2, 2);
  ASSERT_TRUE(scene.Object(child)->SetParent(parent));
  scene.TransformOf(child).Scale = vec3(1, 1, 1);  // as a level file holds it: local scale 1
  scene.BoxOf(child).Refresh();
  // Local scale 1 times the parent's 2 gives a half extent of 2.
  ExpectNear(HullBounds(scene.BoxOf(child)).max, vec3(2, 2, 2));

  struct Case {
    const char* what;
    void (*edit)(PhysicsScene&, ObjectId);
  };
  const Case cases[] = {
      {"Transform SetScale", [](PhysicsScene& s, ObjectId id) { s.TransformOf(id).SetScale(vec3(1, 1, 1)); }},
      {"Polyhedron SetScale", [](PhysicsScene& s, ObjectId id) { s.BoxOf(id).SetScale(vec3(1, 1, 1)); }},
      {"Body RefreshShape", [](PhysicsScene& s, ObjectId id) { s.BodyOf(id).RefreshShape(); }},
  };
  // The edits share one scene, so each case starts from the hull the previous one rebuilt and a
  // scale error that builds up would show.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.edit(scene, child);
    ExpectNear(HullBounds(scene.BoxOf(child)).max, vec3(2, 2, 2));
    ExpectNear(scene.BoxOf(child).GetHalfExtents(), vec3(2, 2, 2));
  }
}

TEST(Polyhedron, FrictionPointerChangesWhatTheNextNarrowPhaseUses) {
  PhysicsScene scene;
  const ObjectId floor = scene.AddFloor(0.0f, 0.25f);
  BoxSpec spec;
  spec.position = vec3(0, 1, 0);
  spec.friction = 0.25f;
  const ObjectId id = scene.AddBox(spec);
  // The steps create the contact whose stored friction is read next: sqrt(0.25 * 0.25) = 0.25.
  scene.Run(2);
  ASSERT_NE(scene.physics.mContactManager.ContactList(), nullptr);
  EXPECT_FLOAT_EQ(scene.physics.mContactManager.ContactList()->friction, 0.25f);
  *scene.BoxOf(id).GetFriction() = 1.0f;
  *scene.BoxOf(floor).GetFriction() = 0.49f;
  scene.Run(1);
  // The existing contact picks up values written straight through the pointers, with no setter
  // call: sqrt(1.0 * 0.49) = 0.7.
  EXPECT_FLOAT_EQ(scene.physics.mContactManager.ContactList()->friction, 0.7f);
}

TEST(Polyhedron, SavesAndLoadsItsFiveSettings) {
  PhysicsScene scene;
  BoxSpec spec;
  spec.friction = 0.3f;
  spec.restitution = 0.7f;
  spec.ghost = true;
  Polyhedron& source = scene.BoxOf(scene.AddBox(spec));
  source.SetScale(vec3(1.5f, 0.1f, 2.0f));
  source.SetOffset(vec3(0.25f, -1.0f, 3.0f));

  Serializer writer;
  writer.BeginRoot("Polyhedron");
  source.Serialize(writer);
  Serializer reader;
  ASSERT_TRUE(reader.LoadText(writer.SaveText()));
  // Deserialize reads from the current element, so the reader must first step into the Polyhedron
  // root.
  reader.EnterFirstChild();
  // This box belongs to no scene, so the values checked below can only come from the text.
  Polyhedron loaded;
  loaded.Deserialize(reader);
  EXPECT_FALSE(reader.Failed());
  EXPECT_EQ(loaded.Friction, 0.3f);
  EXPECT_EQ(loaded.Restitution, 0.7f);
  EXPECT_TRUE(loaded.GetGhost());
  // Zero tolerance demands an exact round trip, so the text must carry enough digits to restore
  // floats such as 0.1f.
  ExpectNear(loaded.BoxScale(), vec3(1.5f, 0.1f, 2.0f), 0.0f);
  ExpectNear(loaded.GetOffset(), vec3(0.25f, -1.0f, 3.0f), 0.0f);
}

TEST(Polyhedron, UndoingAGhostChangeRestoresIt) {
  PhysicsScene scene;
  BoxSpec spec;
  Polyhedron& box = scene.BoxOf(scene.AddBox(spec));
  UndoStack undo;
  // Push applies the new value itself; no separate SetGhost call is needed.
  undo.Push(&box, &Polyhedron::SetGhost, true);
  EXPECT_TRUE(box.GetGhost());
  ASSERT_TRUE(undo.Undo());
  EXPECT_FALSE(box.GetGhost());
  // The same stack also takes a setter declared on the base class Shape.
  undo.Push(&box, &Shape::SetFriction, 0.8f);
  EXPECT_EQ(box.Friction, 0.8f);
  ASSERT_TRUE(undo.Undo());
  EXPECT_EQ(box.Friction, 0.0f);
}

// A level written by the engine's own writer and read back keeps every physics setting, and the
// loaded objects take part in the world.
TEST(PhysicsLevel, BodiesAndShapesSurviveAWriteAndALoad) {
  OrxTest::ScratchFolder folder;
  const std::string path = folder / "physics.xml";
  {
    PhysicsScene scene;
    scene.AddFloor(0.0f, 0.4f);
    BoxSpec spec;
    spec.position = vec3(0, 1.5f, 0);
    spec.mass = 3.0f;
    spec.gravityScale = 2.0f;
    spec.restitution = 0.2f;
    scene.AddBox(spec, "crate");
    scene.Run(10);
    // The writing scene ends with this block, before the reading scene is built.
    ASSERT_TRUE(WriteLevelFile(path, "physics", scene.factory.mObjects));
  }
  PhysicsScene scene;
  ParsedLevel level = ParseLevelFile(path);
  ASSERT_TRUE(level.ok) << level.error;
  ApplyLevel(level, scene.factory.mObjects);
  // The crate is found by name, so the test doesn't rely on ids matching between the two scenes.
  const std::vector<Composition*> crates = scene.factory.FindObjectsByName("crate");
  ASSERT_EQ(crates.size(), 1u);
  const ObjectId crate = crates[0]->mId;
  Body& body = scene.BodyOf(crate);
  EXPECT_EQ(body.GetBodyType(), int(BodyType::Dynamic));
  EXPECT_EQ(body.GetMass(), 3.0f);
  EXPECT_EQ(body.GravityScale, 2.0f);
  EXPECT_EQ(scene.BoxOf(crate).Restitution, 0.2f);
  EXPECT_NE(scene.BoxOf(crate).mProxyId, -1);
  scene.Run(120);
  // Coming to rest at y = 1 needs the floor to have been loaded with a working shape too.
  EXPECT_NEAR(scene.Position(crate).y, 1.0f, 0.02f);
}

// Nothing fills the mesh-hull cache, so a mesh hull without a mesh is empty: it bounds a zero box,
// gives finite mass data and never touches anything.
TEST(PolyhedronTwo, WithoutAMeshTheHullIsEmptyAndInert) {
  PhysicsScene scene;
  scene.AddFloor();
  const ObjectId id = scene.factory.CreateObject();
  scene.TransformOf(id).Translation = vec3(0, 2, 0);
  // The Body is added first, so the hull finds it and attaches as soon as it is added.
  auto* body = static_cast<Body*>(scene.factory.AddComponent(id, "Body"));
  auto* hull = dynamic_cast<PolyhedronTwo*>(scene.factory.AddComponent(id, "PolyhedronTwo"));
  ASSERT_NE(hull, nullptr);
  body->SetBodyType(int(BodyType::Dynamic));
  body->GravityScale = 1.0f;
  EXPECT_EQ(body->GetShape(), static_cast<Shape*>(hull));
  EXPECT_EQ(hull->GetHull().VertexCount(), 0);
  // Even an empty hull gets a proxy, so the broad phase has to cope with its zero box.
  EXPECT_NE(hull->mProxyId, -1);
  scene.Run(60);
  EXPECT_EQ(scene.physics.TouchingContactCount(), 0u);
  EXPECT_TRUE(OrxTest::IsFinite(scene.Position(id)));
  // Starting at y = 2 and ending below the floor's top at 0 shows that the body still falls and
  // passes straight through.
  EXPECT_LT(scene.Position(id).y, 0.0f);
}

TEST(Capsule, InspectorSettersKeepRadiusAndHeightInRange) {
  Capsule capsule;
  struct Case {
    float value;
    float stored;
  };
  // Radius and height share the range 0.1 to 200: 500 drops to 200, while 0 and -3 rise to 0.1.
  const Case cases[] = {{500.0f, 200.0f}, {0.0f, 0.1f}, {-3.0f, 0.1f}, {2.5f, 2.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    capsule.SetRadius(c.value);
    capsule.SetHeight(c.value);
    EXPECT_EQ(capsule.mRadius, c.stored);
    EXPECT_EQ(capsule.mHeight, c.stored);
  }
  // 2.5 is what the last case of the loop left behind.
  EXPECT_EQ(capsule.SetRadius(1.0f), 2.5f);  // returns the replaced value
}

TEST(Capsule, BoundsReachTwiceTheEndPointsPlusTheRadiusAndNothingIsSaved) {
  PhysicsScene scene;
  const ObjectId id = scene.factory.CreateObject();
  scene.TransformOf(id).Translation = vec3(1, 2, 3);
  scene.TransformOf(id).Scale = vec3(2, 1, 1);
  auto* capsule = dynamic_cast<Capsule*>(scene.factory.AddComponent(id, "Capsule"));
  ASSERT_NE(capsule, nullptr);
  capsule->SetHeight(2.0f);
  capsule->SetRadius(0.5f);
  // The end points sit at half the height, 2 / 2 = 1, on either side of the centre.
  ExpectNear(capsule->mEndA, vec3(0, 1, 0));
  ExpectNear(capsule->mEndB, vec3(0, -1, 0));
  Aabb bounds{};
  // The bounds centre on the object's Transform at (1, 2, 3), although a default PhysicsTransform
  // is passed.
  capsule->ComputeAabb(bounds, PhysicsTransform{});
  // In y the ends at 1 count double and the scaled radius is 1, so the range is 2 - 3 = -1 to 2 +
  // 3 = 5.
  ExpectNear(bounds.min, vec3(1 - 1.0f, 2 - 2 - 1.0f, 3 - 1.0f));  // radius 0.5 * max(sx, sz)
  ExpectNear(bounds.max, vec3(1 + 1.0f, 2 + 2 + 1.0f, 3 + 1.0f));

  Serializer writer;
  writer.BeginRoot("Capsule");
  capsule->Serialize(writer);
  EXPECT_EQ(writer.SaveText().find("Radius"), std::string::npos);
  EXPECT_EQ(writer.SaveText().find("Value"), std::string::npos);
  RayCastOutput output;
  // The ray runs down the capsule's own axis from y = 10 to -10 and still reports no hit.
  EXPECT_FALSE(capsule->RayCast(RayCastInput{vec3(1, 10, 3), vec3(1, -10, 3), 1.0f}, output, PhysicsTransform{}));
}

}  // namespace
