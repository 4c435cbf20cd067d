// The level editor in a whole engine without a window: keys and clicks go through the window
// procedure and the input system, as they do in the game; Dear ImGui builds its frames but
// nothing is drawn.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "GameSession.h"
#include "core/CoreEngine.h"
#include "core/Profiler.h"
#include "core/ResourceIndex.h"
#include "core/WindowSystem.h"
#include "editor/EditorGlobals.h"
#include "editor/EditorKeys.h"
#include "editor/LevelEditor.h"
#include "editor/LevelText.h"
#include "editor/EditorLayout.h"
#include "graphics/DebugDraw.h"
#include "graphics/GraphicsSystem.h"
#include "objects/Composition.h"
#include "objects/GameObjectFactory.h"
#include "objects/LevelFile.h"
#include "objects/ObjectId.h"
#include "objects/Transform.h"
#include "physics/PhysicsSystem.h"
#include "platform/Clock.h"
#include "platform/MessageCodes.h"
#include "platform/VirtualKeys.h"
#include "support/ConsoleRows.h"
#include "support/TestFolders.h"

namespace fs = std::filesystem;

namespace Framework {
namespace {

using OrxTest::LevelObject;
using OrxTest::LevelText;
using OrxTest::Point;

// Object ids in their text form. Two level files that use the same one hold the same object as far
// as merging and undo are concerned.
constexpr const char* kObjectA = "1111-2222-3333-4444";
constexpr const char* kObjectB = "5555-6666-7777-8888";

// Runs a complete engine for each test, in its own scratch folder. Tests send window messages,
// step frames, and then read the editor, the factory and the files on disk. The engine is reached
// through globals as well, so two such fixtures cannot be alive at the same time.
class EditorSession : public ::testing::Test {
 protected:
  // The order matters: the working folder comes before the scan and the system start because
  // resource paths are relative, and the loader, saver and first state are set before the systems
  // initialize.
  void SetUp() override {
    fs::create_directories(mScratch / "Resources/LevelData");
    mFolder = std::make_unique<OrxTest::ScopedWorkingFolder>(mScratch.Path());
    mEngine = std::make_unique<CoreEngine>(mClock);
    gCoreEngine = mEngine.get();
    AddEngineSystems(*mEngine, nullptr, nullptr);
    mEngine->mLevelLoader = LoadLevel;
    mEngine->mLevelSaver = Framework::SaveLevel;
    mEngine->mFirstState = FirstState();
    ScanResources();
    mEngine->InitializeSystems();
    mEditor = mEngine->GetSystem<LevelEditor>(kLevelEditor);
    mWindow = mEngine->GetSystem<WindowSystem>(kWindowSystem);
    // The console's repeat counting follows the engine's clock, so a test decides what repeats.
    mEditor->mConsole.SetClock(mClock);
    // Without a file name Dear ImGui neither reads nor writes its layout file, so no window
    // position carries over from one test to the next.
    ImGui::GetIO().IniFilename = nullptr;
    // The systems exist here but no frame has run, which is the last moment to change what the
    // first layout sees, such as the screen size.
    BeforeFirstFrame();
    Frames(2);
  }
  // SetUp calls this, not the constructor, so an override in a derived fixture takes effect.
  virtual int32_t FirstState() const { return kStateEditor; }
  virtual void BeforeFirstFrame() {}
  // Systems are shut down before they are destroyed, and the global pointer is cleared only after
  // the engine is gone. mEditor and mWindow must not be used after this.
  void TearDown() override {
    mEngine->Shutdown();
    mEngine->DestroySystems();
    mEngine.reset();
    gCoreEngine = nullptr;
    ResetProfiler();
  }

  void Frames(int count) {
    for (int i = 0; i < count; ++i) mEngine->Step();
  }
  // The window procedure runs at once, but the editor reacts in the next frame. Messages sent
  // without Frames between them therefore fall into the same frame, which some tests do on
  // purpose.
  void Send(uint32_t message, uint64_t wParam = 0, int64_t lParam = 0) {
    mWindow->WindowProcedure(message, wParam, lParam);
  }
  // A key pressed for one frame and released in the next; Ctrl held around it when asked.
  void Press(int key, bool withCtrl = false) {
    if (withCtrl) Send(Platform::WM_KEYDOWN, Platform::VK_CONTROL);
    Send(Platform::WM_KEYDOWN, uint64_t(key));
    Frames(1);
    Send(Platform::WM_KEYUP, uint64_t(key));
    // Ctrl goes up after the key but in the same frame, so the chord is whole while the key is
    // down.
    if (withCtrl) Send(Platform::WM_KEYUP, Platform::VK_CONTROL);
    Frames(1);
  }
  // Sends characters without key presses, all within one frame. The cast keeps a byte above 127
  // from becoming a negative number and then a huge 64-bit value. The text goes to whichever field
  // has the keyboard.
  void Type(const std::string& text) {
    for (char c : text) Send(Platform::WM_CHAR, uint64_t(static_cast<unsigned char>(c)));
    Frames(1);
  }
  // The pointer arrives two frames before the button, so Dear ImGui knows what lies under it.
  // Press and release fall in different frames, because a button acts on the release that follows
  // a press it has seen. Fractions of a pixel are cut off.
  void Click(Point point) {
    const int64_t at = Platform::PackLowHigh(int(point.x), int(point.y));
    Send(Platform::WM_MOUSEMOVE, 0, at);
    Frames(2);
    Send(Platform::WM_LBUTTONDOWN, 0, at);
    Frames(1);
    Send(Platform::WM_LBUTTONUP, 0, at);
    Frames(2);
  }

