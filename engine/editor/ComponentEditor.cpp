// The Component Editor and the Archetype Editor on the right edge: the object's own fields, every
// component's inspector in a collapsing section, and the Add Component control.
#include <imgui.h>

#include <cstring>
#include <iterator>

#include "core/CoreEngine.h"
#include "editor/EditorGlobals.h"
#include "editor/LevelEditor.h"
#include "objects/Component.h"
#include "objects/ComponentType.h"
#include "objects/Composition.h"
#include "objects/GameObjectFactory.h"
#include "objects/Transform.h"
#include "physics/PhysicsSystem.h"
#include "platform/VirtualKeys.h"

namespace Framework {

namespace {

// The component region takes half the window's height, whatever number of sections it has to
// scroll.
constexpr float kComponentRegionShare = 0.5f;
constexpr float kValueColumn = 110.0f;
constexpr float kActiveColumn = 225.0f;

void PlaceInspectorWindow(int windowWidth, int windowHeight) {
  PlaceSidePanel(float(windowWidth) - kInspectorRightMargin, float(windowHeight));
}

// The camera component opens its picture window in its EditorUpdate: its home is the free
// view's top right corner, clear of the profiler.
void PlaceCameraWindow(int windowWidth, int windowHeight) {
  const FreeView room = FreeViewRoom(float(windowWidth), float(windowHeight));
  // Normally only a window with no remembered place is put here, so one the user has moved stays
  // put; the reset flag forces the place on each call.
  const ImGuiCond placement = ResetWindowsFlag ? ImGuiCond_Always : ImGuiCond_FirstUseEver;
  ImGui::SetNextWindowPos(ImVec2(room.right - kCameraWindowWidth, room.top), placement);
  ImGui::SetNextWindowSize(ImVec2(kCameraWindowWidth, kCameraWindowHeight), placement);
}

// A name field over a copy of the name (at most 63 characters); true when the text was edited.
bool NameField(const char* id, std::string& name) {
  char buffer[kNameFieldSize] = {};
  // strncpy adds no terminator when the name fills its limit; the zeroed last byte of the buffer
  // provides it.
  std::strncpy(buffer, name.c_str(), sizeof buffer - 1);
  // Leaves before the assignment, so a name longer than the field keeps its full text until
  // someone edits it.
  if (!ImGui::InputText(id, buffer, sizeof buffer)) return false;
  name = buffer;
  return true;
}

// Unlinks a component from its object's list; false when it is not there.
bool Unlink(Composition& object, Component* component) {
  // Walks the links rather than the components, so the head needs no special case: to remove B
  // from A, B, C, link is the address of A's mNext, which then receives C.
  for (Component** link = &object.mFirstComponent; *link; link = &(*link)->mNext) {
    if (*link != component) continue;
    *link = component->mNext;
    // The component is only detached, not destroyed; that is left to the caller.
    component->mNext = nullptr;
    return true;
  }
  return false;
}

bool PhysicsRuns() { return gPhysics && gPhysics->mPhysicsActive; }

// The n-th name of a list of names each followed by a zero byte; empty past the end.
std::string NthName(const std::string& names, int32_t row) {
  // For "Ab", zero, "Cd", zero and row 1, the first pass ends at 2 and moves start to 3, and the
  // second returns "Cd". Row 2 finds start at 6, the size, and gives an empty string, as does a
  // negative row.
  size_t start = 0;
  for (int32_t index = 0; start < names.size(); ++index) {
    const size_t end = names.find('\0', start);
    // A last name without its zero byte also works: end is then npos, and substr stops at the end
    // of the string.
    if (index == row) return names.substr(start, end - start);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return {};
}

}  // namespace

void LevelEditor::DrawInspector() {
  // Comes before the early return, so the gizmo begins its frame even when no inspector is drawn.
  mGizmo.NewFrame();
  if (!gFactory) return;
  if (mArchetypeMode) DrawArchetypeEditor();
  else DrawComponentEditor();
}

void LevelEditor::DrawComponentEditor() {
  const std::vector<Composition*>& objects = gFactory->mObjects.Objects();
  // With nothing selected the first object is shown; with several selected, the first of the
  // selection.
  const int32_t position = mSelection.empty() ? 0 : mSelection.front();
  if (objects.empty() || position < 0 || size_t(position) >= objects.size()) return;
  Composition& object = *objects[size_t(position)];
  PlaceInspectorWindow(mWindowWidth, mWindowHeight);
  if (ImGui::Begin("Component Editor", nullptr, kFixedPanelFlags)) {
    // Remembered by id for Add Component, which looks the object up again, so it must be set
    // before the component list is drawn.
    mInspectedObject = object.mId;
    ImGui::Text("GUID : ");
    ImGui::SameLine(kValueColumn);
    ImGui::Text("%s", GuidToString(object.mId).c_str());
    ImGui::SameLine(kActiveColumn);
    ImGui::Text("Object Active");
    ImGui::SameLine();
    ImGui::Checkbox("##ObjActive", &object.mActive);
    ImGui::Text("Selected Object : ");
    ImGui::SameLine(kValueColumn);
    // The field works on a copy, so that a change goes through SetName.
    std::string name = object.mName;
    if (NameField("##selectedobj", name)) object.SetName(name);
    ImGui::Text("In-Game Tag");
    ImGui::SameLine(kValueColumn);
    // The tag names are one string with zero bytes between them; the last argument is how many
    // rows the open list shows, not the number of names.
    ImGui::Combo("##ingametag", &object.mTag, mTagNames.c_str(), kTagCount);
    DrawComponentList(object, true);
  }
  // Needed even when Begin returned false, as for a collapsed window.
  ImGui::End();
}

// The bordered region of component sections between two separators, then Add Component.
void LevelEditor::DrawComponentList(Composition& object, bool liveObject) {
  ImGui::Separator();
  const ImVec2 size(ImGui::GetContentRegionAvail().x, float(mWindowHeight) * kComponentRegionShare);
  ImGui::BeginChild("##components", size, true);
  int section = 0;
  for (Component* component = object.mFirstComponent; component;) {
    // Read before the section is drawn, because its delete button may destroy the component.
    Component* next = component->mNext;
    // Sections repeat the same labels, so the running number keeps their widgets' ids apart.
    ImGui::PushID(section++);
    DrawComponentSection(object, component, liveObject);
    ImGui::PopID();
    component = next;
  }
  ImGui::EndChild();
  ImGui::Separator();
  DrawAddComponent();
}

// One component's section. A deleted component is set to null.
void LevelEditor::DrawComponentSection(Composition& object, Component*& component, bool liveObject) {
  const int32_t typeId = component->mTypeId;
  // Stands outside the collapsing header, so the gizmo is there even when the Transform section is
  // closed. It needs a live object, with physics not running.
  if (liveObject && typeId == kTransform && !PhysicsRuns() && !mArchetypeMode) {
    mGizmo.HandleKeys(TextFieldHasKeyboard(), KeyHeld(Platform::VK_CONTROL));
    mGizmo.DrawGizmo(*static_cast<Transform*>(component), PhysicsRuns(), mArchetypeMode);
  }
  if (ImGui::CollapsingHeader(ComponentTypeName(typeId), ImGuiTreeNodeFlags_Framed)) {
    component->Inspect();
    ImGui::PushID(typeId);
    // Only noted here and acted on below, since the checkbox in between still reads the component.
    const bool erase = ImGui::Button("Delete Component");
    if (liveObject) {
      ImGui::SameLine();
      ImGui::Text("Is Active");
      ImGui::SameLine();
      ImGui::Checkbox("##compactive", &component->mActive);
    }
    ImGui::PopID();
    // A refused deletion, as for a Transform, carries on as if nothing was pressed. After a real
    // one the component is gone, so the return keeps EditorUpdate from being called on it.
    if (erase && DeleteComponent(object, component, liveObject)) {
      component = nullptr;
      return;
    }
    // One renderer's edits apply to every selected object that has one.
    if (liveObject && typeId == kMeshRenderer) {
      const std::vector<Composition*>& objects = gFactory->mObjects.Objects();
      // Entry 0 is the inspected object, the source of the copy; the test against object also
      // skips it if it is listed again.
      for (size_t entry = 1; entry < mSelection.size(); ++entry) {
        const int32_t other = mSelection[entry];
        if (other < 0 || size_t(other) >= objects.size() || objects[size_t(other)] == &object) continue;
        // Runs on each frame that the section is open, not just after an edit.
        if (Component* renderer = objects[size_t(other)]->GetComponent(kMeshRenderer)) renderer->CopyFrom(component);
      }
    }
  }
  // The placement applies to the next window begun, so it must come directly before EditorUpdate.
  // Both run for closed sections too.
  if (typeId == kCameraComponent) PlaceCameraWindow(mWindowWidth, mWindowHeight);
  component->EditorUpdate();
}

bool LevelEditor::DeleteComponent(Composition& object, Component* component, bool liveObject) {
  const int32_t typeId = component->mTypeId;
  // A Transform is never deleted from here; the press has no effect and no line is logged.
  if (typeId == kTransform) return false;
  mConsole.AddLog("[REMOVED] Component <%s> from Game Object w GUID : [%s]", ComponentTypeName(typeId),
                  GuidToString(object.mId).c_str());
  // Taken while the component is still in the object's list, since the undo records are matched by
  // type and ordinal.
  const int ordinal = object.OrdinalOf(component);
  if (!Unlink(object, component)) return false;
  if (liveObject) {
    // Its records would name the next component of its type, or none.
    mUndoStack.DropRecordsOf(object.mId, typeId, ordinal);
    gFactory->mRegistry.DestroyComponent(component);
  } else {
    // Live and archetype components are given back through different registry calls, so liveObject
    // must match where the object came from.
    gFactory->mRegistry.DestroyArchetypeComponent(component);
  }
  return true;
}

void LevelEditor::DrawArchetypeEditor() {
  const auto& records = gFactory->mArchetypes.Records();
  if (records.empty() || mArchetypeRow < 0 || size_t(mArchetypeRow) >= records.size()) return;
  // The row is a position in the records' order. Records are only read through this reference, so
  // the key found there is used to fetch the one to edit.
  ArchetypeRecord* record = gFactory->mArchetypes.Find(std::next(records.begin(), mArchetypeRow)->first);
  if (!record) return;
  Composition& object = record->object;
  PlaceInspectorWindow(mWindowWidth, mWindowHeight);
  if (ImGui::Begin("Archetype Editor", nullptr, kFixedPanelFlags)) {
    ImGui::Text("Selected Archetype : ");
    ImGui::SameLine(kValueColumn);
    std::string name = object.mName;
    if (NameField("##selectedarchetype", name)) object.SetName(name);
    // False leaves out the gizmo, the active checkbox, the copying to other selected objects and
    // the undo clean-up.
    DrawComponentList(object, false);
  }
  ImGui::End();
}

void LevelEditor::DrawAddComponent() {
  ImGui::Text("Components : ");
  ImGui::SameLine();
  ImGui::Combo("##componentdropdown", &mComponentRow, mComponentNames.c_str(), mComponentCount);
  // The row is turned into a name from the same string the combo shows, so the two cannot
  // disagree.
  if (ImGui::Button("Add Component")) AddComponentToInspected(NthName(mComponentNames, mComponentRow));
}

Component* LevelEditor::AddComponentToInspected(const std::string& typeName) {
  Composition* object = gFactory ? gFactory->FindObject(mInspectedObject) : nullptr;
  // An id that no longer finds an object and a row past the list's end both stop here.
  if (!object || typeName.empty()) {
    mConsole.AddLog("[ERROR] No Game Object to add Component <%s> to.", typeName.c_str());
    return nullptr;
  }
  const std::string guid = GuidToString(object->mId);
  // Refuses a second component of a type the object already has. A name that matches no type
  // passes through to the factory, and a null result from there is returned without a console
  // line.
  for (int32_t typeId = 1; typeId < kComponentTypeCount; ++typeId) {
    if (typeName != ComponentTypeNames[typeId] || !object->GetComponent(typeId)) continue;
    mConsole.AddLog("[ERROR] Game Object w GUID [%s] already have Component <%s>", guid.c_str(), typeName.c_str());
    return nullptr;
  }
  Component* added = gFactory->AddComponent(object->mId, typeName);
  if (added) mConsole.AddLog("[ADDED] Component <%s> to Game Object w GUID [%s]", typeName.c_str(), guid.c_str());
  return added;
}

}  // namespace Framework
