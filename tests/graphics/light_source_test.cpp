/*
 * Checks that LightSource components keep the renderer's point light table in step with their own
 * values and their owners' places. A light takes a table entry when it is initialized, and
 * setters, PushToGraphics and EditorUpdate then write its state there. The component holds an id,
 * and the table maps that id to a slot that can change when another light goes, so the tests look
 * the slot up again for each check. Most tests run on a fixture with an object factory and a
 * GraphicsSystem; the file test and the one without a renderer use bare components. The inspector
 * tests add an ImGui context and feed it mouse input.
 */
#include "graphics/LightSource.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <filesystem>
#include <string>
#include <vector>

#include "graphics/DebugDraw.h"
#include "graphics/GraphicsSystem.h"
#include "graphics/LightTable.h"
#include "objects/ArchetypeStore.h"
#include "objects/Composition.h"
#include "objects/GameObjectFactory.h"
#include "objects/Serializer.h"
#include "objects/Transform.h"
#include "objects/UndoStack.h"
#include "support/CapturedLog.h"
#include "support/TestFolders.h"
#include "support/BareImGui.h"

using namespace Framework;
using gmath::vec3;
using gmath::vec4;

namespace {

// The default tolerance of 0 demands equal components, so callers that pass none are testing for
// exact values.
void ExpectNear(const vec3& actual, const vec3& expected, float tolerance = 0.0f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

void ExpectSlot(const vec4& actual, const vec3& expected, float w) {
  EXPECT_EQ(actual.x, expected.x);
  EXPECT_EQ(actual.y, expected.y);
  EXPECT_EQ(actual.z, expected.z);
  EXPECT_EQ(actual.w, w);
}

// A factory with LightSource registered and a renderer without GL: the light table is real.
class LightSourceTest : public ::testing::Test {
 protected:
  // The members are already built when this body runs, so the scratch folder exists and is the
  // working folder. The archetype folder has to be there before MakeArchetype saves into it.
  LightSourceTest() {
    std::filesystem::create_directories(scratch / kArchetypeFolder);
    gGraphics = &graphics;
    factory.mRegistry.Register<LightSource>(kLightSource);
  }
  // Archetypes and objects go while the graphics system and gGraphics are still in place, so
  // lights can give their entries back. Clearing gGraphics last also matters to the test without a
  // renderer, which requires it to be null.
  ~LightSourceTest() override {
    factory.mArchetypes.Clear();
    factory.mObjects.DestroyAll();
    gGraphics = nullptr;
  }

  // The translation is set before the component is added, because adding it initializes the light
  // and pushes the owner's place at once. The factory owns the result.
  LightSource* MakeLight(const vec3& position) {
    Composition* object = factory.FindObject(factory.mObjects.CreateEmpty("light"));
    object->GetTransform()->Translation = position;
    return static_cast<LightSource*>(factory.AddComponent(object->mId, ComponentTypeNames[kLightSource]));
  }
  Transform& OwnerOf(const LightSource* light) { return *factory.FindObject(light->mOwner)->GetTransform(); }
  // DestroyRecursive leaves the removal pending and the second call carries it out. The light is
  // gone afterwards, so callers must not use the pointer again.
  void Destroy(const LightSource* light) {
    factory.mObjects.DestroyRecursive(light->mOwner);
    factory.mObjects.ProcessPendingDestroys();
  }
  const PointLightTable& Table() const { return graphics.mLights.pointLights; }
  // value() throws when the id is not in the table, which fails a test that asks for the slot of a
  // light without one.
  uint32_t SlotOf(const LightSource* light) const { return Table().SlotOf(uint32_t(light->mLightId)).value(); }

  OrxTest::ScratchFolder scratch;  // MakeArchetype saves the archetype file here
  // Declared after scratch because it needs its path. Members are destroyed in reverse order, so
  // this one goes before the folder does.
  OrxTest::ScopedWorkingFolder workingFolder{scratch.Path()};
  GraphicsSystem graphics;
  GameObjectFactory factory;
};

TEST_F(LightSourceTest, InitializeTakesASlotAndPushesTheOwnersPlaceAndColours) {
  LightSource* light = MakeLight({1, 2, 3});
  ASSERT_TRUE(light->HasLight());
  EXPECT_EQ(Table().Count(), 1);
  const uint32_t slot = SlotOf(light);
  ExpectSlot(Table().Positions()[slot], {1, 2, 3}, 1);
  ExpectSlot(Table().Ambients()[slot], {1, 1, 1}, 0);
  ExpectSlot(Table().Diffuses()[slot], {1, 1, 1}, 0);
  ExpectSlot(Table().Speculars()[slot], {1, 1, 1}, 0);
  ExpectSlot(Table().Coefficients()[slot], {1, 1, 1}, 0);
}

TEST_F(LightSourceTest, ALightFollowsItsOwnerOnlyWhenPushed) {
  LightSource* light = MakeLight({1, 2, 3});
  OwnerOf(light).Translation = {5, 0, 0};
  ExpectSlot(Table().Positions()[SlotOf(light)], {1, 2, 3}, 1);

  // Only the specular colour changes here, yet the new position arrives too: a setter pushes the
  // whole light, not just its own field.
  light->SetSpecular({0.5f, 0.5f, 0.5f});
  ExpectSlot(Table().Positions()[SlotOf(light)], {5, 0, 0}, 1);

  OwnerOf(light).Translation = {6, 0, 0};
  light->EditorUpdate();
  ExpectSlot(Table().Positions()[SlotOf(light)], {6, 0, 0}, 1);
}

TEST_F(LightSourceTest, AChildLightSitsAtItsParentRelativeTranslation) {
  LightSource* light = MakeLight({1, 0, 0});
  Composition* parent = factory.FindObject(factory.mObjects.CreateEmpty("parent"));
  parent->GetTransform()->Translation = {10, 0, 0};
  ASSERT_TRUE(factory.FindObject(light->mOwner)->SetParent(parent->mId));  // keeps the world place
  parent->GetTransform()->Translation = {20, 0, 0};
  // Parenting turned the translation into 1 - 10 = -9, and moving the parent to 20 leaves that
  // number alone. The table receives -9, although the light's place in the world is now 11.
  light->PushToGraphics();
  ExpectSlot(Table().Positions()[SlotOf(light)], OwnerOf(light).Translation, 1);
  ExpectNear(OwnerOf(light).Translation, {-9, 0, 0});
}

TEST_F(LightSourceTest, EachSetterStoresPushesAndReturnsTheReplacedValue) {
  using Setter = vec3 (LightSource::*)(const vec3&);
  using Field = vec3 LightSource::*;
  using Array = const std::array<vec4, kMaxPointLights>& (PointLightTable::*)() const;
  // Each row ties a setter to the field it stores and the table array it must reach, so a setter
  // wired to the wrong array fails under its own name.
  const struct {
    const char* name;
    Setter setter;
    Field field;
    Array slots;
  } cases[] = {
      {"ambient", &LightSource::SetAmbient, &LightSource::mAmbient, &PointLightTable::Ambients},
      {"diffuse", &LightSource::SetDiffuse, &LightSource::mDiffuse, &PointLightTable::Diffuses},
      {"specular", &LightSource::SetSpecular, &LightSource::mSpecular, &PointLightTable::Speculars},
      {"attenuation", &LightSource::SetAttenuation, &LightSource::mAttenuation, &PointLightTable::Coefficients},
  };
  LightSource* light = MakeLight({0, 0, 0});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both values convert to float exactly, so they can be compared without a tolerance. The 2
    // shows that setters do not clamp to 1.
    const vec3 first{0.25f, 0.5f, 0.75f}, second{0.125f, 0, 2};
    ExpectNear((light->*c.setter)(first), {1, 1, 1});
    ExpectNear(light->*c.field, first);
    ExpectSlot((Table().*c.slots)()[SlotOf(light)], first, 0);
    // The second call must return the first value; a setter that returned a fixed default would
    // pass only the check before.
    ExpectNear((light->*c.setter)(second), first);
    ExpectSlot((Table().*c.slots)()[SlotOf(light)], second, 0);
  }
}

TEST_F(LightSourceTest, DestroyingALightMovesTheLastLightIntoItsSlot) {
  LightSource* p = MakeLight({1, 0, 0});
  MakeLight({2, 0, 0});
  LightSource* r = MakeLight({3, 0, 0});
  // The three lights hold slots 0, 1 and 2. Removing the first moves the last into slot 0, and the
  // middle one stays put.
  Destroy(p);
  EXPECT_EQ(Table().Count(), 2);
  EXPECT_EQ(SlotOf(r), 0u);
  ExpectSlot(Table().Positions()[0], {3, 0, 0}, 1);
  // The moved light still has its old id, so a later push has to find the new slot through it.
  r->SetDiffuse({0, 1, 0});
  ExpectSlot(Table().Diffuses()[0], {0, 1, 0}, 0);
}

TEST_F(LightSourceTest, TheLightPastTheLastSlotIsRefusedAndStaysInert) {
  OrxTest::CapturedLog log;
  std::vector<LightSource*> lights;
  for (int i = 0; i < kMaxPointLights; ++i) lights.push_back(MakeLight({float(i), 0, 0}));
  ASSERT_EQ(Table().Count(), kMaxPointLights);

  LightSource* refused = MakeLight({99, 0, 0});
  EXPECT_FALSE(refused->HasLight());
  EXPECT_EQ(log.CountLinesWith("[ERROR]"), 1);
  // Without a table entry the setter still stores the value and returns the one it replaced.
  ExpectNear(refused->SetDiffuse({0, 0, 1}), {1, 1, 1});
  for (int slot = 0; slot < kMaxPointLights; ++slot) EXPECT_NE(Table().Diffuses()[size_t(slot)].z, 0.0f);

  Destroy(refused);  // gives back nothing: the eighty stay
  EXPECT_EQ(Table().Count(), kMaxPointLights);
  EXPECT_EQ(log.CountLinesWith("invalid id"), 0);
  Destroy(lights[0]);
  EXPECT_EQ(Table().Count(), kMaxPointLights - 1);
}

TEST_F(LightSourceTest, CopiesNeverShareALightAndArchetypeCopiesTakeNone) {
  LightSource* source = MakeLight({1, 2, 3});
  source->SetDiffuse({0.5f, 0.25f, 0});

  const ObjectId cloneId = factory.mObjects.Clone(source->mOwner);
  auto* clone = static_cast<LightSource*>(factory.GetComponent(cloneId, kLightSource));
  ASSERT_NE(clone, nullptr);
  ASSERT_TRUE(clone->HasLight());
  EXPECT_NE(clone->mLightId, source->mLightId);
  EXPECT_EQ(Table().Count(), 2);
  ExpectSlot(Table().Diffuses()[SlotOf(clone)], {0.5f, 0.25f, 0}, 0);

  // The archetype's copy takes no light, so the count stays at 2. Clearing it must not release one
  // either: had the copy kept the source's id, the source would lose its entry here.
  ASSERT_TRUE(factory.mArchetypes.MakeArchetype(source->mOwner));
  EXPECT_EQ(Table().Count(), 2);
  factory.mArchetypes.Clear();
  EXPECT_EQ(Table().Count(), 2);
  EXPECT_TRUE(Table().SlotOf(uint32_t(source->mLightId)).has_value());

  // CopyFrom trades the held light for a fresh one and takes the other's colours.
  LightSource* target = MakeLight({0, 0, 0});
  const int oldId = target->mLightId;
  EXPECT_EQ(target->CopyFrom(source), target);
  EXPECT_NE(target->mLightId, oldId);
  EXPECT_NE(target->mLightId, source->mLightId);
  EXPECT_FALSE(Table().SlotOf(uint32_t(oldId)).has_value());
  // Source, clone and target: the target's old light was released, so the exchange adds none.
  EXPECT_EQ(Table().Count(), 3);
  ExpectNear(target->mDiffuse, {0.5f, 0.25f, 0});
}

TEST_F(LightSourceTest, EditorUpdateMarksTheLightWithASphereInItsDiffuseColour) {
  LightSource* light = MakeLight({1, 2, 3});
  light->mDiffuse = {1.0f, 0.5f, 2.0f};  // above 1 is clamped, not wrapped
  // The line list is global, so it is emptied first to leave only this light's sphere, and again
  // at the end for the tests that follow.
  gDebugDraw.Clear();
  light->EditorUpdate();
  ASSERT_GT(gDebugDraw.LineCount(), 0u);
  // 0.5 * 255 is 127.5, which is cut to 127, and the 2.0 is held at 255.
  const uint32_t expected = DebugDraw::PackColor(255, 127, 255, 255);
  for (const DebugVertex& vertex : gDebugDraw.Vertices()) {
    EXPECT_EQ(vertex.color, expected);
    const vec3 fromCentre(vertex.x - 1, vertex.y - 2, vertex.z - 3);
    // Every line end lies 0.05 from the owner's place at (1, 2, 3). Squared lengths are compared,
    // hence the small tolerance.
    EXPECT_NEAR(gmath::LengthSquared(fromCentre), 0.05f * 0.05f, 1e-5f);
  }
  gDebugDraw.Clear();
}

// ---------------------------------------------------------------------------------------------
// Files

TEST(LightSourceFile, SavesFourVectorsAndReadsThemBackByPosition) {
  LightSource light;
  light.mAmbient = {0.125f, 0.25f, 0.375f};
  light.mDiffuse = {0.5f, 0.625f, 0.75f};
  light.mSpecular = {0.875f, 1.0f, 0.0625f};
  // 0.09 and 0.032 have no exact binary form, so the exact comparison after reading also checks
  // that enough digits are written.
  light.mAttenuation = {1.0f, 0.09f, 0.032f};
  Serializer writer;
  writer.BeginRoot("LightSource");
  light.Serialize(writer);
  const std::string text = writer.SaveText();
  const size_t ambient = text.find("<mAmbient X=\"0.125\" Y=\"0.25\" Z=\"0.375\"");
  const size_t diffuse = text.find("<mDiffuse X=\"0.5\"");
  const size_t specular = text.find("<mSpecular X=\"0.875\"");
  const size_t attenuation = text.find("<mAttenuation X=\"1");
  // Only the last position needs this check. npos is the largest size_t, so if an earlier element
  // were missing, its order comparison below would fail.
  ASSERT_NE(attenuation, std::string::npos) << text;
  EXPECT_LT(ambient, diffuse);
  EXPECT_LT(diffuse, specular);
  EXPECT_LT(specular, attenuation);

  // Element names are not checked on reading.
  std::string renamed = text;
  for (const char* name : {"mAmbient", "mDiffuse", "mSpecular", "mAttenuation"}) {
    // Turns mAmbient into xAmbient in opening and closing tags alike, which keeps the text well
    // formed. The loop ends because a renamed tag no longer matches.
    for (size_t at = renamed.find(name); at != std::string::npos; at = renamed.find(name)) renamed.replace(at, 1, "x");
  }
  Serializer reader;
  ASSERT_TRUE(reader.LoadText(renamed));
  reader.EnterFirstChild();
  LightSource read;
  read.Deserialize(reader);
  EXPECT_FALSE(reader.Failed());
  ExpectNear(read.mAmbient, light.mAmbient);
  ExpectNear(read.mDiffuse, light.mDiffuse);
  ExpectNear(read.mSpecular, light.mSpecular);
  ExpectNear(read.mAttenuation, light.mAttenuation);
}

TEST(LightSourceWithoutRenderer, KeepsItsValuesAndTouchesNoTable) {
  // The renderer pointer is global, so an earlier test that left it set would make this one
  // meaningless.
  ASSERT_EQ(gGraphics, nullptr);
  LightSource light;
  light.Initialize();
  EXPECT_FALSE(light.HasLight());
  ExpectNear(light.SetDiffuse({0.5f, 0.5f, 0.5f}), {1, 1, 1});
  ExpectNear(light.mDiffuse, {0.5f, 0.5f, 0.5f});
}

// ---------------------------------------------------------------------------------------------
// Inspector

class LightInspectorTest : public LightSourceTest {
 protected:
  void SetUp() override {
    OrxTest::CreateBareImGuiContext();
  }
  void TearDown() override { ImGui::DestroyContext(); }