  // Reads the state that is running. A change that was merely requested through mNext shows up
  // here after a frame has carried it out.
  int32_t State() const { return mEngine->mGameStateManager.mCurrent; }
  std::string LevelPath(const std::string& name) const { return mScratch / ("Resources/LevelData/" + name + ".xml"); }
  // The rescan puts the new file into the resource index, from which the Load File dialog gets its
  // rows.
  void WriteLevel(const std::string& name, const std::string& text) {
    OrxTest::WriteWholeFile(LevelPath(name), text);
    ScanResources();
  }
  ObjectId MakeObject(const std::string& name) {
    const ObjectId id = gFactory->CreateObject();
    gFactory->FindObject(id)->SetName(name);
    return id;
  }
  // Destroyed objects can stay in the factory's list for a while, so those marked for it are left
  // out. Sorting makes the result independent of the order of creation: Lamp and then Crate gives
  // Crate, Lamp.
  std::vector<std::string> ObjectNames() const {
    std::vector<std::string> names;
    for (Composition* object : gFactory->mObjects.Objects())
      if (!gFactory->mObjects.IsPendingDestroy(object->mId)) names.push_back(object->mName);
    std::sort(names.begin(), names.end());
    return names;
  }
  const std::vector<std::string>& Lines() const { return mEditor->mConsole.Items(); }
  bool HasLine(const std::string& text) const {
    return std::find(Lines().begin(), Lines().end(), text) != Lines().end();
  }
  // Searching backwards from position 0 can match only at the start of the line, so this is a
  // prefix test.
  bool HasLineStartingWith(const std::string& text) const {
    return std::any_of(Lines().begin(), Lines().end(), [&](const std::string& line) { return line.rfind(text, 0) == 0; });
  }
  size_t CountLinesStartingWith(const std::string& text) const {
    return OrxTest::CountConsoleLinesStartingWith(Lines(), text);
  }
  // Takes the window and font size of this moment. A layout kept across a change of either would
  // give points that miss their widgets.
  OrxTest::EditorLayout Layout() const {
    OrxTest::EditorLayout layout;
    layout.displayWidth = float(mEditor->mWindowWidth);
    layout.displayHeight = float(mEditor->mWindowHeight);
    layout.fontSize = ImGui::GetFontSize();
    return layout;
  }
  // Opens Load File with Ctrl+L, picks the level's row and confirms with Enter.
  void LoadThroughTheDialog(int row) {
    // Rows count from zero in listing order, so with Broken.xml and Good.xml row 1 is Good. The
    // action button opens a confirmation and Enter answers it. The argument false picks the load
    // dialog's geometry, true the save dialog's.
    Press('L', true);
    Frames(2);
    Click(Layout().ListRow(false, row));
    Click(Layout().ActionButton(false));
    Press(Platform::VK_RETURN);
  }

