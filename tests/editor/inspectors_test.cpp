// The Component Editor's actions and every component type's inspector, in an engine without a
// window. The sanitizer build runs these too.
#include <cstring>

#include "editor/EditorEngine.h"
#include "editor/EditorKeys.h"
#include "graphics/GraphicsSystem.h"
#include "graphics/MeshRenderer.h"
#include "objects/ComponentType.h"

namespace Framework {
namespace {

using OrxTest::EditorEngine;

// Splits a list in the form Dear ImGui combos take: "A\0B\0" gives A and B. The last name needs
// its zero too, because without one find returns npos, and npos + 1 wraps to 0 and restarts the
// scan.
std::vector<std::string> Names(const std::string& zeroSeparated) {
  std::vector<std::string> names;
  for (size_t start = 0; start < zeroSeparated.size();) {
    const size_t end = zeroSeparated.find('\0', start);
    names.push_back(zeroSeparated.substr(start, end - start));
    start = end + 1;
  }
  return names;
}

class Inspectors : public EditorEngine {
 protected:
  // Every component's inspector and editor view in one Dear ImGui frame of its own, between two
  // engine frames (the editor's context, with its frame already rendered).
  static void InspectAll(Composition& object) {
    ImGui::NewFrame();
    ImGui::Begin("probe");
    for (Component* component = object.mFirstComponent; component; component = component->mNext) {
      // Inspectors of different components may use equal labels. The component's address as an id
      // scope keeps their widgets apart.
      ImGui::PushID(component);
      component->Inspect();
      component->EditorUpdate();
      ImGui::PopID();
    }
    ImGui::End();
    ImGui::Render();
  }
};

TEST_F(Inspectors, EveryRegisteredTypeIsAddedInspectedAndDeleted) {
  Composition* object = MakeObject("Everything");
  Select({object});
  // The inspected object follows the selection during the editor's frames, so it is read only
  // after some have run.
  Frames(2);
  ASSERT_EQ(mEditor->mInspectedObject, object->mId);
  const std::vector<std::string> types = Names(mEditor->mComponentNames);
  ASSERT_GE(types.size(), 9u);
  for (const std::string& type : types) {
    // A new object already has its Transform, and a second component of one type is refused, as
    // checked further down.
    if (type == "Transform") continue;
    EXPECT_NE(mEditor->AddComponentToInspected(type), nullptr) << type;
    EXPECT_EQ(Lines().back(), "[ADDED] Component <" + type + "> to Game Object w GUID [" +
                                  LevelEditor::GuidToString(object->mId) + "]");
  }
  // Several rounds let the new components live through engine updates as well as inspection, all
  // of them attached at once.
  for (int frame = 0; frame < 3; ++frame) {
    Frames(1);
    InspectAll(*object);
  }
  EXPECT_EQ(mEditor->AddComponentToInspected("MeshRenderer"), nullptr);
  EXPECT_EQ(Lines().back(), "[ERROR] Game Object w GUID [" + LevelEditor::GuidToString(object->mId) +
                                "] already have Component <MeshRenderer>");
  EXPECT_FALSE(mEditor->DeleteComponent(*object, object->GetTransform(), true)) << "a Transform stays";
  // In attach order: a body goes while its shapes stay, a renderer while its light stays.
  while (Component* next = object->mFirstComponent->mNext) {
    ASSERT_TRUE(mEditor->DeleteComponent(*object, next, true));
    Frames(1);
    InspectAll(*object);
  }
  EXPECT_EQ(CountLinesStartingWith("[REMOVED] Component <"), types.size() - 1);
  EXPECT_EQ(object->ComponentCount(), 1);
  Frames(2);
}

TEST_F(Inspectors, DeletingAComponentDropsItsUndoRecords) {
  Composition* object = MakeObject("Crate");
  Select({object});
  Frames(2);
  auto* first = static_cast<MeshRenderer*>(mEditor->AddComponentToInspected("MeshRenderer"));
  ASSERT_NE(first, nullptr);
  // Leaves a record that refers to `first`, which is about to be deleted.
  mEditor->mUndoStack.Push(first, &MeshRenderer::SetRoughness, 0.25f);
  ASSERT_TRUE(mEditor->DeleteComponent(*object, first, true));
  // If the new renderer were given the old one's memory, a record left behind would write into it.
  // The roughness of 0.75 set below would then change on undo.
  auto* second = static_cast<MeshRenderer*>(mEditor->AddComponentToInspected("MeshRenderer"));
  ASSERT_NE(second, nullptr);
  second->roughness = 0.75f;
  Press(kKeyF7);
  EXPECT_EQ(second->roughness, 0.75f) << "the old record must not reach the new renderer";
  EXPECT_EQ(mEditor->mUndoStack.Size(), 0u);
}

TEST_F(Inspectors, AnArchetypesComponentIsDeletedFromItsRecordAlone) {
  Composition* barrel = MakeObject("Barrel");
  Select({barrel});
  Frames(2);
  ASSERT_NE(mEditor->AddComponentToInspected("MeshRenderer"), nullptr);
  // The archetype takes the selected object's name and components, hence the lookup of "Barrel"
  // with a renderer in it.
  mEditor->MakeArchetypesFromSelection();
  ArchetypeRecord* record = gFactory->mArchetypes.Find("Barrel");
  ASSERT_NE(record, nullptr);
  Component* renderer = record->object.GetComponent(kMeshRenderer);
  ASSERT_NE(renderer, nullptr);
  EXPECT_FALSE(mEditor->DeleteComponent(record->object, record->object.mFirstComponent, false));
  // The last argument is false for an archetype's record and true for a live object in these
  // tests.
  ASSERT_TRUE(mEditor->DeleteComponent(record->object, renderer, false));
  EXPECT_EQ(record->object.ComponentCount(), 1);
  EXPECT_NE(barrel->GetComponent(kMeshRenderer), nullptr) << "the live object keeps its own";
  // A fresh copy proves that the record itself lost the renderer, since copies are built from it.
  const ObjectId copy = gFactory->mArchetypes.Instantiate("Barrel");
  ASSERT_NE(copy, 0u);
  EXPECT_EQ(gFactory->FindObject(copy)->GetComponent(kMeshRenderer), nullptr);
}

TEST_F(Inspectors, AddComponentWithoutALiveInspectedObjectIsRefused) {
  // No object has this id, so the editor holds an inspected id that leads nowhere.
  mEditor->mInspectedObject = 0x1234;
  EXPECT_EQ(mEditor->AddComponentToInspected("Body"), nullptr);
  EXPECT_EQ(CountLinesStartingWith("[ERROR] No Game Object to add Component <Body> to."), 1u);
}

TEST_F(Inspectors, ANameLongerThanTheFieldIsKeptUntilEdited) {
  const std::string longName(100, 'n');
  Composition* object = MakeObject(longName);
  Select({object});
  // Showing the name in its field for a few frames must not cut it to the size of the edit buffer.
  Frames(3);
  EXPECT_EQ(object->mName, longName);
}

TEST_F(Inspectors, CreateScriptGoesToTheGeneratorOrReportsThatThereIsNone) {
  // With no generator set, the request ends in an error line, and the name field is emptied all
  // the same.
  mEditor->mCreateScript = nullptr;
  std::strcpy(mEditor->mWorldSettingsPanel.newScriptName, "Jumper");
  mEditor->CreateScriptFromPanel();
  EXPECT_EQ(CountLinesStartingWith("[ERROR] Script \"Jumper\" was not created"), 1u);
  EXPECT_EQ(mEditor->mWorldSettingsPanel.newScriptName[0], '\0');
  std::string asked;
  mEditor->mCreateScript = [&](const std::string& name) { asked = name; };
  std::strcpy(mEditor->mWorldSettingsPanel.newScriptName, "Walker");
  mEditor->CreateScriptFromPanel();
  EXPECT_EQ(asked, "Walker");
}

TEST_F(Inspectors, WorldSettingsCameraModeTurnsTheEditorCameraAndBack) {
  Camera* camera = gGraphics->mCameraManager.GetCamera(0);
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->mode, kCameraOrbit) << "the first drawing chooses Orbit";
  // The angles are kept from before the switch, to compare after the way through free-fly and back
  // to orbit.
  const float theta = camera->theta, phi = camera->phi;
  mEditor->mWorldSettingsPanel.cameraModeChoice = 1;
  Frames(1);
  EXPECT_EQ(camera->mode, kCameraFreeFly);
  mEditor->mWorldSettingsPanel.cameraModeChoice = 0;
  Frames(1);
  // The tolerance allows theta a small rounding error from the round trip, while phi is expected
  // to come back exactly.
  EXPECT_NEAR(camera->theta, theta, 1e-6f);
  EXPECT_EQ(camera->phi, phi);
}

}  // namespace
}  // namespace Framework