  // Runs one complete ImGui frame. Mouse state set before the call is what that frame sees, so a
  // test plays a gesture as a series of input changes, each followed by a frame. The window's
  // place and size are fixed to keep mouse positions predictable.
  void DrawFrame(LightSource& light) {
    ImGui::GetIO().DeltaTime = 1.0f / 60.0f;
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(400, 300));
    ImGui::Begin("Inspector");
    // Taken before Inspect draws, so it is the middle of the first row, where the diffuse control
    // is.
    diffuseRowCentre = ImGui::GetCursorScreenPos().y + ImGui::GetFrameHeight() / 2;
    light.Inspect();
    ImGui::End();
    ImGui::Render();
  }

  float diffuseRowCentre = 0.0f;
};

TEST_F(LightInspectorTest, ADraggedDiffuseIsClampedUndoneAndRedoneInTheTable) {
  LightSource* light = MakeLight({0, 0, 0});
  UndoStack stack;
  SetActiveUndoStack(&stack);
  ImGuiIO& io = ImGui::GetIO();
  // The first frame only finds the row's height on screen. The next one puts the mouse over the
  // control before the button goes down, so the press lands on an item that is already hovered.
  DrawFrame(*light);
  io.MousePos = ImVec2(90.0f, diffuseRowCentre);
  DrawFrame(*light);
  io.MouseDown[0] = true;
  DrawFrame(*light);
  for (int step = 1; step <= 5; ++step) {
    // Five steps of 60 pixels take the mouse from 90 to -210, past the window's left edge. The
    // held control keeps following it, far enough to push the value below 0 if nothing clamped it.
    io.MousePos = ImVec2(90.0f - 60.0f * float(step), diffuseRowCentre);
    DrawFrame(*light);
  }
  io.MouseDown[0] = false;
  DrawFrame(*light);

  EXPECT_EQ(light->mDiffuse.x, 0.0f);  // the colour range is 0 to 1
  EXPECT_EQ(Table().Diffuses()[SlotOf(light)].x, 0.0f);
  ASSERT_GE(stack.Size(), 1u);
  // Undoes until nothing is left, so the test does not depend on how many entries one drag makes.
  while (stack.Undo()) {
  }
  // Undo writes to the table. The component's own field is checked only after the next frame, when
  // the inspector has read the table back.
  ExpectSlot(Table().Diffuses()[SlotOf(light)], {1, 1, 1}, 0);
  DrawFrame(*light);  // the inspector reads the table back
  ExpectNear(light->mDiffuse, {1, 1, 1});
  gDebugDraw.Clear();
  light->EditorUpdate();
  ASSERT_GT(gDebugDraw.LineCount(), 0u);
  EXPECT_EQ(gDebugDraw.Vertices()[0].color, DebugDraw::PackColor(255, 255, 255, 255));
  gDebugDraw.Clear();

  while (stack.Redo()) {
  }
  EXPECT_EQ(Table().Diffuses()[SlotOf(light)].x, 0.0f);
  // The stack is a local variable, so the global pointer to it has to be dropped before the test
  // returns.
  SetActiveUndoStack(nullptr);
}

TEST_F(LightInspectorTest, DrawingChangesNothing) {
  LightSource* light = MakeLight({0, 0, 0});
  light->SetAttenuation({1, 0.09f, 0.032f});
  UndoStack stack;
  SetActiveUndoStack(&stack);
  // Three idle frames must record no undo entry. The exact comparison afterwards would also catch
  // a control that wrote back a rounded value.
  for (int frame = 0; frame < 3; ++frame) DrawFrame(*light);
  SetActiveUndoStack(nullptr);
  EXPECT_EQ(stack.Size(), 0u);
  ExpectNear(light->mAttenuation, {1, 0.09f, 0.032f});
}

}  // namespace