  // Members are destroyed in reverse order, so mFolder goes before mScratch, whose path it was
  // built from, and the engine goes before the clock it was given.
  OrxTest::ScratchFolder mScratch;
  std::unique_ptr<OrxTest::ScopedWorkingFolder> mFolder;
  Platform::ManualClock mClock{1'000'000'000};
  std::unique_ptr<CoreEngine> mEngine;
  // Both point to systems that the engine owns, and are valid from SetUp until TearDown.
  LevelEditor* mEditor = nullptr;
  WindowSystem* mWindow = nullptr;
};

TEST_F(EditorSession, StartsWithTheConsoleAndFallsBackToTheDefaultFontWhenTheFontsAreMissing) {
  EXPECT_EQ(Lines().front(), "ORXConsole Online.");
  EXPECT_TRUE(HasLineStartingWith("[ERROR] Editor font \"Resources/fonts/NotoSansCJKjp-Medium.otf\" is missing"));
  EXPECT_TRUE(HasLineStartingWith("[ERROR] Editor font \"Resources/fonts/calibri.ttf\" is missing"));
  // Two fonts are missing, but the fallback is added once.
  EXPECT_EQ(ImGui::GetIO().Fonts->Fonts.Size, 1);
  EXPECT_EQ(ImGui::GetFontSize(), 13.0f) << "Dear ImGui's own font";
  // The names form one string with a zero after each. The length is given because a plain literal
  // would end at the first zero: 5 + 5 + 7 + 6 + 7 + 8 = 38.
  EXPECT_EQ(mEditor->mTagNames, std::string("NONE\0TEST\0Ground\0DEATH\0PLAYER\0SNOWMAN\0", 38));
  // The 19 letters are searched together with the zero behind them, so a longer name that starts
  // the same way does not count.
  EXPECT_NE(mEditor->mComponentNames.find(std::string("ObjectScriptManager\0", 20)), std::string::npos);
}

class EditorSessionFromTheGame : public EditorSession {
 protected:
  int32_t FirstState() const override { return kStateMainMenu; }
};

TEST_F(EditorSessionFromTheGame, BuildsTheFontsOnlyWhenTheEditorIsFirstEntered) {
  // SetUp has already run two frames in the main menu, so running frames alone does not build
  // fonts.
  EXPECT_EQ(ImGui::GetIO().Fonts->Fonts.Size, 0);
  EXPECT_FALSE(HasLineStartingWith("[ERROR] Editor font"));
  Press(kKeyF3);
  ASSERT_EQ(State(), kStateEditor);
  EXPECT_EQ(ImGui::GetIO().Fonts->Fonts.Size, 1);
  EXPECT_TRUE(HasLineStartingWith("[ERROR] Editor font \"Resources/fonts/calibri.ttf\" is missing"));
}

TEST_F(EditorSession, FunctionKeysSwitchStatesAndF2HidesEverything) {
  // The state is requested directly here, so the test reaches the main menu without relying on the
  // keys it is about to check.
  mEngine->mGameStateManager.mNext = kStateMainMenu;
  Frames(1);
  ASSERT_EQ(State(), kStateMainMenu);
  Press(kKeyF2);
  Press(kKeyF3);
  EXPECT_EQ(State(), kStateMainMenu) << "hidden: F3 does nothing";
  Press(kKeyF2);
  Press(kKeyF3);
  EXPECT_EQ(State(), kStateEditor);
  Press(kKeyF4);
  EXPECT_EQ(State(), 1);
}

TEST_F(EditorSession, EditorFrameQueuesTheGridAndAxes) {
  // From an empty list, so this frame's grid comes first.
  gDebugDraw.Clear();
  Frames(1);
  const std::vector<DebugVertex>& vertices = gDebugDraw.Vertices();
  // The values below fit 20 positions from -10 to 9, each with one line in either direction: 20 x
  // 2 lines x 2 ends = 80 vertices. The last pair of lines starts at 76 and 78.
  ASSERT_GE(vertices.size(), 80u);
  float highest = -100.0f;
  for (size_t i = 0; i < 80; ++i) highest = std::max({highest, vertices[i].x, vertices[i].z});
  EXPECT_EQ(highest, 10.0f) << "lines run from -10 to 10";
  EXPECT_EQ(vertices[78].x, 9.0f) << "the last line across z sits at x = 9";
  EXPECT_EQ(vertices[76].z, 9.0f) << "the last line across x sits at z = 9";
}

// F5 writes the level to temp.xml and plays from it. The second F5 loads that snapshot again, so
// an object made during play is gone while the two original ones are back.
TEST_F(EditorSession, PlayThenStopPutsTheLevelBackAsItWas) {
  MakeObject("Crate");
  MakeObject("Lamp");
  Press(kKeyF5);
  ASSERT_EQ(State(), kStatePlayTest);
  EXPECT_TRUE(fs::exists(LevelPath("temp")));
  EXPECT_EQ(ObjectNames(), (std::vector<std::string>{"Crate", "Lamp"})) << "state 12 plays the snapshot";
  MakeObject("Spawned during the test");
  Press(kKeyF5);
  ASSERT_EQ(State(), kStateEditor);
  EXPECT_FALSE(PlaytestReturnFlag);
  EXPECT_EQ(ObjectNames(), (std::vector<std::string>{"Crate", "Lamp"}));

  Press(kKeyF5);
  ASSERT_EQ(State(), kStatePlayTest);
  // Both keys end in the editor state, so the object list and not the state tells the two ways out
  // apart.
  Press(kKeyF3);
  EXPECT_EQ(State(), kStateEditor);
  EXPECT_TRUE(ObjectNames().empty()) << "leaving with F3 does not bring the snapshot back";
}

TEST_F(EditorSession, CtrlSWithoutALevelNameOpensSaveFile) {
  Press('S', true);
  EXPECT_EQ(mEditor->mDialogId, kDialogSaveFile);
  // Saving under an empty name would create a file called just ".xml", and this is its path.
  EXPECT_FALSE(fs::exists(LevelPath("")));
  EXPECT_FALSE(HasLineStartingWith("[SAVED]"));
}

// The name is typed without a click first. The action button then opens the confirmation, and the
// Enter that did nothing before now saves.
TEST_F(EditorSession, SaveDialogTypesANameConfirmsWithEnterAndCtrlSThenSavesThere) {
  MakeObject("Rock");
  Press('S', true);
  Frames(2);
  Type("Quarry");
  EXPECT_STREQ(mEditor->mSaveName, "Quarry") << "the name field has the keyboard when the dialog opens";
  Press(Platform::VK_RETURN);
  EXPECT_EQ(mEditor->mDialogId, kDialogSaveFile) << "Enter confirms only an open confirmation";
  EXPECT_FALSE(fs::exists(LevelPath("Quarry")));
  Click(Layout().ActionButton(true));
  Press(Platform::VK_RETURN);
  EXPECT_EQ(mEditor->mDialogId, kDialogNone);
  EXPECT_TRUE(HasLine("[SAVED] Quarry.xml has been saved."));
  EXPECT_EQ(CurrentLevelName, "Quarry");
  const std::vector<std::string>& listed = ResourceList("LevelData");
  EXPECT_NE(std::find(listed.begin(), listed.end(), "Quarry.xml"), listed.end()) << "the folder was rescanned";

  MakeObject("Second rock");
  Press('S', true);
  // The first of the two lines came from the dialog. The second shows that Ctrl+S saved directly,
  // since the level now has a name.
  EXPECT_EQ(CountLinesStartingWith("[SAVED] Quarry.xml has been saved."), 2u) << Lines().back();
  EXPECT_NE(OrxTest::ReadWholeFile(LevelPath("Quarry")).find("Second rock"), std::string::npos);
}

// After a command the console's input line keeps the keyboard; undo, save and play still work.
TEST_F(EditorSession, FileUndoAndPlayKeysWorkWhileTheConsoleLineHasTheKeyboard) {
  ImGuiWindow* console = ImGui::FindWindowByName("ORXConsole");
  ASSERT_NE(console, nullptr);
  // The input row sits above the separator and the button row at the window's foot.
  const float footer = OrxTest::EditorLayout::kPadding + ImGui::GetFontSize() + 2.0f * OrxTest::EditorLayout::kSpacingY +
                       1.0f + 0.5f * Layout().FrameHeight();
  // The footer is measured from the window's bottom edge up to the middle of the input row, so it
  // is subtracted from the lower edge. The 60 pixels lead from the left edge into the field.
  Click({console->Pos.x + 60.0f, console->Pos.y + console->Size.y - footer});
  ASSERT_TRUE(ImGui::GetIO().WantTextInput) << "the click reached the input line";
  Type("HELP");
  Press(Platform::VK_RETURN);
  ASSERT_TRUE(HasLineStartingWith("# HELP"));
  ASSERT_TRUE(ImGui::GetIO().WantTextInput) << "the line takes the keyboard back after a command";

  // No change has been recorded, so there is nothing to take back. The console line alone proves
  // that the key got past the input field.
  Press(kKeyF7);
  EXPECT_EQ(Lines().back(), "[UNDO] Undo..");
  Press('S', true);
  EXPECT_EQ(mEditor->mDialogId, kDialogSaveFile) << "Ctrl+S without a name asks for one";
  Press(Platform::VK_ESCAPE);
  Press(kKeyF5);
  EXPECT_EQ(State(), kStatePlayTest);
}

// The editor's first start on a screen of the parameter's size, with no saved layout.
class FirstLayout : public EditorSession, public ::testing::WithParamInterface<std::pair<int, int>> {
 protected:
  // The size must arrive before the first frame, because the windows get their opening positions
  // from the screen they first appear on.
  void BeforeFirstFrame() override {
    Send(Platform::WM_SIZE, Platform::SIZE_RESTORED, Platform::PackLowHigh(GetParam().first, GetParam().second));
  }
  struct Shown {
    std::string name;
    ImRect rect;
  };
  // The top-level windows Dear ImGui drew in the last frame.
  static std::vector<Shown> ShownWindows() {
    // Child windows lie inside their parents and tooltips float above other windows, so both would
    // be reported as overlaps and are left out.
    std::vector<Shown> shown;
    for (ImGuiWindow* window : GImGui->Windows)
      if (window->WasActive && !(window->Flags & (ImGuiWindowFlags_ChildWindow | ImGuiWindowFlags_Tooltip)))
        shown.push_back({window->Name, window->Rect()});
    return shown;
  }
  // Checks three things: each window lies wholly on the screen, no two overlap by more than a
  // border, and the expected panels are among them.
  void ExpectEveryWindowVisible() {
    const ImRect screen(0.0f, 0.0f, float(GetParam().first), float(GetParam().second));
    // Panels that share an edge may cover each other's border line, no more.
    constexpr float kSharedEdge = 2.0f;
    const std::vector<Shown> shown = ShownWindows();
    for (const Shown& window : shown) {
      EXPECT_NE(window.name, "Debug##Default") << "a widget was drawn outside every window";
      EXPECT_TRUE(screen.Contains(window.rect)) << window.name << " reaches off the screen";
      for (const Shown& other : shown) {
        // The elements lie in one vector, so comparing their addresses skips a window against
        // itself and takes each pair once.
        if (&other <= &window) continue;
        ImRect overlap = window.rect;
        // Rectangles that do not meet are clipped to zero width or height here, never to a
        // negative size that would need its own case.
        overlap.ClipWithFull(other.rect);
        // Being thin in one direction is enough: a shared edge of 2 x 600 passes, an overlap of 3
        // x 3 does not.
        EXPECT_TRUE(overlap.GetWidth() <= kSharedEdge || overlap.GetHeight() <= kSharedEdge)
            << window.name << " and " << other.name << " overlap by " << overlap.GetWidth() << " x "
            << overlap.GetHeight();
      }
    }
    // A panel that was not drawn could not overlap anything, so the checks above would pass
    // without it. This asks for each by name.
    for (const char* name :
         {"##objectbar", "Component Editor", "ORXConsole", "World Settings", "System Profiles (MS)", "Camera #No."})
      EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [&](const Shown& window) { return window.name == name; }))
          << name << " is open";
  }
};

TEST_P(FirstLayout, EveryWindowOpensOnTheScreenClearOfTheOthersAndResetWindowsReturnsThere) {
  gFactory->AddComponent(MakeObject("Camera"), "CameraComponent");  // it opens its picture window
  // The selection holds positions in the object list, not object ids, so 0 is the camera object
  // just made.
  mEditor->mSelection = {0};
  Frames(3);
  ExpectEveryWindowVisible();
  // Moved out of place and back again.
  for (const char* name : {"World Settings", "System Profiles (MS)", "ORXConsole", "Camera #No."})
    ImGui::SetWindowPos(name, ImVec2(float(GetParam().first) * 0.4f, float(GetParam().second) * 0.4f));
  Frames(1);
  Click(Layout().FileMenu());
  // The x comes from the first menu row and the y from the row with index 5, the one that puts the
  // windows back.
  Click({Layout().FileMenuItem(0).x, Layout().FileMenuItem(5).y});
  Frames(3);
  ExpectEveryWindowVisible();
}

// The test runs once for each screen size.
INSTANTIATE_TEST_SUITE_P(Screens, FirstLayout, ::testing::Values(std::pair{1366, 768}, std::pair{1920, 1080}));

// Adds pointer, wheel and drag input to the session and reads the effect from the editor's camera.
class EditorCameraMouse : public EditorSession {
 protected:
  // Returns a reference to the live camera, so a test that compares before and after has to copy
  // the values first.
  Camera& EditorCamera() { return *gGraphics->mCameraManager.GetCamera(0); }
  void MoveTo(Point point) {
    Send(Platform::WM_MOUSEMOVE, 0, Platform::PackLowHigh(int(point.x), int(point.y)));
    Frames(2);
  }
  void Wheel(int notches) {
    // The wheel distance travels in the upper half of wParam, with one notch being WHEEL_DELTA, or
    // 120. Two notches would send 240 there and zero in the lower half.
    Send(Platform::WM_MOUSEWHEEL, uint64_t(Platform::PackLowHigh(0, notches * Platform::WHEEL_DELTA)));
    Frames(1);
  }
  // The button goes down at one point, the pointer moves to the other in steps, the button goes
  // up there. Returns how far the camera turned on the way.
  float Drag(uint32_t down, uint32_t up, Point from, Point to) {
    // The pointer rests at the start before the button goes down, so it is settled which window,
    // if any, the press belongs to.
    MoveTo(from);
    const float phiBefore = EditorCamera().phi;
    Send(down, 0, Platform::PackLowHigh(int(from.x), int(from.y)));
    Frames(1);
    // Four equal steps: a drag from x = 60 to x = 100 passes 70, 80, 90 and 100. Single jumps
    // would not show what happens while the pointer crosses from a panel to the view.
    for (int step = 1; step <= 4; ++step) {
      const float t = float(step) / 4.0f;
      MoveTo({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
    }
    Send(up, 0, Platform::PackLowHigh(int(to.x), int(to.y)));
    Frames(1);
    return EditorCamera().phi - phiBefore;
  }
  // The list stands at the left edge, so a fixed point reaches it. The view point below is a share
  // of the window's size.
  Point OverTheObjectList() const { return {60.0f, 300.0f}; }
  Point OverTheView() const { return {float(mEditor->mWindowWidth) * 0.5f, float(mEditor->mWindowHeight) * 0.3f}; }
};

TEST_F(EditorCameraMouse, WheelAndDragsReachTheCameraOnlyWhereNoWindowWantsTheMouse) {
  ASSERT_NE(gGraphics, nullptr);
  EditorCamera().mode = kCameraOrbit;
  MoveTo(OverTheView());
  // A precondition, as is the matching one further down: if the point lay on a panel, the wheel
  // checks would prove nothing.
  ASSERT_FALSE(ImGui::GetIO().WantCaptureMouse) << "the view point lies outside every window";
  gmath::vec3 eye = EditorCamera().position;
  Wheel(1);
  EXPECT_NE(EditorCamera().position.z, eye.z) << "the wheel over the view zooms";

  MoveTo(OverTheObjectList());
  ASSERT_TRUE(ImGui::GetIO().WantCaptureMouse);
  eye = EditorCamera().position;
  Wheel(1);
  Wheel(1);
  EXPECT_EQ(EditorCamera().position.z, eye.z) << "the wheel over the object list scrolls only the list";

  // Exactly zero is expected, because a camera that gets no input keeps the very same angle. Where
  // the button went down decides who owns the drag, not where the pointer is now.
  EXPECT_EQ(Drag(Platform::WM_RBUTTONDOWN, Platform::WM_RBUTTONUP, OverTheObjectList(), OverTheView()), 0.0f)
      << "a right drag that starts on a panel leaves the camera alone, also once it is over the view";
  EXPECT_NE(Drag(Platform::WM_RBUTTONDOWN, Platform::WM_RBUTTONUP, OverTheView(), OverTheObjectList()), 0.0f)
      << "a right drag that starts in the view turns the camera, also over a panel";
  // A middle drag shifts the target and not the angle, so Drag's result is ignored and the target
  // is compared with this copy.
  const gmath::vec3 target = EditorCamera().target;
  Drag(Platform::WM_MBUTTONDOWN, Platform::WM_MBUTTONUP, OverTheObjectList(), OverTheView());
  EXPECT_EQ(EditorCamera().target.x, target.x) << "a middle drag that starts on a panel does not move the view";
  EXPECT_EQ(EditorCamera().target.y, target.y);
  EXPECT_EQ(EditorCamera().target.z, target.z);
}

// xdotool and fast hands deliver a chord's messages between two frames: Ctrl goes down and up
// again around the key, or goes up in the key's own frame.
TEST_F(EditorSession, ChordsWhoseCtrlLastedUnderAFrameStillReachTheirShortcuts) {
  ASSERT_NE(gPhysics, nullptr);
  const bool physicsAtStart = gPhysics->mPhysicsActive;
  // The first chord flips the switch and the second flips it back, so a chord counted twice or
  // missed shows in either round.
  for (int toggle = 1; toggle <= 2; ++toggle) {
    for (uint32_t message : {Platform::WM_KEYDOWN, Platform::WM_KEYUP}) {
      // The two rounds send Ctrl down, P down, Ctrl up, P up. When the frame runs neither key is
      // held any longer, so looking at the held keys alone would miss the chord.
      Send(message, Platform::VK_CONTROL);
      Send(message, 'P');
    }
    Frames(1);
    EXPECT_EQ(gPhysics->mPhysicsActive, toggle == 1 ? !physicsAtStart : physicsAtStart) << "Ctrl+P number " << toggle;
  }

  ImGuiWindow* console = ImGui::FindWindowByName("ORXConsole");
  ASSERT_NE(console, nullptr);
  const float footer = OrxTest::EditorLayout::kPadding + ImGui::GetFontSize() + 2.0f * OrxTest::EditorLayout::kSpacingY +
                       1.0f + 0.5f * Layout().FrameHeight();
  Click({console->Pos.x + 60.0f, console->Pos.y + console->Size.y - footer});
  ASSERT_TRUE(ImGui::GetIO().WantTextInput);
  Type("HELP");
  // Here Ctrl is held for a whole frame, but it goes up in the same frame in which A is pressed.
  Send(Platform::WM_KEYDOWN, Platform::VK_CONTROL);
  Frames(1);
  Send(Platform::WM_KEYDOWN, 'A');
  Send(Platform::WM_KEYUP, 'A');
  Send(Platform::WM_KEYUP, Platform::VK_CONTROL);
  Frames(1);
  Type("x");
  // If the selection had been missed, the line would read "HELPx".
  EXPECT_STREQ(mEditor->mConsole.InputLine(), "x") << "Ctrl+A selected the line, so typing replaced it";
}

// The Edit menu's managers are not built yet: choosing one leaves no dialog open to block the
// file shortcuts.
TEST_F(EditorSession, AManagerStaysOpenUntilEscapeAndThenTheShortcutsWork) {
  // Three frames pass with the manager open to show that it does not close by itself. Ctrl+L after
  // the Escape shows that it no longer holds back the shortcuts.
  for (int32_t manager : {int32_t(kDialogAnimationManager), int32_t(kDialogVideoManager)}) {
    mEditor->OpenDialog(manager);
    Frames(3);
    EXPECT_EQ(mEditor->mDialogId, manager);
    Press(Platform::VK_ESCAPE);
    EXPECT_EQ(mEditor->mDialogId, kDialogNone);
    Press('L', true);
    EXPECT_EQ(mEditor->mDialogId, kDialogLoadFile);
    Press(Platform::VK_ESCAPE);
  }
}

TEST_F(EditorSession, F7AndF8UndoAndRedoTheLastChange) {
  const ObjectId id = MakeObject("Crate");
  Transform* transform = gFactory->FindObject(id)->GetTransform();
  // A record is made of the transform, the setter and the new value. A new object stands at zero,
  // which is what F7 must lead back to.
  mEditor->mUndoStack.Push(transform, &Transform::SetTranslation, gmath::vec3(1.0f, 2.0f, 3.0f));
  Press(kKeyF7);
  EXPECT_EQ(transform->Translation.x, 0.0f);
  EXPECT_EQ(Lines().back(), "[UNDO] Undo..");
  Press(kKeyF8);
  EXPECT_EQ(transform->Translation.z, 3.0f);
  EXPECT_EQ(Lines().back(), "[REDO] Redo..");
  Press(kKeyF8);
  // The single record is already redone, so the second F8 writes its line but has no value to set.
  EXPECT_EQ(CountLinesStartingWith("[REDO] Redo.."), 2u) << "nothing to redo still says so";
  EXPECT_EQ(transform->Translation.z, 3.0f);
}

// Undo records name their object by id, and another level may hold an object of the same id.
class EditorUndoAcrossLevels : public EditorSession {
 protected:
  // The object is looked up by id on each call, since a pointer kept across a load would point to
  // an object that is gone. Null means that the text is no id or that no such object, or no
  // transform, exists. The helpers below use the result unchecked, so their object has to exist.
  Transform* TransformOf(const char* guid) const {
    ObjectId id = 0;
    if (!ObjectIdFromText(guid, id)) return nullptr;
    Composition* object = gFactory->FindObject(id);
    return object ? object->GetTransform() : nullptr;
  }
  void MoveTo(const char* guid, float x) {
    mEditor->mUndoStack.Push(TransformOf(guid), &Transform::SetTranslation, gmath::vec3(x, 0.0f, 0.0f));
  }
  float XOf(const char* guid) const { return TransformOf(guid)->Translation.x; }
  // Turns an id into the position that mSelection expects. An object that is not in the list would
  // give the list's size, which is no valid position.
  int32_t PositionOf(const char* guid) const {
    const auto& objects = gFactory->mObjects.Objects();
    const Composition* owner = gFactory->FindObject(TransformOf(guid)->mOwner);
    return int32_t(std::find(objects.begin(), objects.end(), owner) - objects.begin());
  }
};

TEST_F(EditorUndoAcrossLevels, UndoAfterLoadingAnotherLevelChangesNothingInIt) {
  WriteLevel("First", LevelText({{kObjectA, "First A"}}));
  // This object has the id of the one in First but starts at x = 7. A record kept from First would
  // find it by id and move it to 0 on undo and to 2.5 on redo.
  WriteLevel("Second", LevelText({{kObjectA, "Second A", 7.0f}}));
  LoadThroughTheDialog(0);
  MoveTo(kObjectA, 2.5f);
  LoadThroughTheDialog(1);
  ASSERT_EQ(ObjectNames(), std::vector<std::string>{"Second A"});
  Press(kKeyF7);
  Press(kKeyF8);
  EXPECT_EQ(XOf(kObjectA), 7.0f);
  EXPECT_EQ(mEditor->mUndoStack.Size(), 0u);
}

TEST_F(EditorUndoAcrossLevels, NewFileDropsTheRecordsOfTheLevelItClears) {
  WriteLevel("First", LevelText({{kObjectA, "First A"}}));
  LoadThroughTheDialog(0);
  MoveTo(kObjectA, 2.5f);
  Press('N', true);
  // Ctrl+N merely opens the question. The level and its records go when Enter confirms it.
  Press(Platform::VK_RETURN);
  EXPECT_EQ(mEditor->mUndoStack.Size(), 0u);
}

// The records are pushed for A, C and B, so B is undone first. Extra holds new objects under the
// ids of A and C, but none for B.
TEST_F(EditorUndoAcrossLevels, AMergeDropsTheRecordsOfObjectsItReplacesOrThatWentAndKeepsTheRest) {
  constexpr const char* kObjectC = "9999-aaaa-bbbb-cccc";
  WriteLevel("Base", LevelText({{kObjectA, "A"}, {kObjectB, "B"}, {kObjectC, "C"}}));
  WriteLevel("Extra", LevelText({{kObjectA, "Merged A", 3.0f}, {kObjectC, "Merged C", 4.0f}}));
  ASSERT_TRUE(mEditor->LoadLevelFile("Base"));
  MoveTo(kObjectA, 2.5f);
  MoveTo(kObjectC, 6.0f);
  MoveTo(kObjectB, 1.0f);
  mEditor->mSelection = {PositionOf(kObjectC)};
  mEditor->DeleteSelectedObjects();
  // This frame completes the deletion, so the C that the merge brings is a new object under an id
  // that had become free.
  Frames(1);
  ASSERT_TRUE(mEditor->MergeLevelFile("Extra"));
  Frames(1);
  Press(kKeyF7);
  EXPECT_EQ(XOf(kObjectB), 0.0f) << "B was not replaced: its change is undone";
  Press(kKeyF7);
  // Two more presses, one for each record that A and C would have had. Had they survived, one of
  // them would set x back to 0.
  Press(kKeyF7);
  EXPECT_EQ(XOf(kObjectA), 3.0f) << "the merged A is not the A that was edited";
  EXPECT_EQ(XOf(kObjectC), 4.0f) << "nor is the merged C the C that was deleted";
}

// Ending the play test loads the snapshot, so the objects are new but keep their ids. Unlike a
// load of another level, the records must therefore still apply.
TEST_F(EditorUndoAcrossLevels, UndoWorksOnTheLevelThePlayTestPutsBack) {
  WriteLevel("First", LevelText({{kObjectA, "First A"}}));
  ASSERT_TRUE(mEditor->LoadLevelFile("First"));
  MoveTo(kObjectA, 2.5f);
  Press(kKeyF5);
  ASSERT_EQ(State(), kStatePlayTest);
  Press(kKeyF5);
  ASSERT_EQ(State(), kStateEditor);
  Press(kKeyF7);
  EXPECT_EQ(XOf(kObjectA), 0.0f);
  Press(kKeyF8);
  EXPECT_EQ(XOf(kObjectA), 2.5f);
}

// EditorLayout computes where the dialogs and their buttons are without asking Dear ImGui.
// Comparing it with the real windows shows a change of the dialogs here, before clicks elsewhere
// start to miss.
TEST_F(EditorSession, DialogGeometryMatchesWhatTheGLTestsClick) {
  Press('S', true);
  Frames(2);
  ImGuiWindow* dialog = ImGui::FindWindowByName("Save File");
  ASSERT_NE(dialog, nullptr);
  const OrxTest::EditorLayout layout = Layout();
  EXPECT_EQ(dialog->Pos.x, layout.DialogTopLeft(true).x);
  EXPECT_EQ(dialog->Pos.y, layout.DialogTopLeft(true).y);
  EXPECT_EQ(dialog->Size.y, layout.DialogHeight(true));
  Press(Platform::VK_ESCAPE);
  Press('L', true);
  Frames(2);
  dialog = ImGui::FindWindowByName("Load File");
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->Pos.y, layout.DialogTopLeft(false).y);
  EXPECT_EQ(dialog->Size.y, layout.DialogHeight(false));
}

TEST_F(EditorSession, LoadingAFileThatDoesNotParseKeepsTheOpenLevel) {
  WriteLevel("Good", LevelText({{kObjectA, "From Good"}}));
  WriteLevel("Broken", "<Level><Settings>");
  // Rows in listing order: Broken.xml, Good.xml.
  LoadThroughTheDialog(1);
  ASSERT_EQ(CurrentLevelName, "Good");
  ASSERT_EQ(ObjectNames(), std::vector<std::string>{"From Good"});
  // The file must be parsed before the open level is cleared, or the object list would be empty
  // after this load.
  LoadThroughTheDialog(0);
  EXPECT_EQ(ObjectNames(), std::vector<std::string>{"From Good"});
  EXPECT_EQ(CurrentLevelName, "Good") << "only a load that happened changes the name";
  EXPECT_TRUE(HasLineStartingWith("[ERROR] Broken.xml could not be loaded"));
  EXPECT_TRUE(HasLine("[LOADED] Good.xml has been loaded."));
}

TEST_F(EditorSession, MergeReplacesTheObjectThatSharesAnId) {
  WriteLevel("Base", LevelText({{kObjectA, "Old A"}}));
  WriteLevel("Extra", LevelText({{kObjectA, "New A", 3.0f}, {kObjectB, "B"}}, 4.5f));
  ASSERT_TRUE(mEditor->LoadLevelFile("Base"));
  // The selection is a list of positions, and the merge changes what stands at them, so it has to
  // be emptied.
  mEditor->mSelection = {0};
  ASSERT_TRUE(mEditor->MergeLevelFile("Extra"));
  Frames(1);
  EXPECT_EQ(ObjectNames(), (std::vector<std::string>{"B", "New A"}));
  ObjectId idA = 0;
  ASSERT_TRUE(ObjectIdFromText(kObjectA, idA));
  ASSERT_NE(gFactory->FindObject(idA), nullptr);
  EXPECT_EQ(gFactory->FindObject(idA)->mName, "New A");
  EXPECT_FLOAT_EQ(gWorldSettings.gravity, 4.5f) << "the file's settings replace the open ones";
  EXPECT_TRUE(mEditor->mSelection.empty());
  EXPECT_EQ(CurrentLevelName, "Base") << "a merge keeps the level's name";
  EXPECT_EQ(Lines().back(), "[MERGED] Extra.xml has been Merged.");
}

TEST_F(EditorSession, NewFileEmptiesTheLevelAndForgetsItsName) {
  WriteLevel("Base", LevelText({{kObjectA, "A"}}));
  ASSERT_TRUE(mEditor->LoadLevelFile("Base"));
  Press('N', true);
  ASSERT_EQ(mEditor->mDialogId, kDialogNewFile);
  Press(Platform::VK_RETURN);
  EXPECT_EQ(mEditor->mDialogId, kDialogNone);
  EXPECT_TRUE(ObjectNames().empty());
  // If the name stayed, the next Ctrl+S would write the empty level over Base.xml.
  EXPECT_EQ(CurrentLevelName, "");
  Press('S', true);
  EXPECT_EQ(mEditor->mDialogId, kDialogSaveFile) << "with no name, Ctrl+S asks for one";
}

TEST_F(EditorSession, FileExitAsksFirstAndCancelKeepsTheEditorAndItsLevel) {
  MakeObject("Unsaved");
  const OrxTest::EditorLayout layout = Layout();
  // "Cancel" stands beside "Exit" under the one line of warning.
  auto CancelButton = [&]() -> Point {
    // Without the dialog the point is the screen's corner, so the click cancels nothing and the
    // checks in the loop fail.
    const ImGuiWindow* dialog = ImGui::FindWindowByName("Exit");
    if (!dialog) return {0.0f, 0.0f};
    // The button is as wide as its text plus 4 pixels of padding on either side.
    const float exitWidth = ImGui::CalcTextSize("Exit").x + 8.0f;
    // To the right: window padding, the Exit button, a gap of 8 and then 10 pixels into Cancel.
    // Downwards: title bar, padding, one line of text, spacing and half a button.
    return {dialog->Pos.x + OrxTest::EditorLayout::kPadding + exitWidth + 8.0f + 10.0f,
            dialog->Pos.y + layout.FrameHeight() + OrxTest::EditorLayout::kPadding + layout.fontSize +
                OrxTest::EditorLayout::kSpacingY + layout.FrameHeight() * 0.5f};
  };
  // The two rounds cancel in different ways: a positive value is a key to press, and -1 stands for
  // a click on the button.
  for (int cancel : {int(Platform::VK_ESCAPE), -1}) {
    Click(layout.FileMenu());
    Click(layout.FileMenuItem(OrxTest::EditorLayout::kExitItem));
    ASSERT_EQ(mEditor->mDialogId, kDialogExit);
    Frames(3);
    EXPECT_EQ(State(), kStateEditor) << "nothing quits before the answer";
    if (cancel > 0) Press(cancel);
    else Click(CancelButton());
    EXPECT_EQ(mEditor->mDialogId, kDialogNone);
    EXPECT_EQ(State(), kStateEditor);
    EXPECT_EQ(ObjectNames(), std::vector<std::string>{"Unsaved"});
  }
  Click(layout.FileMenu());
  Click(layout.FileMenuItem(OrxTest::EditorLayout::kExitItem));
  Press(Platform::VK_RETURN);
  EXPECT_EQ(State(), kStateQuit);
}

TEST_F(EditorSession, ANameTypedWithItsExtensionIsSavedUnderThatName) {
  Press('S', true);
  Frames(2);
  Type("My Level.xml");
  Click(Layout().ActionButton(true));
  Press(Platform::VK_RETURN);
  EXPECT_TRUE(fs::exists(LevelPath("My Level")));
  // LevelPath adds the extension itself, so this looks for "My Level.xml.xml".
  EXPECT_FALSE(fs::exists(LevelPath("My Level.xml")));
  EXPECT_EQ(CurrentLevelName, "My Level");
  EXPECT_EQ(Lines().back(), "[SAVED] My Level.xml has been saved.");
}

// Taps shorter than a frame, one in each of several frames, each reach the name field.
TEST_F(EditorSession, QuickBackspaceTapsEachDeleteACharacter) {
  Press('S', true);
  Frames(2);
  Type("Quarry12345");
  for (int tap = 0; tap < 5; ++tap) {
    // Both messages arrive before the frame, so the key is already up when it runs. Five taps have
    // to turn the 11 characters into the 6 of "Quarry".
    Send(Platform::WM_KEYDOWN, Platform::VK_BACK);
    Send(Platform::WM_KEYUP, Platform::VK_BACK);
    Frames(1);
  }
  // One more frame gives the last tap time to reach the field.
  Frames(1);
  EXPECT_STREQ(mEditor->mSaveName, "Quarry");
}

// What a load or merge finds wrong with a file is written where the designer looks.
TEST_F(EditorSession, ALoadsWarningsReachTheConsole) {
  std::string text = LevelText({{kObjectA, "Cut"}, {"not-an-id", "Stray"}});
  // Cuts the first transform from its rotation up to, but not including, the closing tag. The file
  // still parses, and only the component lacks values. Both this and the next line hit the first
  // object, "Cut".
  text.erase(text.find("<Rotation"), text.find("</Transform>") - text.find("<Rotation"));
  text.insert(text.find("</GameObject>"), "<Jetpack><Active Value=\"true\"/></Jetpack>");
  // The replaced text is 20 characters long: 16 for the attribute's name, then the equals sign,
  // two quotes and the digit.
  text.replace(text.find("GameObjectsCount=\"2\""), 20, "GameObjectsCount=\"5\"");
  WriteLevel("Odd", text);
  // The load succeeds in spite of all these faults: they are reported, but none of them stops it.
  ASSERT_TRUE(mEditor->LoadLevelFile("Odd"));
  WriteLevel("Bare", "<Level><GameObjects GameObjectsCount=\"0\"/></Level>");
  ASSERT_TRUE(mEditor->MergeLevelFile("Bare"));
  for (const char* line : {"Object \"Cut\": component \"Transform\" is incomplete",
                           "Object \"Cut\": unknown component \"Jetpack\" skipped.",
                           "Object \"Stray\": GUID \"not-an-id\" is not an object id",
                           "Level \"Resources/LevelData/Odd.xml\": GameObjectsCount says 5 objects but the file holds 2",
                           "Level \"Resources/LevelData/Bare.xml\" has no Settings element"})
    EXPECT_TRUE(HasLineStartingWith(line)) << line;
}

// Two sky boxes for the renderer to name: six face files each (unreadable ones keep the name).
class EditorWithSkyBoxes : public EditorSession {
 protected:
  // The face files have to exist before the base class starts the engine, because the renderer
  // finds its sky boxes at the start. They are empty, which is enough for the names.
  void SetUp() override {
    for (const char* sky : {"Dawn", "Sky"})
      for (const char* face : {"back", "bottom", "front", "left", "right", "top"}) {
        const std::string folder = mScratch / ("Resources/Skybox/" + std::string(sky));
        fs::create_directories(folder);
        OrxTest::WriteWholeFile(folder + "/" + face + ".dds", "");
      }
    EditorSession::SetUp();
  }
  // Takes the text by value and changes the copy. The sun's X always goes from 1 to 0, so a test
  // can tell the file's direction from the usual one.
  static std::string WithSettings(std::string text, const std::string& gamma, const std::string& sky) {
    Replace(text, "<Gamma Value=\"1.5\"/>", "<Gamma Value=\"" + gamma + "\"/>");
    Replace(text, "<SkyBox Value=\"Sky\"/>", "<SkyBox Value=\"" + sky + "\"/>");
    Replace(text, "<World_Direction X=\"1\"", "<World_Direction X=\"0\"");
    return text;
  }
  // Replaces the first match only. The text must contain it: otherwise find gives npos and replace
  // throws out_of_range, which fails the test rather than leaving the settings unchanged
  // unnoticed.
  static void Replace(std::string& text, const std::string& from, const std::string& to) {
    text.replace(text.find(from), from.size(), to);
  }
};

TEST_F(EditorWithSkyBoxes, LoadAndMergeHandTheLevelsSunGammaAndSkyBoxToTheRenderer) {
  ASSERT_EQ(gGraphics->mSkyboxes.Count(), 2);
  WriteLevel("Bright", WithSettings(LevelText({{kObjectA, "A"}}), "3", "Dawn"));
  WriteLevel("Nowhere", WithSettings(LevelText({{kObjectB, "B"}}), "2", "Atlantis"));
  // Rows in listing order: Bright.xml, Nowhere.xml.
  LoadThroughTheDialog(0);
  ASSERT_EQ(CurrentLevelName, "Bright");
  EXPECT_EQ(gGraphics->mGamma, 3.0f);
  EXPECT_EQ(gGraphics->mLights.dirLight.direction.x, 0.0f);
  EXPECT_EQ(gGraphics->mSkyboxes.mCurrent, gGraphics->mSkyboxes.Find("Dawn"));

  ASSERT_TRUE(mEditor->MergeLevelFile("Nowhere"));
  EXPECT_EQ(gGraphics->mGamma, 2.0f);
  // The current index is -1 for no sky box, and asking for the cube map of that index gives 0.
  EXPECT_EQ(gGraphics->mSkyboxes.mCurrent, -1) << "an unknown sky box draws none, not the last level's";
  EXPECT_EQ(gGraphics->mSkyboxes.CubeMap(gGraphics->mSkyboxes.mCurrent), 0u);
}

// Dots inside a name are fine, as "a.b" shows, but "up.." is refused even without a separator.
// Both kinds of slash and control characters are refused as well.
TEST_F(EditorSession, LevelNamesAreCheckedBeforeAnythingIsWritten) {
  struct Case {
    std::string name;
    bool saved;
  };
  const Case cases[] = {
      {"Level 1", true}, {"a.b", true}, {"", false}, {"sub/level", false}, {"sub\\level", false},
      {"..", false},     {"up..", false}, {"tab\there", false}, {"bell\x07", false},
  };
  for (const Case& test : cases) {
    // Taken before each attempt, so that a refusal must add exactly one line and that line must be
    // the error.
    const size_t lines = Lines().size();
    EXPECT_EQ(mEditor->SaveLevel(test.name), test.saved) << test.name;
    EXPECT_EQ(fs::exists(LevelPath(test.name)), test.saved) << test.name;
    if (!test.saved) {
      ASSERT_EQ(Lines().size(), lines + 1) << test.name;
      EXPECT_EQ(Lines().back().rfind("[ERROR]", 0), 0u) << test.name;
    }
  }
}

TEST_F(EditorSession, ALevelThatDidNotLoadWholeIsNotSavedOverItsOwnFile) {
  std::vector<LevelObject> objects;
  // Two objects more than the pool holds, each with its own id so that none replaces another.
  for (uint32_t i = 0; i < kDefaultPoolCapacity + 2; ++i) objects.push_back({ObjectIdToText(i + 1), "Rock"});
  WriteLevel("Huge", LevelText(objects));
  const std::string original = OrxTest::ReadWholeFile(LevelPath("Huge"));
  // The load reports success although two objects found no room. Saving over Huge.xml now would
  // lose those two for good, which is what the refusal prevents.
  ASSERT_TRUE(mEditor->LoadLevelFile("Huge"));
  EXPECT_EQ(ObjectNames().size(), size_t(kDefaultPoolCapacity));

  // Counts again on each call, so the two ways of saving can each be shown to add one refusal.
  const auto refusals = [&] { return CountLinesStartingWith("[ERROR] Huge.xml did not load whole"); };
  EXPECT_FALSE(mEditor->SaveLevel("Huge"));
  EXPECT_EQ(refusals(), 1u) << Lines().back();
  Press('S', true);
  EXPECT_EQ(refusals(), 2u) << "Ctrl+S is refused the same way";
  EXPECT_FALSE(HasLine("[SAVED] Huge.xml has been saved."));
  // The whole text is compared, since a check that the file exists would not notice a shortened
  // one.
  EXPECT_EQ(OrxTest::ReadWholeFile(LevelPath("Huge")), original);

  // Only the file that holds more than was loaded is protected. A copy under a new name overwrites
  // nothing.
  EXPECT_TRUE(mEditor->SaveLevel("HugeCopy")) << "another name is fine";
  EXPECT_TRUE(fs::exists(LevelPath("HugeCopy")));
}

}  // namespace
}  // namespace Framework
