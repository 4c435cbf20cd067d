// The object list window: the tree of live objects with its filter, clicks and buttons, and the
// archetype list.
#include <imgui.h>

#include <algorithm>
#include <cstring>
#include <iterator>

#include "core/CoreEngine.h"
#include "editor/LevelEditor.h"
#include "editor/ObjectSelection.h"
#include "objects/Composition.h"
#include "objects/GameObjectFactory.h"
#include "platform/VirtualKeys.h"

namespace Framework {

namespace {

// Share of the window height given to the archetype list; DrawArchetypesTab turns it into a count
// of items.
constexpr float kArchetypeListShare = 0.33f;

// Finds the object by address with a linear search, so the result holds only until the object
// vector changes. An object that is not in the vector gives -1, which SelectedObjects later drops
// as an invalid position.
int32_t PositionOf(const Composition& object) {
  const std::vector<Composition*>& objects = gFactory->mObjects.Objects();
  const auto found = std::find(objects.begin(), objects.end(), &object);
  return found == objects.end() ? -1 : int32_t(found - objects.begin());
}

bool IsHighlighted(const std::vector<int32_t>& rows, int32_t row) {
  return std::find(rows.begin(), rows.end(), row) != rows.end();
}

// One button row below the tree: two frame paddings, the font and two item spacings.
float ButtonRowHeight() {
  const ImGuiStyle& style = ImGui::GetStyle();
  return style.FramePadding.y * 2.0f + ImGui::GetFontSize() + style.ItemSpacing.y * 2.0f;
}

}  // namespace

void LevelEditor::DrawObjectList() {
  if (!gFactory) return;
  PlaceSidePanel(0.0f, float(mWindowHeight));
  // Cleared on each drawn frame and set again only while the Archetype tab is open, so a collapsed
  // window or a switch of tab ends archetype mode without further code.
  mArchetypeMode = false;
  if (ImGui::Begin("##objectbar", nullptr, kFixedPanelFlags) && ImGui::BeginTabBar("##GameObjectBar")) {
    if (ImGui::BeginTabItem("In-Game Objects")) {
      DrawObjectsTab();
      ImGui::EndTabItem();
    }
    if (ImGui::BeginTabItem("Archetype")) {
      mArchetypeMode = true;
      DrawArchetypesTab();
      ImGui::EndTabItem();
    }
    ImGui::EndTabBar();
  }
  // ImGui needs End after every Begin, whatever Begin returned, whereas EndTabBar and EndTabItem
  // may run only when their Begin calls returned true.
  ImGui::End();
}

void LevelEditor::DrawObjectsTab() {
  ObjectListState& list = mObjectList;
  ImGui::Text("Object Type");
  ImGui::Text("Filter");
  ImGui::SameLine();
  ImGui::InputText("##Filter", list.filter, sizeof list.filter);
  ImGui::SameLine();
  ImGui::Checkbox("##case_sensitive", &list.ignoreCase);

  const ImVec2 room = ImGui::GetContentRegionAvail();
  ImGui::BeginChild("##objectrows", ImVec2(room.x, room.y - ButtonRowHeight()), true);
  const std::string typed = list.filter;
  const std::string rowFilter = FilterForRows(typed, list.ignoreCase);
  // Rows are renumbered from 0 on each draw. DrawObjectNode advances the same counter for the
  // children it shows, so row numbers depend on which parents are open.
  list.rowCounter = 0;
  // A copy: a click may open no new rows, but the loop must not see the vector move under it.
  const std::vector<Composition*> objects = gFactory->mObjects.Objects();
  for (Composition* object : objects) {
    // Only objects without a parent start a tree here, and only their names are tested. The
    // children of a root that passes are drawn under it whatever their names are.
    if (object->mParent == 0 && NamePassesFilter(object->mName, typed, list.ignoreCase))
      DrawObjectNode(*object, rowFilter, list.ignoreCase);
    ++list.rowCounter;
  }
  ImGui::EndChild();

  // While a text field has the keyboard, Delete and Ctrl+C belong to that field and must not
  // delete or clone objects.
  const bool keysFree = !TextFieldHasKeyboard();
  const bool create = ImGui::Button("Create");
  ImGui::SameLine();
  // The button stands left of the || so that it is drawn on every frame; with the key test first,
  // a key press would skip drawing it.
  const bool erase = ImGui::Button("Delete") || (keysFree && KeyTriggered(Platform::VK_DELETE));
  ImGui::SameLine();
  const bool clone = ImGui::Button("Clone") || (keysFree && KeyHeld(Platform::VK_CONTROL) && KeyTriggered('C'));
  ImGui::SameLine();
  const bool archetype = ImGui::Button("Make Archetype");
  // The actions wait until the tree and all four buttons are drawn, so objects are created or
  // destroyed only after the loop above has finished with its pointers.
  if (create) CreateObjectFromList();
  if (erase) DeleteSelectedObjects();
  if (clone) CloneSelectedObjects();
  if (archetype) MakeArchetypesFromSelection();
}

void LevelEditor::DrawObjectNode(Composition& object, const std::string& filter, bool ignoreCase) {
  ObjectListState& list = mObjectList;
  // Taken before the recursion below, which moves the shared counter on. A parent at row 2 with
  // two leaf children gives them rows 3 and 4 and itself stays row 2.
  const int32_t row = list.rowCounter;
  const std::string guid = GuidToString(object.mId);
  // Every node uses the label "##row", so the GUID on the ID stack is what keeps their ImGui state
  // apart, even for objects with equal names.
  ImGui::PushID(guid.c_str());
  ImGui::AlignTextToFramePadding();
  ImGuiTreeNodeFlags flags = IsHighlighted(list.highlightedRows, row) ? ImGuiTreeNodeFlags_Selected : 0;
  // NoTreePushOnOpen means a leaf pushes nothing, so this branch has no TreePop; the open parent's
  // branch needs one.
  if (object.mChildren.empty()) {
    ImGui::TreeNodeEx("##row", flags | ImGuiTreeNodeFlags_Leaf | ImGuiTreeNodeFlags_NoTreePushOnOpen, "%s",
                      object.mName.c_str());
    if (ImGui::IsItemClicked(0)) {
      // Seeds both lists before the click is handled. With Shift held, the range then starts and
      // ends on this row and adds nothing more, so the first click selects just this object.
      if (mSelection.empty()) {
        list.highlightedRows.push_back(row);
        AddToSelection(mSelection, PositionOf(object));
      }
      ClickObjectRow(object, row, filter, ignoreCase);
    }
  } else if (ImGui::TreeNodeEx("##row", flags | ImGuiTreeNodeFlags_OpenOnArrow, "%s", object.mName.c_str())) {
    // An opened parent draws its children and takes no click itself.
    const std::vector<ObjectId> children = object.mChildren;
    for (ObjectId childId : children) {
      Composition* child = gFactory->FindObject(childId);
      // An id that finds no object is skipped before the counter moves, so it takes up no row.
      if (!child) continue;
      ++list.rowCounter;
      DrawObjectNode(*child, filter, ignoreCase);
    }
    ImGui::TreePop();
  } else if (ImGui::IsItemClicked(0)) {
    ClickObjectRow(object, row, filter, ignoreCase);
  }
  ImGui::PopID();
}

void LevelEditor::ClickObjectRow(Composition& object, int32_t row, const std::string& filter, bool ignoreCase) {
  ObjectListState& list = mObjectList;
  const std::string guid = GuidToString(object.mId);
  mConsole.AddLog("%s w ID : [%s]", object.mName.c_str(), guid.c_str());
  const int32_t position = PositionOf(object);
  // Ctrl+click only adds: on a row that is already highlighted it changes nothing and does not
  // deselect.
  if (ImGui::GetIO().KeyCtrl) {
    if (!IsHighlighted(list.highlightedRows, row)) {
      AddToSelection(mSelection, position);
      list.highlightedRows.push_back(row);
    }
    return;
  }
  // Without a highlighted row a Shift range has no start: it is a plain click then.
  if (KeyHeld(Platform::VK_SHIFT) && !list.highlightedRows.empty()) {
    const std::vector<Composition*>& objects = gFactory->mObjects.Objects();
    // The first highlighted row is the anchor. New rows are appended behind it, so it stays put
    // over several Shift+clicks. With the anchor at 2, a click on 5 yields 3, 4 and 5, and the
    // anchor itself is already in the list.
    for (int32_t rangeRow : ShiftRangeRows(list.highlightedRows.front(), row)) {
      if (rangeRow < 0 || size_t(rangeRow) >= objects.size()) continue;
      // Matched the way the list shows names, so that a ticked case box takes mixed-case names.
      if (!NamePassesFilter(objects[size_t(rangeRow)]->mName, filter, ignoreCase)) continue;
      if (!IsHighlighted(list.highlightedRows, rangeRow)) list.highlightedRows.push_back(rangeRow);
      AddToSelection(mSelection, rangeRow);
    }
    return;
  }
  // A plain click replaces both lists together, which also makes this row the anchor of the next
  // Shift range.
  mSelection.assign(1, position);
  list.highlightedRows.assign(1, row);
}

void LevelEditor::CreateObjectFromList() {
  const ObjectId id = gFactory->CreateObject();
  if (id == 0) return;
  // Relies on the factory appending the new object: with four objects after the call, the
  // selection becomes position 3.
  mSelection.assign(1, int32_t(gFactory->mObjects.Objects().size()) - 1);
  mConsole.AddLog("[CREATE] Game Object w GUID : [%s]", GuidToString(id).c_str());
}

void LevelEditor::DeleteSelectedObjects() {
  const std::vector<Composition*> selected = SelectedObjects(mSelection, gFactory->mObjects.Objects());
  // Logged before anything is destroyed, because the ids are read through the object pointers.
  for (Composition* object : selected)
    mConsole.AddLog("[DELETE] Game Object w GUID : [%s]", GuidToString(object->mId).c_str());
  // A selected descendant goes with its selected ancestor, once.
  for (Composition* object : TopmostSelected(selected)) gFactory->mObjects.DestroyRecursive(object->mId);
  // Positions and rows are bare indices, so any kept past the deletion could point at other
  // objects.
  mSelection.clear();
  mObjectList.highlightedRows.clear();
}

void LevelEditor::CloneSelectedObjects() {
  // SelectedObjects returns its own vector, so the loop does not walk the object list that cloning
  // adds to.
  for (Composition* object : SelectedObjects(mSelection, gFactory->mObjects.Objects())) {
    const ObjectId source = object->mId;
    const ObjectId copy = gFactory->mObjects.Clone(source);
    // An id of 0 means no copy was made; the rest of the selection is still cloned.
    if (copy == 0) continue;
    mConsole.AddLog("[CLONE] New Game Object GUID : [%s] from Game Object w GUID : [%s]", GuidToString(copy).c_str(),
                    GuidToString(source).c_str());
  }
}

void LevelEditor::MakeArchetypesFromSelection() {
  ArchetypeStore& archetypes = gFactory->mArchetypes;
  for (Composition* object : SelectedObjects(mSelection, gFactory->mObjects.Objects())) {
    const std::string guid = GuidToString(object->mId);
    std::string whyNot;
    if (archetypes.MakeArchetype(object->mId, &whyNot))
      mConsole.AddLog("[ARCHETYPE] New Archetype created from Game Object w GUID : [%s]", guid.c_str());
    else
      mConsole.AddLog("[ERROR] %s; Game Object w GUID : [%s] made none.", whyNot.c_str(), guid.c_str());
  }
}

// The item callback of the ListBox below. It hands out a pointer into the record's own key, so no
// temporary string is involved, and returns false for a row outside the records.
bool LevelEditor::ObjectListBox(void*, int row, const char** name) {
  if (!gFactory) return false;
  const auto& records = gFactory->mArchetypes.Records();
  if (row < 0 || size_t(row) >= records.size()) return false;
  *name = std::next(records.begin(), row)->first.c_str();
  return true;
}

void LevelEditor::DrawArchetypesTab() {
  const auto& records = gFactory->mArchetypes.Records();
  ImGui::Text("Archetype");
  // Converts pixels to items at 10 pixels each, cut to a whole number: a window 900 high gives 900
  // * 0.33 / 10 = 29.7, so 29 items.
  const int heightInItems = int(float(mWindowHeight) * kArchetypeListShare / 10.0f);
  ImGui::ListBox("##archetypelist", &mArchetypeRow, &LevelEditor::ObjectListBox, nullptr, int(records.size()),
                 heightInItems);
  // The row is checked on each press because it outlives the frame: it may be negative, or past
  // the end once there are fewer records.
  if (ImGui::Button("Clone to Game") && mArchetypeRow >= 0 && size_t(mArchetypeRow) < records.size()) {
    const std::string name = std::next(records.begin(), mArchetypeRow)->first;
    gFactory->mArchetypes.Instantiate(name);
  }
}

}  // namespace Framework
