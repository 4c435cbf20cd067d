// Dropped files: the popup their extension chooses, the copy into the content folder (refused
// names, replaced files, a file dropped onto itself) and what the copy is loaded as.
#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "editor/EditorEngine.h"
#include "editor/FileDropImport.h"
#include "graphics/GraphicsSystem.h"
#include "graphics/MeshFile.h"
#include "support/FileSizeLimit.h"

namespace fs = std::filesystem;
using namespace Framework;

namespace {

// One row gives a dropped path, the file name expected from it and the popup kind that the name's
// extension must lead to.
struct NameCase {
  const char* path;
  const char* fileName;
  DropKind kind;
};

// Both slashes and backslashes end a folder part, whatever system the test runs on. For
// "/tmp/song.v2.ogg" the name is "song.v2.ogg", the part after its last dot is "ogg", and the kind
// is Sound. A path that ends in a separator has an empty name and so no extension.
TEST(DroppedFileNames, TheExtensionAfterTheLastDotChoosesThePopup) {
  const NameCase cases[] = {
      {"/home/me/crate.modl", "crate.modl", DropKind::Model},
      {"C:\\art\\crate.modl", "crate.modl", DropKind::Model},
      {"/tmp/song.v2.ogg", "song.v2.ogg", DropKind::Sound},
      {"intro.mp4", "intro.mp4", DropKind::Video},
      {"/tmp/CRATE.MODL", "CRATE.MODL", DropKind::NotSupported},  // case counts
      {"/tmp/modl", "modl", DropKind::NotSupported},              // no dot, no extension
      {"/tmp/crate.modl.txt", "crate.modl.txt", DropKind::NotSupported},
      {"/tmp/.ogg/", "", DropKind::NotSupported},
  };
  for (const NameCase& c : cases) {
    const std::string name = DroppedFileName(c.path);
    EXPECT_EQ(name, c.fileName) << c.path;
    // The extension is taken from the name, not from the path, so the dot in the folder
    // "/tmp/.ogg/" does not make that path a sound.
    EXPECT_EQ(DropKindOfExtension(DroppedFileExtension(name)), c.kind) << c.path;
  }
  EXPECT_STREQ(DropPopupTitle(DropKind::NotSupported), "NOTSUPPORTED");
  // This is the name a model is looked up by after an import, which is why later tests ask for
  // "crate" and not "crate.modl".
  EXPECT_EQ(ImportedModelName("crate.modl"), "crate");
  EXPECT_EQ(ImportedModelName("crate"), "crate");
}

// Headless engine in the editor state with the three import folders.
class FileDrop : public OrxTest::EditorEngine {
 protected:
  // The folder "desk" lies beside Resources and plays the place outside the content folder that
  // files are dragged from. The folders are made before the base class sets up.
  void SetUp() override {
    for (const char* folder : {"Resources/Models", "Resources/Sounds", "Resources/Video", "desk"})
      fs::create_directories(mScratch / folder);
    OrxTest::EditorEngine::SetUp();
  }
  // Desk and Models give paths inside the scratch folder. The relative "Resources/Models/" that
  // the tests hand to CopyDroppedFile must reach the same folder as Models does.
  std::string Desk(const std::string& name) const { return mScratch / ("desk/" + name); }
  std::string Models(const std::string& name) const { return mScratch / ("Resources/Models/" + name); }
  // A failed ASSERT here leaves only this helper, and the calling test runs on. Its message still
  // names the writer's error.
  void WriteCube(const std::string& path) const {
    std::string error;
    ASSERT_TRUE(WriteModelFile(path, MakeCubeMesh(), error)) << error;
  }
  // The message is a local whose address goes to the editor, and it stays alive through both
  // frames. The frames give the popup time to open before a test presses a key.
  void Drop(const std::string& path) {
    FileDropMessage drop(path);
    mEngine->SendTo(kLevelEditor, &drop);
    Frames(2);
  }
  bool HasLine(const std::string& text) const {
    return std::find(Lines().begin(), Lines().end(), text) != Lines().end();
  }
};

// Each name would put the copy somewhere other than directly in the folder, or has no file part at
// all. The backslash is refused too, even where the system would take it as an ordinary character.
TEST_F(FileDrop, NamesThatLeaveTheFolderAreRefusedAndNothingIsWritten) {
  OrxTest::WriteWholeFile(Desk("a.modl"), "x");
  for (const char* name : {"", "..", "../a.modl", "sub/a.modl", "..\\a.modl", "/tmp/a.modl"}) {
    // The count is taken anew for each name, so each refusal must write exactly one error line of
    // its own.
    const size_t before = CountLinesStartingWith("[ERROR]");
    EXPECT_FALSE(CopyDroppedFile(Desk("a.modl"), "Resources/Models/", name)) << name;
    EXPECT_EQ(CountLinesStartingWith("[ERROR]"), before + 1) << name;
  }
  EXPECT_TRUE(fs::is_empty(mScratch / "Resources/Models"));
  // From Resources/Models/ the name "../a.modl" would land here, outside the folder checked in the
  // line before.
  EXPECT_FALSE(fs::exists(mScratch / "Resources/a.modl"));
}

TEST_F(FileDrop, ACopyReplacesAFileOfThatNameAndAFileDroppedOntoItselfStaysWhole) {
  OrxTest::WriteWholeFile(Desk("a.modl"), "new");
  // The old text has 14 characters and the new one 3, so a copy that overwrote without cutting the
  // file would leave a visible tail.
  OrxTest::WriteWholeFile(Models("a.modl"), "old and longer");
  ASSERT_TRUE(CopyDroppedFile(Desk("a.modl"), "Resources/Models/", "a.modl"));
  EXPECT_EQ(OrxTest::ReadWholeFile(Models("a.modl")), "new");

  // Source and target are now one file. Emptying the target before reading the source would
  // destroy the content, yet the call must still report success.
  ASSERT_TRUE(CopyDroppedFile(Models("a.modl"), "Resources/Models/", "a.modl"));
  EXPECT_EQ(OrxTest::ReadWholeFile(Models("a.modl")), "new");
  // A single entry also shows that no helper file stays behind in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(mScratch / "Resources/Models"), fs::directory_iterator()), 1);
}

TEST_F(FileDrop, AFailedCopyIsOneErrorLineAndLeavesNoFile) {
  EXPECT_FALSE(CopyDroppedFile(Desk("gone.ogg"), "Resources/Sounds/", "gone.ogg"));
  EXPECT_EQ(CountLinesStartingWith("[ERROR] Could not copy"), 1u);
  // This source exists but is a folder, so a check for existence alone would let it through.
  fs::create_directories(Desk("folder.ogg"));
  EXPECT_FALSE(CopyDroppedFile(Desk("folder.ogg"), "Resources/Sounds/", "folder.ogg"));
  EXPECT_EQ(CountLinesStartingWith("[ERROR] Could not copy"), 2u);
  EXPECT_TRUE(fs::is_empty(mScratch / "Resources/Sounds"));
}

// A write that the system refuses part-way (here the file size limit stands in for a full disk)
// is reported with the system's own reason, and the old file stays.
TEST_F(FileDrop, AWriteThatFailsPartWayNamesTheSystemsReasonAndKeepsTheOldFile) {
  // The file holds 1,048,576 bytes and the limit below is 65,536, so the write begins and breaks
  // off in the middle.
  OrxTest::WriteWholeFile(Desk("big.ogg"), std::string(size_t(1) << 20, 'x'));
  OrxTest::WriteWholeFile(mScratch / "Resources/Sounds/big.ogg", "old");
  // Starting from true means that only the call's own result can satisfy the check after the
  // block.
  bool copied = true;
  {
    // The limit object lives just as long as the copy. The block ends before the checks run.
    const OrxTest::FileSizeLimit limit(64 * 1024);
    copied = CopyDroppedFile(Desk("big.ogg"), "Resources/Sounds/", "big.ogg");
  }
  EXPECT_FALSE(copied);
  ASSERT_FALSE(Lines().empty());
  EXPECT_EQ(Lines().back(), "[ERROR] Could not copy " + Desk("big.ogg") + " to Resources/Sounds/big.ogg: " +
                                std::strerror(EFBIG));
  EXPECT_EQ(OrxTest::ReadWholeFile(mScratch / "Resources/Sounds/big.ogg"), "old");
  // The part that was written before the failure must not remain beside the old file.
  EXPECT_EQ(std::distance(fs::directory_iterator(mScratch / "Resources/Sounds"), fs::directory_iterator()), 1);
}

// The first Enter finds the name taken and leaves both the file and the popup in place. The second
// Enter on the same popup replaces the file.
TEST_F(FileDrop, AnExistingFileIsReplacedOnlyByASecondSaveAfterThePopupSaysItExists) {
  WriteCube(Desk("crate.modl"));
  OrxTest::WriteWholeFile(Models("crate.modl"), "old");
  Drop(Desk("crate.modl"));
  Press(Platform::VK_RETURN);
  EXPECT_TRUE(mEditor->mDropPending);
  EXPECT_EQ(OrxTest::ReadWholeFile(Models("crate.modl")), "old");
  // The popup grew to show the line that says so: nothing is cut off or scrolled away.
  Frames(2);
  const ImGuiWindow* popup = ImGui::FindWindowByName("FileDropModel");
  ASSERT_NE(popup, nullptr);
  EXPECT_FALSE(popup->ScrollbarY);
  // The content and the padding on both sides must fit the window's width, or the end of the
  // warning would be cut off.
  EXPECT_LE(popup->ContentSize.x + 2.0f * ImGui::GetStyle().WindowPadding.x, popup->Size.x);
  // Closed and dropped again: the new drop asks again.
  Press(Platform::VK_ESCAPE);
  // If the earlier warning were still remembered, the first Enter after this drop would already
  // replace the file.
  Drop(Desk("crate.modl"));
  Press(Platform::VK_RETURN);
  EXPECT_EQ(OrxTest::ReadWholeFile(Models("crate.modl")), "old");
  Press(Platform::VK_RETURN);
  EXPECT_FALSE(mEditor->mDropPending);
  EXPECT_EQ(OrxTest::ReadWholeFile(Models("crate.modl")), OrxTest::ReadWholeFile(Desk("crate.modl")));
  EXPECT_GE(gGraphics->mModels.Find("crate"), 0);
}

TEST_F(FileDrop, EnterSavesADroppedModelThatMeshRenderersCanChooseAtOnce) {
  WriteCube(Desk("crate.modl"));
  Drop(Desk("crate.modl"));
  EXPECT_TRUE(mEditor->mDropPending);
  EXPECT_TRUE(HasLine("Dropped file : " + Desk("crate.modl")));
  Press(Platform::VK_RETURN);
  EXPECT_FALSE(mEditor->mDropPending);
  EXPECT_TRUE(fs::exists(Models("crate.modl")));
  const int model = gGraphics->mModels.Find("crate");
  ASSERT_GE(model, 0);
  // A cube has 6 faces of 2 triangles with 3 corners each: 6 x 2 x 3 = 36 indices.
  EXPECT_EQ(gGraphics->mModels.Get(model)->mIndexCount, 36);
  // The resource list keeps the file name with its extension, while the model store above is asked
  // without it.
  const std::vector<std::string>& listed = ResourceList("Models");
  EXPECT_NE(std::find(listed.begin(), listed.end(), "crate.modl"), listed.end());
}

// The copy goes by the extension and does not depend on the content. Loading comes after it, and a
// file that fails there leaves the model count and names as they were.
TEST_F(FileDrop, AFileThatIsNoMeshIsCopiedButAddsNoModel) {
  OrxTest::WriteWholeFile(Desk("fake.modl"), "this is no mesh\n");
  const int before = gGraphics->mModels.Count();
  Drop(Desk("fake.modl"));
  Press(Platform::VK_RETURN);
  EXPECT_TRUE(fs::exists(Models("fake.modl")));
  EXPECT_EQ(gGraphics->mModels.Count(), before);
  EXPECT_EQ(gGraphics->mModels.Find("fake"), -1);
}

TEST_F(FileDrop, EscapeCopiesNothingAndTheNextDropStartsWithItsOwnName) {
  WriteCube(Desk("first.modl"));
  WriteCube(Desk("second.modl"));
  Drop(Desk("first.modl"));
  Press(Platform::VK_ESCAPE);
  EXPECT_FALSE(mEditor->mDropPending);
  EXPECT_TRUE(fs::is_empty(mScratch / "Resources/Models"));
  Drop(Desk("second.modl"));
  Press(Platform::VK_RETURN);
  // Had the field kept the first name, the second file would have been saved as first.modl.
  EXPECT_FALSE(fs::exists(Models("first.modl")));
  EXPECT_TRUE(fs::exists(Models("second.modl")));
}

TEST_F(FileDrop, ATypedNameReplacesTheFileNameAndARefusedOneKeepsThePopup) {
  WriteCube(Desk("crate.modl"));
  const size_t errors = CountLinesStartingWith("[ERROR]");
  Drop(Desk("crate.modl"));
  // No delete key is sent: the typed text has to take the place of the name that the field shows
  // when the popup opens.
  Type("../crate.modl");
  Press(Platform::VK_RETURN);
  EXPECT_TRUE(mEditor->mDropPending);
  EXPECT_FALSE(fs::exists(mScratch / "Resources/crate.modl"));
  EXPECT_EQ(CountLinesStartingWith("[ERROR]"), errors + 1);
  // Escape, drop again: the field holds the file's name once more.
  Press(Platform::VK_ESCAPE);
  Drop(Desk("crate.modl"));
  Type("box.modl");
  Press(Platform::VK_RETURN);
  EXPECT_TRUE(fs::exists(Models("box.modl")));
  EXPECT_GE(gGraphics->mModels.Find("box"), 0);
  // The model is named after the file as saved, not after the file that was dropped.
  EXPECT_EQ(gGraphics->mModels.Find("crate"), -1);
}

TEST_F(FileDrop, AnUnsupportedFileIsNeverCopiedAndADropDuringPlayWaitsForTheEditor) {
  OrxTest::WriteWholeFile(Desk("notes.txt"), "x");
  Drop(Desk("notes.txt"));
  Press(Platform::VK_RETURN);  // no save button here: Enter does nothing
  EXPECT_TRUE(mEditor->mDropPending);
  Press(Platform::VK_ESCAPE);
  EXPECT_FALSE(mEditor->mDropPending);
  for (const char* folder : {"Models", "Sounds", "Video"})
    EXPECT_TRUE(fs::is_empty(mScratch / ("Resources/" + std::string(folder))));

  WriteCube(Desk("crate.modl"));
  // Setting mNext asks for the state, and the frames that follow carry out the change.
  mEngine->mGameStateManager.mNext = kStatePlayTest;
  Frames(2);
  Drop(Desk("crate.modl"));
  Press(Platform::VK_RETURN);
  // The drop is kept during play but its popup does not act on Enter, so nothing is copied yet.
  EXPECT_TRUE(mEditor->mDropPending);
  EXPECT_FALSE(fs::exists(Models("crate.modl")));
  mEngine->mGameStateManager.mNext = kStateEditor;
  Frames(3);
  Press(Platform::VK_RETURN);
  EXPECT_TRUE(fs::exists(Models("crate.modl")));
}

TEST_F(FileDrop, ADropWhileAManagerIsOpenWaitsUntilItCloses) {
  WriteCube(Desk("crate.modl"));
  mEditor->OpenDialog(kDialogVideoManager);
  Frames(2);
  Drop(Desk("crate.modl"));
  Press(Platform::VK_RETURN);
  EXPECT_EQ(mEditor->mDialogId, kDialogVideoManager);
  EXPECT_TRUE(mEditor->mDropPending);
  EXPECT_FALSE(fs::exists(Models("crate.modl")));
  // This Escape is meant for the manager. The waiting drop must survive it, which the Enter two
  // lines on proves by saving the file.
  Press(Platform::VK_ESCAPE);
  Frames(2);
  Press(Platform::VK_RETURN);
  EXPECT_TRUE(fs::exists(Models("crate.modl")));
}

}  // namespace
