// The object list's rules and buttons, grouping and light placement, in an engine without a
// window.
#include <cerrno>
#include <cstring>
#include <set>

#include "editor/EditorEngine.h"
#include "editor/EditorLayout.h"
#include "editor/ObjectSelection.h"
#include "objects/ComponentType.h"
#include "support/FileSizeLimit.h"

namespace Framework {
namespace {

using gmath::vec3;
using OrxTest::EditorEngine;

// Rules that are plain functions are checked by direct calls with small tables of cases. The rest
// runs through the ObjectList fixture, which sends window messages or key presses to a running
// editor and runs frames so that they take effect. Results are then read from three places: the
// lines the editor logged, the factory's objects and the editor's selection. The selection holds
// positions in the factory's object list, not pointers, so a position means something only against
// the current list. Logged lines add up over a test, so a later count includes the earlier steps.
TEST(ObjectListRules, FilterMatchesSubstringsWithCaseOnlyWhenTheBoxIsClear) {
  struct Case {
    const char* name;
    const char* filter;
    bool ignoreCase;
    bool passes;
  };
  // "g c" finds "Spinning Crate" across the space between its words, so a filter is one piece of
  // text and not a list of words.
  for (const Case& c : {Case{"Crate", "", false, true}, Case{"Crate", "rat", false, true},
                        Case{"CRATE", "crate", false, false}, Case{"CRATE", "crate", true, true},
                        Case{"Spinning Crate", "g c", true, true}, Case{"Lamp", "Crate", true, false}}) {
    EXPECT_EQ(NamePassesFilter(c.name, c.filter, c.ignoreCase), c.passes) << c.name << " / " << c.filter;
  }
  // With case ignored the filter itself becomes upper case, so it can match only row names that
  // are raised to upper case too.
  EXPECT_EQ(FilterForRows("crate", true), "CRATE");
  EXPECT_EQ(FilterForRows("crate", false), "crate");
}

TEST(ObjectListRules, ShiftRangeRunsFromBesideTheFirstRowToTheClickedOne) {
  struct Case {
    int32_t first, clicked;
    std::vector<int32_t> rows;
  };
  // The first row is left out because it is selected already, and the clicked row is always last:
  // 5 to 2 gives 4, 3, 2, and a click on the first row itself adds nothing.
  for (const Case& c : {Case{1, 4, {2, 3, 4}}, Case{5, 2, {4, 3, 2}}, Case{3, 3, {}}, Case{0, 1, {1}}})
    EXPECT_EQ(ShiftRangeRows(c.first, c.clicked), c.rows) << c.first << " -> " << c.clicked;
}

class ObjectList : public EditorEngine {
 protected:
  // The centre of a row of the tree: under the tab bar, the "Object Type" line, the filter line
  // and the child region's padding; each row is one frame high plus the item spacing.
  static OrxTest::Point Row(int row) {
    // The style and font sizes are read from the live ImGui context, so one must be current. Rows
    // lie frame plus spacing apart, and the last half frame moves the point from a row's top edge
    // to its middle.
    const ImGuiStyle& style = ImGui::GetStyle();
    const float frame = ImGui::GetFrameHeight(), line = ImGui::GetFontSize() + style.ItemSpacing.y;
    const float top = 19.0f + style.WindowPadding.y + frame + style.ItemSpacing.y + line + frame +
                      style.ItemSpacing.y + style.WindowPadding.y;
    return {60.0f, top + float(row) * (frame + style.ItemSpacing.y) + frame * 0.5f};
  }
  // The modifier goes down before the mouse moves and comes up after the button, so it is held for
  // the whole click; 0 means no key. Press and release fall in separate frames, after two frames
  // in which the list can see the pointer over the row.
  void ClickRow(int row, int modifier = 0) {
    const OrxTest::Point at = Row(row);
    const int64_t packed = Platform::PackLowHigh(int(at.x), int(at.y));
    if (modifier) Send(Platform::WM_KEYDOWN, uint64_t(modifier));
    Send(Platform::WM_MOUSEMOVE, 0, packed);
    Frames(2);
    Send(Platform::WM_LBUTTONDOWN, 0, packed);
    Frames(1);
    Send(Platform::WM_LBUTTONUP, 0, packed);
    Frames(1);
    if (modifier) Send(Platform::WM_KEYUP, uint64_t(modifier));
    Frames(1);
  }
};

TEST_F(ObjectList, ClicksCtrlClicksAndShiftClicksOnRowsSelectInTheirOrder) {
  std::vector<Composition*> objects;
  // With no parents and no filter, row, position in the factory's list and index in this vector
  // are the same number.
  for (const char* name : {"Zero", "One", "Two", "Three", "Four", "Five"}) objects.push_back(MakeObject(name));
  Frames(1);
  ClickRow(1);
  EXPECT_EQ(Lines().back(), "One w ID : [" + LevelEditor::GuidToString(objects[1]->mId) + "]");
  EXPECT_EQ(mEditor->mSelection, (std::vector<int32_t>{1}));
  ClickRow(3, Platform::VK_CONTROL);
  EXPECT_EQ(mEditor->mSelection, (std::vector<int32_t>{1, 3}));
  ClickRow(5, Platform::VK_SHIFT);  // from the first highlighted row, 1, down to 5
  // The range from 1 to 5 is 2, 3, 4, 5. Row 3 is selected already and keeps its place, so only 2,
  // 4 and 5 are appended.
  EXPECT_EQ(mEditor->mSelection, (std::vector<int32_t>{1, 3, 2, 4, 5}));
  ClickRow(0);
  EXPECT_EQ(mEditor->mSelection, (std::vector<int32_t>{0}));
  EXPECT_EQ(mEditor->mObjectList.highlightedRows, (std::vector<int32_t>{0}));
}

TEST_F(ObjectList, DeleteKeyDestroysEverySelectedObjectWithOneLineEach) {
  Composition* a = MakeObject("A");
  Composition* b = MakeObject("B");
  Composition* c = MakeObject("C");
  MakeObject("Kept");
  Select({a, b, c, b});  // a repeated entry is still one object
  Press(Platform::VK_DELETE);
  std::set<std::string> guids;
  for (const std::string& line : Lines())
    if (line.rfind("[DELETE] Game Object w GUID : [", 0) == 0) guids.insert(line);
  // Three different lines here and three lines in all below mean that no object was reported
  // twice, although b was selected twice.
  EXPECT_EQ(guids.size(), 3u);
  EXPECT_EQ(CountLinesStartingWith("[DELETE]"), 3u);
  Frames(1);
  // Stops the test here on a wrong count, since the next line indexes the list.
  ASSERT_EQ(gFactory->mObjects.Objects().size(), 1u);
  EXPECT_EQ(gFactory->mObjects.Objects()[0]->mName, "Kept");
  EXPECT_TRUE(mEditor->mSelection.empty());
}

TEST_F(ObjectList, AParentSelectedWithItsChildIsDestroyedOnce) {
  Composition* parent = MakeObject("Parent");
  Composition* child = MakeObject("Child");
  Composition* grandchild = MakeObject("Grandchild");
  ASSERT_TRUE(child->SetParent(parent->mId));
  ASSERT_TRUE(grandchild->SetParent(child->mId));
  // The descendants stand on both sides of their ancestor, so the result can't depend on the
  // parent coming first.
  Select({grandchild, parent, child});
  EXPECT_EQ(TopmostSelected(SelectedObjects(mEditor->mSelection, gFactory->mObjects.Objects())),
            std::vector<Composition*>{parent});
  Press(Platform::VK_DELETE);
  // One line each for parent, child and grandchild; destroying a child again on its own account
  // would add more.
  EXPECT_EQ(CountLinesStartingWith("[DELETE]"), 3u);
  Frames(1);
  EXPECT_TRUE(gFactory->mObjects.Objects().empty());
}

TEST_F(ObjectList, DestructiveKeysWaitWhileATextFieldHasTheKeyboard) {
  Composition* crate = MakeObject("Crate");
  Press('S', Platform::VK_CONTROL);  // no level name yet: Save File opens with its name field active
  Frames(2);
  // Without an active text field the keys below would be free to act, and the test would show
  // nothing.
  ASSERT_TRUE(ImGui::GetIO().WantTextInput);
  Select({crate});
  Press(Platform::VK_DELETE);
  Press('C', Platform::VK_CONTROL);
  Frames(1);
  EXPECT_EQ(gFactory->mObjects.Objects().size(), 1u);
  // A deletion and a clone together would also leave one object, so the log is checked as well as
  // the list.
  EXPECT_EQ(CountLinesStartingWith("[DELETE]") + CountLinesStartingWith("[CLONE]"), 0u);
}

TEST_F(ObjectList, CtrlCClonesEachSelectedObjectAndKeepsTheSelection) {
  Composition* a = MakeObject("A", {1, 0, 0});
  Composition* b = MakeObject("B");
  Select({a, b});
  Press('C', Platform::VK_CONTROL);
  EXPECT_EQ(CountLinesStartingWith("[CLONE] New Game Object GUID : ["), 2u);
  // A clone keeps its source's name, so each name is now found twice.
  EXPECT_EQ(gFactory->FindObjectsByName("A").size(), 2u);
  EXPECT_EQ(gFactory->FindObjectsByName("B").size(), 2u);
  EXPECT_EQ(mEditor->mSelection.size(), 2u);
}

TEST_F(ObjectList, MakeArchetypeRefusesATakenNameWithAnError) {
  Composition* barrel = MakeObject("Barrel");
  Composition* crate = MakeObject("Crate");
  Select({barrel, crate});
  mEditor->MakeArchetypesFromSelection();
  EXPECT_EQ(CountLinesStartingWith("[ARCHETYPE] New Archetype created from Game Object w GUID : ["), 2u);
  ASSERT_EQ(gFactory->mArchetypes.Records().size(), 2u);
  Select({MakeObject("Barrel")});
  mEditor->MakeArchetypesFromSelection();
  // Still the two lines from the first call: the refused object added none.
  EXPECT_EQ(CountLinesStartingWith("[ARCHETYPE]"), 2u);
  EXPECT_EQ(CountLinesStartingWith("[ERROR] An archetype named \"Barrel\" exists already"), 1u);
  EXPECT_EQ(gFactory->mArchetypes.Records().size(), 2u);
}

// A full disk stands in as the file size limit: the write fails part-way with the system's reason.
TEST_F(ObjectList, MakeArchetypeSaysArchetypeOnlyWhenTheFileWasWrittenAndWhyNotOtherwise) {
  Composition* crate = MakeObject("Crate");
  Composition* odd = MakeObject("Odd\rName");
  Select({crate, odd});
  {
    // The limit lives only in this block, so the second attempt below writes without it.
    const OrxTest::FileSizeLimit limit(16);
    mEditor->MakeArchetypesFromSelection();
  }
  const std::string guid = LevelEditor::GuidToString(crate->mId);
  EXPECT_EQ(CountLinesStartingWith("[ARCHETYPE]"), 0u);
  // The reason is built with strerror because its wording belongs to the system.
  EXPECT_EQ(CountLinesStartingWith("[ERROR] The archetype file was not written (cannot write "
                                   "Resources/Archetype/Archetypes.xml: " + std::string(std::strerror(EFBIG)) +
                                   "); Game Object w GUID : [" + guid + "] made none."),
            1u);
  // The carriage return is shown as a question mark, which keeps the message on one line.
  EXPECT_EQ(CountLinesStartingWith("[ERROR] The name \"Odd?Name\" holds control characters"), 1u);
  // A failed write leaves no record behind, so the same name is free for the retry.
  EXPECT_TRUE(gFactory->mArchetypes.Records().empty());

  // The selection is unchanged: the crate now succeeds, while the odd name is refused a second
  // time.
  mEditor->MakeArchetypesFromSelection();
  EXPECT_EQ(CountLinesStartingWith("[ARCHETYPE] New Archetype created from Game Object w GUID : [" + guid + "]"), 1u);
  EXPECT_EQ(CountLinesStartingWith("[ERROR] The name \"Odd?Name\" holds control characters"), 2u);
  EXPECT_EQ(gFactory->mArchetypes.Records().size(), 1u);
}

TEST_F(ObjectList, CtrlGGroupsUnderTheFirstAndAgainFromAChildUngroupsKeepingWorldPlaces) {
  Composition* first = MakeObject("First", {5, 0, 0});
  first->GetTransform()->Scale = {2, 2, 2};
  Composition* second = MakeObject("Second", {1, 2, 3});
  Composition* third = MakeObject("Third", {-4, 0, 1});
  Select({first, second, third});
  Press('G', Platform::VK_CONTROL);
  EXPECT_EQ(second->mParent, first->mId);
  EXPECT_EQ(third->mParent, first->mId);
  EXPECT_EQ(first->mChildren.size(), 2u);
  EXPECT_TRUE(mEditor->mSelection.empty());
  // The parent sits at x 5 with scale 2, so, with no rotation, staying at (1, 2, 3) in the world
  // takes a local translation of (-2, 1, 1.5).
  const vec3 placed = second->GetTransform()->GetWorldPosition();
  EXPECT_NEAR(placed.x, 1.0f, 1e-5f);
  EXPECT_NEAR(placed.z, 3.0f, 1e-5f);

  // Grouping emptied the selection, so it is made again, this time with a child in front.
  Select({second, third, first});
  Press('G', Platform::VK_CONTROL);
  EXPECT_EQ(second->mParent, 0u);
  EXPECT_EQ(third->mParent, 0u);
  EXPECT_TRUE(first->mChildren.empty());
  // Without a parent, Translation is the world place again, so the values given at creation must
  // be back, free of the parent's offset and scale.
  EXPECT_NEAR(second->GetTransform()->Translation.y, 2.0f, 1e-5f);
  EXPECT_NEAR(third->GetTransform()->Translation.x, -4.0f, 1e-5f);
}

TEST_F(ObjectList, StaleSelectionPositionsAreSkipped) {
  MakeObject("Only");
  // One position past the end of a one-object list and one below zero.
  mEditor->mSelection = {7, -1};
  Press('G', Platform::VK_CONTROL);
  // Set again because Ctrl+G can empty the selection, which would leave the next keys nothing
  // stale to meet.
  mEditor->mSelection = {7, -1};
  Press('C', Platform::VK_CONTROL);
  Press(Platform::VK_DELETE);
  EXPECT_EQ(gFactory->mObjects.Objects().size(), 1u);
}

TEST_F(ObjectList, LAndAClickOnTheViewPlaceASelectedLight) {
  const int64_t centre = Platform::PackLowHigh(683, 300);
  Send(Platform::WM_MOUSEMOVE, 0, centre);
  Frames(2);
  // L stays down until after the button is released, so the whole click happens with the key held.
  Send(Platform::WM_KEYDOWN, 'L');
  Frames(1);
  Send(Platform::WM_LBUTTONDOWN, 0, centre);
  Frames(1);
  Send(Platform::WM_LBUTTONUP, 0, centre);
  Send(Platform::WM_KEYUP, 'L');
  Frames(1);
  const std::vector<Composition*> lights = gFactory->FindObjectsByName("Light");
  ASSERT_EQ(lights.size(), 1u);
  EXPECT_NE(lights[0]->GetComponent(kLightSource), nullptr);
  ASSERT_EQ(mEditor->mSelection.size(), 1u);
  // The new light's position is looked up rather than assumed to be 0.
  EXPECT_EQ(mEditor->mSelection[0], PositionOf(lights[0]));
}

}  // namespace
}  // namespace Framework
