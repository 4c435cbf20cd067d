// The Animation Manager (frame grid, chosen frames, preview, registering into the 2D-animation
// table) and the Video Manager (a listed video plays by its name, Close stops it).
#include <gtest/gtest.h>

#include <algorithm>
#include <imgui_internal.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "editor/AnimationManagerState.h"
#include "editor/EditorEngine.h"
#include "graphics/GraphicsSystem.h"
#include "graphics/SpriteSheet.h"
#include "graphics/SpriteTables.h"
#include "video/VideoSystem.h"

namespace fs = std::filesystem;
using namespace Framework;

namespace {

// One sheet layout with the number of frames it must yield and the texture rectangle of one chosen
// frame, in fractions of the texture from 0 to 1.
struct GridCase {
  int width, height, frameWidth, frameHeight;
  int frameCount;
  int frame;
  FrameRect rect;
};

TEST(AnimationManagerRules, TheSheetsGridGivesTheFrameCountAndEachFramesRectangle) {
  // Frames count row by row from the top left. For frame 5 of the first case there are 256 / 64 =
  // 4 columns, so it sits in column 5 % 4 = 1 and row 5 / 4 = 1, giving u from 64 / 256 to 128 /
  // 256 and v from 0.5 to 1. In the 100 x 100 case the 10 pixels left over at the right and bottom
  // belong to no frame. Zero sizes must still give one frame covering the whole texture.
  const GridCase cases[] = {
      {256, 128, 64, 64, 8, 5, {0.25f, 0.5f, 0.5f, 1.0f}},  // column 1 of row 1: the lower half
      {256, 128, 64, 64, 8, 0, {0.0f, 0.0f, 0.25f, 0.5f}},
      {256, 128, 128, 128, 2, 1, {0.5f, 0.0f, 1.0f, 1.0f}},
      {100, 100, 30, 30, 9, 4, {0.3f, 0.3f, 0.6f, 0.6f}},  // whole frames only: 3 x 3
      {0, 0, 0, 0, 1, 0, {0.0f, 0.0f, 1.0f, 1.0f}},        // a texture that did not load
  };
  for (const GridCase& c : cases) {
    SpriteSheet sheet;
    sheet.mTextureWidth = c.width;
    sheet.mTextureHeight = c.height;
    sheet.mFrameWidth = c.frameWidth;
    sheet.mFrameHeight = c.frameHeight;
    EXPECT_EQ(SheetFrameCount(sheet), c.frameCount) << c.width << "x" << c.height;
    const FrameRect rect = FrameTextureRect(sheet, c.frame);
    EXPECT_FLOAT_EQ(rect.uMin, c.rect.uMin) << c.width << " frame " << c.frame;
    EXPECT_FLOAT_EQ(rect.vMin, c.rect.vMin) << c.width << " frame " << c.frame;
    EXPECT_FLOAT_EQ(rect.uMax, c.rect.uMax) << c.width << " frame " << c.frame;
    EXPECT_FLOAT_EQ(rect.vMax, c.rect.vMax) << c.width << " frame " << c.frame;
  }
}

TEST(AnimationManagerRules, AtMost64FramesAreChosenAndAnotherTextureEmptiesThem) {
  AnimationManagerState manager;
  // The frame numbers repeat after 8, so this also shows that the same frame may be chosen more
  // than once. Calls 0 to 63 are accepted and 64 to 69 return false.
  for (int32_t frame = 0; frame < 70; ++frame) EXPECT_EQ(manager.ChooseFrame(frame % 8), frame < 64);
  EXPECT_EQ(manager.chosenFrames.size(), 64u);
  // The list began 0, 1, 2, so taking out index 1 moves frame 2 into its place.
  manager.RemoveChosenAt(1);
  manager.RemoveChosenAt(500);  // past the end: nothing
  EXPECT_EQ(manager.chosenFrames.size(), 63u);
  EXPECT_EQ(manager.chosenFrames[1], 2);
  // The texture choice has not changed yet, so this call has to leave the frames alone; only the
  // one after the change to 3 empties them.
  manager.FollowTextureChoice();
  EXPECT_EQ(manager.chosenFrames.size(), 63u);
  manager.textureChoice = 3;
  manager.FollowTextureChoice();
  EXPECT_TRUE(manager.chosenFrames.empty());
}

TEST(AnimationManagerRules, ThePreviewStepsASixtiethOfASecondPerDrawnFrame) {
  struct Case {
    int32_t fps;
    int stepsToAdvance;
  };
  // The hold time is 60 / fps calls: 10 fps gives 6. Zero and negative rates must hold a frame for
  // 60 calls, as 1 fps would.
  for (const Case c : {Case{10, 6}, Case{0, 60}, Case{-5, 60}, Case{60, 1}}) {
    AnimationManagerState manager;
    manager.framesPerSecond = c.fps;
    manager.StepPreview(true, false);  // Play with nothing chosen: nothing
    EXPECT_FALSE(manager.playing);
    manager.chosenFrames = {4, 7};
    manager.StepPreview(true, false);
    ASSERT_TRUE(manager.playing);
    EXPECT_EQ(manager.previewFrame, 4);
    // The call that pressed Play does not count as a step. At 10 fps these are steps 1 to 5, which
    // stay on frame 4, and the sixth, below, moves to 7. At 60 fps the loop does not run at all.
    for (int step = 1; step < c.stepsToAdvance; ++step) manager.StepPreview(false, false);
    EXPECT_EQ(manager.previewFrame, 4) << c.fps;
    manager.StepPreview(false, false);
    EXPECT_EQ(manager.previewFrame, 7) << c.fps;
    for (int step = 0; step < c.stepsToAdvance; ++step) manager.StepPreview(false, false);
    EXPECT_EQ(manager.previewFrame, 4) << c.fps << ": the play list wraps";
    manager.StepPreview(false, true);
    for (int step = 0; step < 2 * c.stepsToAdvance; ++step) manager.StepPreview(false, false);
    EXPECT_EQ(manager.previewFrame, 4) << c.fps << ": stopped";
  }
}

int RunCommand(const std::string& command) {
  const int status = std::system(command.c_str());
  // The exit code can be read from the status only after a normal exit. A command ended by a
  // signal gives -1, which also fails the comparison with 0 in SetUp.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A headless editor with a 4 x 2 sprite sheet ("sheet", 256 x 128) and a short video.
class Managers : public OrxTest::EditorEngine {
 protected:
  // The assets are written before the base SetUp runs, so they are already in the scratch folder
  // when the editor starts.
  void SetUp() override {
    for (const char* folder : {"Resources/Textures", "Resources/Video"}) fs::create_directories(mScratch / folder);
    const std::string assets = std::string(ORX_BINARY_DIR) + "/bin/orx-assets ";
    ASSERT_EQ(RunCommand(assets + "dds solid 255 255 255 255 8 8 " + (mScratch / "Resources/Textures/White.dds") +
                         " >/dev/null"),
              0);
    ASSERT_EQ(RunCommand(assets + "spritesheet 4 2 64 " + (mScratch / "Resources/Textures/sheet.dds") + " >/dev/null"),
              0);
    ASSERT_EQ(RunCommand(assets + "video 64 48 30 2 255 0 0 0 0 255 " + (mScratch / "Resources/Video/Clip.mp4") +
                         " >/dev/null"),
              0);
    OrxTest::EditorEngine::SetUp();
    // The manager's state is a global that outlives the fixture, so each test starts from a fresh
    // one and leaves a fresh one behind.
    gAnimationManager = AnimationManagerState();
  }
  void TearDown() override {
    gAnimationManager = AnimationManagerState();
    OrxTest::EditorEngine::TearDown();
  }
  // The centre of a point inside a window of the open dialog, from where Dear ImGui placed it.
  ImVec2 InWindow(const char* name, float x, float y) const {
    // Dear ImGui knows a window only once it has been submitted, so the dialog must have drawn a
    // frame first. The check is not a fatal one because those need a function returning void; a
    // missing window gives a point off the screen instead.
    const ImGuiWindow* window = ImGui::FindWindowByName(name);
    EXPECT_NE(window, nullptr) << name;
    return window ? ImVec2(window->Pos.x + x, window->Pos.y + y) : ImVec2(-1.0f, -1.0f);
  }
  // This overload hides the base class's Click, hence the qualified call.
  void Click(ImVec2 point) { OrxTest::EditorEngine::Click(point.x, point.y); }
  int SheetTexture() const { return gGraphics->mTextures.Find("sheet"); }
  // How far the dialog's widgets reach past its right edge (inside its padding); 0 when they fit.
  float Overflow(const char* name) const {
    const ImGuiWindow* window = ImGui::FindWindowByName(name);
    EXPECT_NE(window, nullptr) << name;
    if (!window) return -1.0f;
    // With a window at x 100, 400 wide and with a padding of 8, content 390 wide reaches 498 while
    // the limit is 492, so the overflow is 6.
    const float reach = window->Pos.x + window->WindowPadding.x + window->ContentSize.x;
    return std::max(0.0f, reach - (window->Pos.x + window->Size.x - window->WindowPadding.x));
  }
};

TEST_F(Managers, EveryControlOfBothManagersFitsInsideItsWindow) {
  SpriteSheet* sheet = gGraphics->mSprites.SheetOfTexture(SheetTexture());
  ASSERT_NE(sheet, nullptr);
  // Setting both fields to the same index keeps this from counting as a change of texture, which
  // would empty the chosen frames.
  gAnimationManager.textureChoice = gAnimationManager.previousTextureChoice = SheetTexture();
  mEditor->OpenDialog(kDialogAnimationManager);
  // Dear ImGui works out a window's content size from the frame before, so the layout needs a few
  // frames to settle before it is measured.
  Frames(3);
  EXPECT_EQ(Overflow("Animation Manager"), 0.0f) << "the Rows and Cols fields with their buttons";
  Press(Platform::VK_ESCAPE);
  mEditor->OpenDialog(kDialogVideoManager);
  Frames(3);
  EXPECT_EQ(Overflow("Video Manager"), 0.0f) << "the picture beside the list";
}

TEST_F(Managers, AClickedThumbnailIsChosenAndASavedAnimationIsOnDiskAtOnce) {
  ASSERT_GE(SheetTexture(), 0);
  SpriteSheet* sheet = gGraphics->mSprites.SheetOfTexture(SheetTexture());
  ASSERT_NE(sheet, nullptr);
  // A 4 x 2 grid gives 8 frames, so the second row of thumbnails holds frames 5, 6 and 7.
  ASSERT_TRUE(SetSheetGrid(*sheet, 4, 2));
  gAnimationManager.textureChoice = gAnimationManager.previousTextureChoice = SheetTexture();
  mEditor->OpenDialog(kDialogAnimationManager);
  Frames(3);
  // Thumbnails are 120 x 120 image buttons (frame padding 4 x 3), five to a row, 8 apart:
  // frame 6 is the second of the second row.
  Click(InWindow("Animation Manager/0000000A", 8.0f + 128.0f + 8.0f + 64.0f, 8.0f + 126.0f + 4.0f + 63.0f));
  // The click fell at 8 + 128 + 8 + 64 = 208 across and 8 + 126 + 4 + 63 = 201 down, the middle of
  // that thumbnail.
  ASSERT_EQ(gAnimationManager.chosenFrames, std::vector<int32_t>({6}));

  gAnimationManager.chosenFrames = {0, 5, 7};
  std::snprintf(gAnimationManager.animationName, sizeof gAnimationManager.animationName, "walk");
  const int id = RegisterChosenAnimation(gAnimationManager);
  ASSERT_GE(id, 0);
  EXPECT_EQ(gGraphics->GetAnimation2DIndex("walk"), id);
  EXPECT_EQ(CountLinesStartingWith("Animation \"walk\" saved to Resources/animation2d.dat"), 1u);
  // Written before the level ends (and before any exit).
  std::vector<Animation2DTableEntry> table;
  std::string error;
  // Reading the file back through the table's own parser shows that it is well formed, not merely
  // present.
  ASSERT_TRUE(ParseAnimation2DTable(OrxTest::ReadWholeFile(mScratch / "Resources/animation2d.dat"), table, error))
      << error;
  ASSERT_FALSE(table.empty());
  // The new animation is the last entry, and it names its sheet by texture name rather than by
  // index.
  EXPECT_EQ(table.back(), (Animation2DTableEntry{"walk", "sheet", {0, 5, 7}}));
}

TEST_F(Managers, NamesTheTableCouldNotReadBackAreRefusedAndNothingAtAllRegistersNothing) {
  gAnimationManager.textureChoice = SheetTexture();
  const int before = gGraphics->mSprites.Animation2DCount();
  // Errors logged before this point are counted first, so only the refusals below make a
  // difference.
  const size_t errors = CountLinesStartingWith("[ERROR]");
  EXPECT_EQ(RegisterChosenAnimation(gAnimationManager), -1);  // neither frames nor a name
  EXPECT_EQ(CountLinesStartingWith("[ERROR]"), errors);
  gAnimationManager.chosenFrames = {1};
  EXPECT_EQ(RegisterChosenAnimation(gAnimationManager), -1);  // frames without a name
  std::snprintf(gAnimationManager.animationName, sizeof gAnimationManager.animationName, "two words");
  EXPECT_EQ(RegisterChosenAnimation(gAnimationManager), -1);
  // One error for the missing name and one for the name with a space; the call with neither frames
  // nor a name stayed silent.
  EXPECT_EQ(CountLinesStartingWith("[ERROR]"), errors + 2);
  EXPECT_EQ(gGraphics->mSprites.Animation2DCount(), before);
  gAnimationManager.chosenFrames.clear();
  std::snprintf(gAnimationManager.animationName, sizeof gAnimationManager.animationName, "empty");
  EXPECT_GE(RegisterChosenAnimation(gAnimationManager), 0);  // a name without frames: an empty animation
}

TEST_F(Managers, AListedVideoPlaysByItsNameWithoutTheExtensionAndCloseStopsIt) {
  mEditor->OpenDialog(kDialogVideoManager);
  Frames(3);
  // The list holds a single video, so half a line of text below the padding of 8 lands on its row.
  Click(InWindow("Video Manager/00000032", 40.0f, 8.0f + ImGui::GetFontSize() * 0.5f));
  ASSERT_NE(gVideo, nullptr);
  EXPECT_TRUE(gVideo->IsPlaying());
  EXPECT_EQ(gVideo->Name(), "Clip");
  EXPECT_NE(gVideo->Active(), 0);
  // Escape closes the dialog, and the video must stop along with it, with its active handle back
  // at 0.
  Press(Platform::VK_ESCAPE);
  EXPECT_EQ(mEditor->mDialogId, kDialogNone);
  EXPECT_FALSE(gVideo->IsPlaying());
  EXPECT_EQ(gVideo->Active(), 0);
}

}  // namespace
