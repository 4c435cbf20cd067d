/*
 * Checks Transform against values worked out by hand or with small matrix helpers: Euler angles in
 * degrees, world values through a parent chain, LookAt, composing, serialising, and the inspector
 * and editor drawing. Tests of a lone Transform build it on the stack, while tests with parents
 * use a fixture whose factory creates the objects, since a parent link is an object id and not a
 * pointer. The inspector tests extend that fixture with a Dear ImGui context and feed it mouse
 * input frame by frame. The active undo stack and the debug draw queue are global, so tests that
 * use them reset them before they end.
 */
#include "objects/Transform.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>

#include "graphics/DebugDraw.h"
#include "objects/Composition.h"
#include "objects/GameObjectFactory.h"
#include "objects/Serializer.h"
#include "objects/UndoStack.h"
#include "support/BareImGui.h"

using namespace Framework;
using gmath::mat3;
using gmath::mat4;
using gmath::vec3;

namespace {

// Default for results that went through trigonometry or matrix products. Tests that expect a value
// to be left untouched pass 0.0f instead, which demands equality.
constexpr float kTolerance = 1e-4f;

void ExpectNear(const vec3& actual, const vec3& expected, float tolerance = kTolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

void ExpectNear(const mat3& actual, const mat3& expected, float tolerance = kTolerance) {
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(actual.m[i], expected.m[i], tolerance) << "element " << i;
}

void ExpectNear(const mat4& actual, const mat4& expected, float tolerance = kTolerance) {
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(actual.m[i], expected.m[i], tolerance) << "element " << i;
}

bool IsFinite(const vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Column 2 of a rotation is its forward axis, because the identity faces +z. This lets a test read
// the forward axis of a world rotation.
vec3 Column(const mat3& m, int column) { return vec3(m.at(0, column), m.at(1, column), m.at(2, column)); }

// T R S written out element by element, independent of the component's own code.
mat4 ModelOf(const vec3& t, const mat3& r, const vec3& s) {
  // The bottom row is not written below, so it stays as the mat4 constructor leaves it. This
  // relies on a default mat4 being the identity.
  mat4 model;
  for (int row = 0; row < 3; ++row) {
    // Scale multiplies whole columns, so it acts along the object's own axes before the rotation.
    // With s = (2, 1, 1) only column 0 is doubled.
    for (int column = 0; column < 3; ++column) model.at(row, column) = r.at(row, column) * s[column];
    model.at(row, 3) = t[row];
  }
  return model;
}

// For a rotation the transpose is also the inverse, so the transpose times the matrix must give
// the identity.
mat3 Transposed(const mat3& m) {
  mat3 t;
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column) t.at(row, column) = m.at(column, row);
  return t;
}

vec3 Times(const vec3& a, const vec3& b) { return vec3(a.x * b.x, a.y * b.y, a.z * b.z); }

class TransformTest : public ::testing::Test {
 protected:
  // CreateEmpty hands back an id, which FindObject turns into a pointer. The factory keeps
  // ownership, so tests must not delete the result.
  Composition* Make(const std::string& name) { return factory.FindObject(factory.mObjects.CreateEmpty(name)); }

  // A child under a rotated parent with the non-uniform scale (2, 1, 1).
  void MakeFamily() {
    parent = Make("parent");
    child = Make("child");
    Transform& p = *parent->GetTransform();
    p.Translation = vec3(1.0f, -2.0f, 3.0f);
    p.Scale = vec3(2.0f, 1.0f, 1.0f);
    p.SetRotation(vec3(30.0f, 45.0f, 20.0f));
    // Parenting comes before the child's local values are set, because SetParent rewrites them to
    // keep the world placement. Set earlier, they would be converted and no longer be the plain
    // numbers below. A failed ASSERT here leaves only this helper, not the calling test.
    ASSERT_TRUE(child->SetParent(parent->mId));
    Transform& c = *child->GetTransform();
    c.Translation = vec3(0.5f, 1.5f, -1.0f);
    c.Scale = vec3(1.0f, 3.0f, 0.5f);
    c.SetRotation(vec3(-10.0f, 60.0f, 15.0f));
  }

  GameObjectFactory factory{64};
  Composition* parent = nullptr;
  Composition* child = nullptr;
};

TEST(Transform, StartsAtTheOriginUnscaledFacingPlusZ) {
  Transform transform;
  ExpectNear(transform.Translation, vec3(0, 0, 0), 0.0f);
  ExpectNear(transform.Scale, vec3(1, 1, 1), 0.0f);
  ExpectNear(transform.Rotation, mat3(), 0.0f);
  ExpectNear(transform.GetForward(), vec3(0, 0, 1), 0.0f);
  ExpectNear(transform.GetUp(), vec3(0, 1, 0), 0.0f);
  ExpectNear(transform.GetRight(), vec3(1, 0, 0), 0.0f);
  EXPECT_EQ(transform.GetParentTransform(), nullptr);
}

TEST(Transform, SetRotationReturnsTheReplacedAnglesInDegrees) {
  Transform transform;
  ExpectNear(transform.SetRotation(vec3(90, 0, 0)), vec3(0, 0, 0));
  // The second call returns what the first one set. The wider tolerance suits a value of 90, where
  // float steps are coarser than near zero.
  ExpectNear(transform.SetRotation(vec3(0, 0, 0)), vec3(90, 0, 0), 1e-3f);
  ExpectNear(transform.Rotation, mat3());
}

TEST(Transform, SetRotationAppliesYThenZThenX) {
  Transform transform;
  transform.SetRotation(vec3(0, 90, 0));
  ExpectNear(transform.GetForward(), vec3(1, 0, 0));  // yaw turns forward to +x
  transform.SetRotation(vec3(90, 0, 0));
  // Turning (0, 0, 1) by 90 degrees about x gives (0, -sin 90, cos 90) = (0, -1, 0), so a positive
  // x angle tips forward downwards.
  ExpectNear(transform.GetForward(), vec3(0, -1, 0));
  transform.SetRotation(vec3(0, 0, 90));
  ExpectNear(transform.GetRight(), vec3(0, 1, 0));

  // Single-axis turns cannot reveal the order, so three different angles are combined here. The
  // rightmost factor acts first on a column vector, which makes X * Z * Y apply y, then z, then x.
  transform.SetRotation(vec3(20, 30, 40));
  const mat3 expected = gmath::RotationFromAxisAngle(vec3(1, 0, 0), 20 * 0.017453292f) *
                        gmath::RotationFromAxisAngle(vec3(0, 0, 1), 40 * 0.017453292f) *
                        gmath::RotationFromAxisAngle(vec3(0, 1, 0), 30 * 0.017453292f);
  ExpectNear(transform.Rotation, expected, 1e-6f);
}

// Angles in, angles out: away from the poles the same angles come back; at and near the poles
// (z = +-90) the angles may differ but they are finite and rebuild the same matrix.
TEST(Transform, MatrixToEulerRebuildsTheSameMatrixEverywhere) {
  struct Case {
    vec3 degrees;
    // False where z is at or next to +-90. There the x and y turns share one axis, so only their
    // combination is fixed: at z = 90 it is x - y, at z = -90 it is x + y. For example (45, 45,
    // 90) is the same rotation as (0, 0, 90).
    bool sameAngles;
  };
  const Case cases[] = {
      {{0, 0, 0}, true},          {{30, 0, 0}, true},         {{0, 45, 0}, true},
      {{0, 0, 60}, true},         {{10, 20, 30}, true},       {{-170, 120, -80}, true},
      {{179, -179, 89}, true},    {{45, 45, 90}, false},      {{45, 45, -90}, false},
      {{0, 0, 90}, false},        {{-120, 30, -90}, false},   {{170, -100, 90}, false},
      {{30, 70, 89.99f}, false},  {{30, 70, -89.9999f}, false}, {{0, 180, 90}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.degrees.x << ", " << c.degrees.y << ", " << c.degrees.z);
    Transform original;
    original.SetRotation(c.degrees);
    // MatrixToEuler answers in radians while SetRotation takes degrees, hence the factor.
    const vec3 degrees = 57.29578f * MatrixToEuler(original.Rotation);
    ASSERT_TRUE(IsFinite(degrees));
    if (c.sameAngles) ExpectNear(degrees, c.degrees, 1e-2f);

    Transform rebuilt;
    rebuilt.SetRotation(degrees);
    // Holds for each case, also where the angles differ, since the matrix is what the object is
    // drawn and placed by.
    ExpectNear(rebuilt.Rotation, original.Rotation, 2e-5f);
  }
}

TEST(Transform, MatrixToEulerRebuildsAGridOfRotationsNearAndAtThePoles) {
  const float poles[] = {-90.0f, -89.9999f, -89.99f, -89.0f, 0.0f, 89.0f, 89.99f, 89.9999f, 90.0f};
  for (float z : poles) {
    // The steps of 37 and 41 do not divide 360, so the samples mostly avoid right angles: x gives
    // 10 values from -180 to 153 and y gives 9 from -180 to 148. With the 9 values of z that makes
    // 810 rotations.
    for (float x = -180.0f; x <= 180.0f; x += 37.0f) {
      for (float y = -180.0f; y <= 180.0f; y += 41.0f) {
        SCOPED_TRACE(::testing::Message() << x << ", " << y << ", " << z);
        Transform original;
        original.SetRotation(vec3(x, y, z));
        const vec3 degrees = 57.29578f * MatrixToEuler(original.Rotation);
        ASSERT_TRUE(IsFinite(degrees));
        Transform rebuilt;
        rebuilt.SetRotation(degrees);
        ExpectNear(rebuilt.Rotation, original.Rotation, 2e-5f);
      }
    }
  }
}

TEST(Transform, MatrixToEulerPicksNoYawAtThePoles) {
  Transform transform;
  // Only x - y counts at z = 90, so this equals (-30, 0, 90). Putting the whole turn into x is the
  // choice that makes y come back as zero.
  transform.SetRotation(vec3(20, 50, 90));
  const vec3 degrees = 57.29578f * MatrixToEuler(transform.Rotation);
  EXPECT_NEAR(degrees.y, 0.0f, 1e-3f);
  EXPECT_NEAR(degrees.z, 90.0f, 1e-3f);
}

TEST(Transform, GetRotationMatchesSetRotationAboutOneAxis) {
  // The last case lies outside -90 to 90 for z. It must come back as -135 about z alone, not as
  // the equal rotation (180, 180, -45).
  const vec3 cases[] = {{30, 0, 0}, {0, 40, 0}, {0, 0, 50}, {-75, 0, 0}, {0, -20, 0}, {0, 0, -135}};
  for (const vec3& degrees : cases) {
    Transform transform;
    transform.SetRotation(degrees);
    ExpectNear(transform.GetRotation(), degrees, 1e-3f);
  }
  Transform identity;
  ExpectNear(identity.GetRotation(), vec3(0, 0, 0), 0.0f);
}

TEST_F(TransformTest, ChildWorldValuesComposeTheParentChain) {
  MakeFamily();
  const Transform& p = *parent->GetTransform();
  Transform& c = *child->GetTransform();
  ASSERT_EQ(c.GetParentTransform(), &p);

  // The parent's matrix stands on the left, so a point goes through the child's transform first.
  // With a non-uniform parent scale and a turned child this product contains shear, which separate
  // position, rotation and scale cannot express. That is why those are checked on their own below.
  ExpectNear(c.GetWorldModelMatrix(), ModelOf(p.Translation, p.Rotation, p.Scale) *
                                          ModelOf(c.Translation, c.Rotation, c.Scale));
  // Read after GetWorldModelMatrix has run, so the test holds only that the stored local matrix is
  // current by then.
  ExpectNear(c.mLocalModelMatrix, ModelOf(c.Translation, c.Rotation, c.Scale));
  // The parent's scale comes before its rotation: (0.5, 1.5, -1) becomes (1, 1.5, -1), which is
  // then rotated and moved.
  ExpectNear(c.GetWorldPosition(), p.Rotation * Times(p.Scale, c.Translation) + p.Translation);
  ExpectNear(c.GetWorldRotation(), p.Rotation * c.Rotation);
  // World scale is the product per axis and ignores the child's rotation: (2 * 1, 1 * 3, 1 * 0.5).
  ExpectNear(c.GetWorldScale(), vec3(2.0f, 3.0f, 0.5f));

  const Transform world = c.GetWorldTransform();
  ExpectNear(world.Translation, c.GetWorldPosition());
  ExpectNear(world.Rotation, c.GetWorldRotation());
  ExpectNear(world.Scale, c.GetWorldScale());
}

TEST_F(TransformTest, GrandchildWorldValuesGoThroughEveryLevel) {
  MakeFamily();
  Composition* grandchild = Make("grandchild");
  ASSERT_TRUE(grandchild->SetParent(child->mId));
  Transform& g = *grandchild->GetTransform();
  // Translation and rotation are replaced after parenting, but Scale stays as SetParent left it.
  // The expected matrix therefore reads g.Scale and does not assume (1, 1, 1).
  g.Translation = vec3(1, 1, 1);
  g.SetRotation(vec3(5, 10, 15));
  const Transform& c = *child->GetTransform();

  ExpectNear(g.GetWorldPosition(), c.GetWorldRotation() * Times(c.GetWorldScale(), g.Translation) +
                                       c.GetWorldPosition());
  ExpectNear(g.GetWorldRotation(), c.GetWorldRotation() * g.Rotation);
  Transform& childTransform = *child->GetTransform();
  ExpectNear(g.GetWorldModelMatrix(), childTransform.GetWorldModelMatrix() * ModelOf(g.Translation, g.Rotation, g.Scale));
}

TEST_F(TransformTest, WorldSettersInvertTheWorldGetters) {
  MakeFamily();
  Transform& c = *child->GetTransform();
  const vec3 translation = c.Translation;
  // Writing back the value just read must leave the local translation alone, which shows that the
  // setter undoes the parent's translation, rotation and scale in the right order.
  c.SetWorldPosition(c.GetWorldPosition());
  ExpectNear(c.Translation, translation);

  c.SetWorldPosition(vec3(4, 5, 6));
  ExpectNear(c.GetWorldPosition(), vec3(4, 5, 6));

  const mat3 turned = gmath::RotationFromAxisAngle(vec3(1, 2, 3), 0.7f);
  c.SetWorldRotation(turned);
  ExpectNear(c.GetWorldRotation(), turned);

  c.SetWorldScale(vec3(3, 3, 3));
  ExpectNear(c.GetWorldScale(), vec3(3, 3, 3));
  // The parent's scale is divided out per axis: 3 / 2 = 1.5 on x and 3 / 1 on the others.
  ExpectNear(c.Scale, vec3(1.5f, 3, 3));
}

TEST_F(TransformTest, ParentingKeepsTheWorldPlacement) {
  MakeFamily();
  Transform& c = *child->GetTransform();
  const vec3 position = c.GetWorldPosition();
  const mat3 rotation = c.GetWorldRotation();
  const vec3 scale = c.GetWorldScale();

  // Without a parent, local and world values are the same thing, so the old world values must now
  // stand in the fields themselves.
  child->Unparent();
  ExpectNear(c.Translation, position);
  ExpectNear(c.Rotation, rotation);
  ExpectNear(c.Scale, scale);

  ASSERT_TRUE(child->SetParent(parent->mId));
  ExpectNear(c.GetWorldPosition(), position);
  ExpectNear(c.GetWorldRotation(), rotation);
  ExpectNear(c.GetWorldScale(), scale);
}

TEST_F(TransformTest, AZeroParentScaleNeverGivesNonFiniteValues) {
  MakeFamily();
  Transform& p = *parent->GetTransform();
  Transform& c = *child->GetTransform();
  // World x of the child no longer depends on its local x, so converting back would divide by zero
  // on that axis.
  p.Scale = vec3(0.0f, 1.0f, 1.0f);

  const vec3 translation = c.Translation;
  c.SetWorldPosition(c.GetWorldPosition());
  ExpectNear(c.Translation, translation);  // the flattened axis keeps its value
  const vec3 scale = c.Scale;
  c.SetWorldScale(vec3(7, 7, 7));
  // No local x can give a world scale of 7 under a zero parent scale, so x keeps its exact old
  // value, while y becomes 7 / 1.
  EXPECT_EQ(c.Scale.x, scale.x);
  EXPECT_NEAR(c.Scale.y, 7.0f, kTolerance);

  Composition* other = Make("other");
  other->GetTransform()->Translation = vec3(3, 4, 5);
  // SetParent makes the same world-to-local conversion and meets the same zero. The value on the
  // flattened axis is left open and only has to be finite.
  ASSERT_TRUE(other->SetParent(parent->mId));
  EXPECT_TRUE(IsFinite(other->GetTransform()->Translation));
  EXPECT_TRUE(IsFinite(other->GetTransform()->Scale));
}

TEST_F(TransformTest, AParentCycleEndsTheChainWalk) {
  Composition* a = Make("a");
  Composition* b = Make("b");
  a->GetTransform()->Translation = vec3(1, 0, 0);
  b->GetTransform()->Translation = vec3(0, 1, 0);
  a->mParent = b->mId;  // as a broken file could leave them
  b->mParent = a->mId;
  // The main point is that these calls return at all: each object names the other as its parent,
  // so a walk that waits for a missing parent would never stop.
  EXPECT_TRUE(IsFinite(a->GetTransform()->GetWorldPosition()));
  EXPECT_TRUE(std::isfinite(a->GetTransform()->GetWorldModelMatrix().m[12]));
  // The links are cut again so that the factory does not tear down objects that are still in a
  // cycle.
  a->mParent = 0;
  b->mParent = 0;
}

TEST(Transform, LookAtItsOwnPositionChangesNothing) {
  Transform transform;
  transform.Translation = vec3(1, 2, 3);
  transform.SetRotation(vec3(10, 20, 30));
  const mat3 rotation = transform.Rotation;
  // The direction to the target has zero length and cannot be normalised, so LookAt has to leave
  // the rotation exactly as it was.
  transform.LookAt(vec3(1, 2, 3));
  ExpectNear(transform.Rotation, rotation, 0.0f);
}

TEST(Transform, LookAtTurnsTheForwardAxisOntoThePoint) {
  // Seen from (1, 2, 3) these lie along +x, straight behind, almost straight behind with an offset
  // of (0.0001, 0, -4), and off all axes. Directions close to opposite are the hard ones, since
  // the turning axis from a cross product shrinks towards zero.
  const vec3 points[] = {{5, 2, 3}, {1, 2, -7}, {1 + 1e-4f, 2, 3 - 4}, {-3, 9, 2}};
  for (const vec3& point : points) {
    Transform transform;
    transform.Translation = vec3(1, 2, 3);
    transform.LookAt(point);
    ExpectNear(transform.GetForward(), gmath::Normalize(point - transform.Translation));
    ExpectNear(Transposed(transform.Rotation) * transform.Rotation, mat3());  // still a rotation
  }
}

TEST(Transform, LookAtStraightBehindTurnsAboutUp) {
  Transform transform;
  transform.SetRotation(vec3(0, 30, 0));
  const vec3 forward = transform.GetForward();
  const vec3 up = transform.GetUp();
  // The transform sits at the origin, so the negated forward vector is also a point directly
  // behind it. A half turn about any axis square to forward would reach it; keeping up unchanged
  // singles out the turn about up.
  transform.LookAt(-1.0f * forward);
  ASSERT_TRUE(IsFinite(transform.GetForward()));
  ExpectNear(transform.GetForward(), -1.0f * forward);
  ExpectNear(transform.GetUp(), up);
}

TEST_F(TransformTest, LookAtFromAChildUsesItsWorldPlace) {
  MakeFamily();
  Transform& c = *child->GetTransform();
  const vec3 target(10, -4, 2);
  c.LookAt(target);
  // The target is a world point, so the result is measured on the world rotation. The parent's
  // rotation has to be taken out when LookAt stores the child's local one.
  ExpectNear(Column(c.GetWorldRotation(), 2), gmath::Normalize(target - c.GetWorldPosition()));
}

TEST_F(TransformTest, ACopyHoldsTheSourcesWorldValues) {
  MakeFamily();
  const Transform& c = *child->GetTransform();
  // Copying a Transform is not memberwise: the copy takes the world values as its own but keeps
  // the owner id.
  const Transform copy(c);
  ExpectNear(copy.Translation, c.GetWorldPosition());
  ExpectNear(copy.Rotation, c.GetWorldRotation());
  ExpectNear(copy.Scale, c.GetWorldScale());
  EXPECT_EQ(copy.mOwner, c.mOwner);

  const ObjectId cloneId = factory.mObjects.Clone(child->mId);
  const Transform& clone = *factory.FindObject(cloneId)->GetTransform();
  // The clone has no parent, so only the source's world values can put it in the same place.
  EXPECT_EQ(clone.GetParentTransform(), nullptr);
  ExpectNear(clone.Translation, c.GetWorldPosition());
}

TEST(Transform, ComposeAndRelativeUndoEachOther) {
  Transform frame;
  frame.Translation = vec3(1, 2, 3);
  frame.SetRotation(vec3(10, 70, -30));
  Transform local;
  local.Translation = vec3(-4, 0.5f, 2);
  local.SetRotation(vec3(45, 0, 15));

  const Transform composed = ComposeTransforms(frame, local);
  ExpectNear(composed.Rotation, frame.Rotation * local.Rotation);
  ExpectNear(composed.Translation, frame.Rotation * local.Translation + frame.Translation);
  ExpectNear(composed.Scale, vec3(1, 1, 1), 0.0f);

  // Takes the frame out again: the inverse frame rotation is applied to the offset between the two
  // positions, which leaves the local transform.
  const Transform back = RelativeTransform(frame, composed);
  ExpectNear(back.Rotation, local.Rotation);
  ExpectNear(back.Translation, local.Translation);
  // Multiplies the transpose of the first matrix by the second. As the frame's transpose is its
  // inverse, frame and its inverse cancel and the local rotation remains.
  ExpectNear(Mat3TransposeMultiply(frame.Rotation, composed.Rotation), local.Rotation);
}

TEST(Transform, SerializerRoundTripIsBitExact) {
  Transform original;
  // Values such as 0.1 and 1/3 have no exact short decimal form, so text written with too few
  // digits would read back as a neighbouring float.
  original.Translation = vec3(0.1f, -1e-7f, 12345.678f);
  original.Scale = vec3(1.0f / 3.0f, 2.5f, 1e-3f);
  original.SetRotation(vec3(12.345f, -67.89f, 33.3f));

  Serializer writer;
  writer.BeginRoot("Transform");
  original.Serialize(writer);
  const std::string text = writer.SaveText();
  EXPECT_NE(text.find("<Rotation M00="), std::string::npos) << text;

  Serializer reader;
  ASSERT_TRUE(reader.LoadText(text)) << reader.Error();
  // Deserialize expects the reader to stand inside the root element, mirroring BeginRoot on the
  // writing side.
  reader.EnterFirstChild();
  Transform read;
  read.Deserialize(reader);
  EXPECT_FALSE(reader.Failed());
  EXPECT_TRUE(reader.AtEnd());
  for (int i = 0; i < 3; ++i) {
    // Bits are compared because == treats 0.0 and -0.0 as equal.
    EXPECT_EQ(std::bit_cast<uint32_t>(read.Translation[i]), std::bit_cast<uint32_t>(original.Translation[i]));
    EXPECT_EQ(std::bit_cast<uint32_t>(read.Scale[i]), std::bit_cast<uint32_t>(original.Scale[i]));
  }
  for (int i = 0; i < 9; ++i)
    EXPECT_EQ(std::bit_cast<uint32_t>(read.Rotation.m[i]), std::bit_cast<uint32_t>(original.Rotation.m[i]));
}

TEST(Transform, DeserializeOfAShortElementListFailsQuietly) {
  Serializer reader;
  ASSERT_TRUE(reader.LoadText("<Transform><Translation X=\"1\" Y=\"2\" Z=\"3\"/></Transform>"));
  reader.EnterFirstChild();
  Transform read;
  read.Deserialize(reader);
  // The missing elements set a flag on the reader and nothing is thrown. What was read before the
  // gap is kept, and the rotation stays at its default.
  EXPECT_TRUE(reader.Failed());
  ExpectNear(read.Translation, vec3(1, 2, 3), 0.0f);
  ExpectNear(read.Rotation, mat3(), 0.0f);
}

// A bare Dear ImGui context, enough for the inspector's widgets.
class InspectorTest : public TransformTest {
 protected:
  void SetUp() override {
    OrxTest::CreateBareImGuiContext();
  }
  void TearDown() override { ImGui::DestroyContext(); }

  void DrawFrame(Transform& transform) {
    // No platform backend feeds the context, so the frame time has to be set by hand; Dear ImGui
    // expects it to be positive.
    ImGui::GetIO().DeltaTime = 1.0f / 60.0f;
    ImGui::NewFrame();
    // A fixed place and size keep the widgets at the same coordinates in each frame, which the
    // mouse positions of the drag test rely on.
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(400, 300));
    ImGui::Begin("Inspector");
    transform.Inspect();
    // The rows are one frame height plus spacing apart; the last item is the rotation row's.
    scaleRowCentre = ImGui::GetItemRectMin().y - ImGui::GetFrameHeightWithSpacing() + ImGui::GetFrameHeight() / 2;
    ImGui::End();
    ImGui::Render();
  }

  // Set by DrawFrame, so it is valid only after one frame has been drawn. If the rotation row
  // starts at y = 100 with a frame height of 20 and spacing of 4, the centre is 100 - 24 + 10 =
  // 86.
  float scaleRowCentre = 0.0f;
};

TEST_F(InspectorTest, DrawsWithoutChangingAnything) {
  Transform& transform = *Make("inspected")->GetTransform();
  transform.Translation = vec3(1, 2, 3);
  transform.SetRotation(vec3(10, 20, 30));
  const mat3 rotation = transform.Rotation;
  UndoStack stack;
  SetActiveUndoStack(&stack);
  // The stack is active while drawing, so an inspector that wrote values back without an edit
  // would show up as a record. It would also drift the rotation, which is compared exactly.
  for (int frame = 0; frame < 3; ++frame) DrawFrame(transform);
  SetActiveUndoStack(nullptr);
  EXPECT_GT(ImGui::GetDrawData()->CmdListsCount, 0);
  EXPECT_EQ(stack.Size(), 0u);
  ExpectNear(transform.Translation, vec3(1, 2, 3), 0.0f);
  ExpectNear(transform.Rotation, rotation, 0.0f);
}

// Drags the first component of the Scale row far to the left with the mouse.
TEST_F(InspectorTest, ADraggedScaleIsClampedAndUndoable) {
  Transform& transform = *Make("inspected")->GetTransform();
  UndoStack stack;
  SetActiveUndoStack(&stack);
  ImGuiIO& io = ImGui::GetIO();
  // Lays out the window once so that scaleRowCentre is known before the mouse is placed.
  DrawFrame(transform);
  io.MousePos = ImVec2(90.0f, scaleRowCentre);
  // The mouse rests on the field for a frame before the button goes down, so that the press counts
  // as a click on an item already hovered.
  DrawFrame(transform);
  io.MouseDown[0] = true;
  DrawFrame(transform);
  for (int step = 1; step <= 5; ++step) {
    // Moves in five steps from x = 90 to x = -210, far enough to pull the scale down to its lower
    // limit.
    io.MousePos = ImVec2(90.0f - 60.0f * float(step), scaleRowCentre);
    DrawFrame(transform);
  }
  io.MouseDown[0] = false;
  DrawFrame(transform);
  SetActiveUndoStack(nullptr);

  // The drag stops at the smallest allowed scale and touches x alone.
  EXPECT_EQ(transform.Scale.x, 0.001f);
  EXPECT_EQ(transform.Scale.y, 1.0f);
  ExpectNear(transform.Translation, vec3(0, 0, 0), 0.0f);
  ASSERT_GE(stack.Size(), 1u);
  // How many records one drag makes is left open, so all of them are undone before the starting
  // value is checked.
  while (stack.Undo()) {
  }
  EXPECT_EQ(transform.Scale.x, 1.0f);
}

}  // namespace

TEST(TransformEditorView, QueuesAGreenForwardArrowOfLengthFive) {
  // The queue is global and may hold lines from elsewhere, so it is emptied before counting and
  // again at the end.
  Framework::gDebugDraw.Clear();
  Framework::Transform transform;
  transform.SetTranslation({1, 2, 3});
  transform.EditorUpdate();
  ASSERT_EQ(Framework::gDebugDraw.LineCount(), 41u);
  // Vertex 1 ends the first line, which runs from the object's position along its forward axis.
  // With no rotation that is +z, so the tip is at 3 + 5 = 8.
  const auto& tip = Framework::gDebugDraw.Vertices()[1];
  EXPECT_FLOAT_EQ(tip.z, 8.0f);
  EXPECT_EQ(tip.color, Framework::DebugDraw::PackColor(0, 255, 0, 255));
  Framework::gDebugDraw.Clear();
}
