// The sprite-sheet and 2D-animation tables: reading, applying to the sheets of a texture
// folder, saving, and the animation library's names and ids.
#include <gtest/gtest.h>

#include <filesystem>

#include "graphics/GraphicsSystem.h"
#include "graphics/SpriteLibrary.h"
#include "graphics/SpriteTables.h"
#include "graphics/TextureFile.h"
#include "graphics/TextureLibrary.h"
#include "support/CapturedLog.h"
#include "support/TestFolders.h"

using namespace Framework;
using OrxTest::ReadWholeFile;
using OrxTest::WriteWholeFile;

namespace {

// ASSERT_TRUE returns from the function it stands in, which must return void, so it cannot sit in
// the fixture's constructor; here a failed write ends this helper alone and the caller carries on.
void WriteDds(const std::string& path, int width, int height) {
  const std::vector<uint8_t> pixels = SolidRGBA(width, height, 200, 100, 50, 255);
  std::string error;
  ASSERT_TRUE(WriteDDSFile(path, CompressDXT(pixels.data(), width, height, TextureFormat::DXT1), error)) << error;
}

// Textures a (512 x 256 DDS), b (TGA), c (64 x 64 DDS) and default (its White.dds missing):
// sheets for a and c.
class SpriteTables : public ::testing::Test {
 protected:
  // The order matters: the files must exist before Load scans the folder, and CreateSheets works
  // from the textures Load has found. Nothing here makes a GL context, so the upload is switched
  // off before loading.
  SpriteTables() {
    const std::string folder = scratch / "Textures";
    std::filesystem::create_directories(folder);
    WriteDds(folder + "/a.dds", 512, 256);
    // An empty file will do, because the tests only need a texture with this name and an id but no
    // sheet.
    WriteWholeFile(folder + "/b.tga", "");
    WriteDds(folder + "/c.dds", 64, 64);
    textures.SetGpuUpload(false);
    textures.Load(folder);
    sprites.CreateSheets(textures, false);
  }

  std::string Path(const std::string& file) const { return scratch / file; }

  // Members are built in this order and destroyed in reverse: the log is already capturing when
  // the libraries are filled, and the libraries go before the folder they were loaded from.
  OrxTest::CapturedLog log;
  OrxTest::ScratchFolder scratch;
  TextureLibrary textures;
  SpriteLibrary sprites;
};

}  // namespace

TEST_F(SpriteTables, EveryDdsTextureButDefaultHasOneSheetOfOneFrame) {
  ASSERT_EQ(sprites.Sheets().size(), 2u);
  // A fresh sheet is a grid of one by one, so the frame is as wide as the whole texture.
  EXPECT_EQ(sprites.SheetOfTexture(textures.Find("a"))->mFrameWidth, 512);
  EXPECT_EQ(sprites.SheetOfTexture(textures.Find("b")), nullptr);
  EXPECT_EQ(sprites.SheetOfTexture(textures.Find("default")), nullptr);
}

TEST_F(SpriteTables, ASavedTableReadsBackAndSavesByteForByte) {
  // A sheet table is a count, then a texture name, columns and rows for each entry. The ghost
  // entry has no texture in the folder and must still come back out of the save.
  const std::string sheets = "3\na\n4\n2\nc\n1\n1\nghost\n2\n2\n";
  // An animation table is a count, then for each entry its name, its sheet's name, the number of
  // frames and the frames themselves: walk runs on a with the three frames 5, 6 and 7.
  const std::string animations = "2\nwalk\na\n3\n5\n6\n7\nlost\nnowhere\n1\n0\n";
  WriteWholeFile(Path("spritesheets.dat"), sheets);
  WriteWholeFile(Path("animation2d.dat"), animations);
  sprites.LoadSpriteSheets(Path("spritesheets.dat"), textures);
  sprites.LoadAnimations2D(Path("animation2d.dat"), textures);

  const SpriteSheet* a = sprites.SheetOfTexture(textures.Find("a"));
  // The 4 x 2 grid cuts 512 x 256 into frames of 512 / 4 = 128 by 256 / 2 = 128.
  EXPECT_EQ(a->mFrameWidth, 128);
  EXPECT_EQ(a->mFrameHeight, 128);
  // The unknown sheet name keeps its name and falls back to texture 0's sheet (a).
  const Animation2D* lost = sprites.GetAnimation2D(1);
  ASSERT_NE(lost, nullptr);
  EXPECT_EQ(lost->sheetName, "nowhere");
  EXPECT_EQ(sprites.Sheet(lost->sheet), a);
  EXPECT_EQ(textures.Find("nowhere"), -1);  // nothing was inserted

  ASSERT_TRUE(sprites.SaveSpriteSheets(Path("spritesheets.dat"), textures));
  ASSERT_TRUE(sprites.SaveAnimations2D(Path("animation2d.dat")));
  EXPECT_EQ(ReadWholeFile(Path("spritesheets.dat")), sheets);
  EXPECT_EQ(ReadWholeFile(Path("animation2d.dat")), animations);
}

TEST_F(SpriteTables, ASaveLeavesNoTailOfALongerOldFile) {
  // The nines follow the two counted entries, so the table still counts as read whole and the save
  // goes to the file itself, not to one beside it.
  WriteWholeFile(Path("spritesheets.dat"), "2\na\n4\n2\nc\n2\n2\n" + std::string(200, '9') + "\n");
  sprites.LoadSpriteSheets(Path("spritesheets.dat"), textures);
  // Changing the grid makes the table differ from what was read. The new text is 14 bytes against
  // more than 200 in the old file, so a write that did not truncate would leave nines behind.
  ASSERT_TRUE(SetSheetGrid(*sprites.SheetOfTexture(textures.Find("a")), 1, 1));
  ASSERT_TRUE(sprites.SaveSpriteSheets(Path("spritesheets.dat"), textures));
  EXPECT_EQ(ReadWholeFile(Path("spritesheets.dat")), "2\na\n1\n1\nc\n2\n2\n");
}

TEST_F(SpriteTables, AMissingTableIsCreatedEmptyAndReadsAsNothing) {
  sprites.LoadSpriteSheets(Path("spritesheets.dat"), textures);
  sprites.LoadAnimations2D(Path("animation2d.dat"), textures);
  EXPECT_TRUE(std::filesystem::exists(Path("spritesheets.dat")));
  EXPECT_EQ(ReadWholeFile(Path("animation2d.dat")), "");
  EXPECT_EQ(sprites.Animation2DCount(), 0);
  // An unknown name resolves to id 0, which in an empty library is no animation either, so the
  // caller gets null and not a stray entry.
  EXPECT_EQ(sprites.GetAnimation2D(sprites.GetAnimation2DIndex("anything")), nullptr);
}

TEST_F(SpriteTables, GridsBelowOneFrameOrAboveTheTextureAreRefusedAndSavedAsTheyAre) {
  // Zero columns is below one frame, and 65 columns on a texture 64 pixels wide would make frames
  // narrower than a pixel. Both entries are well-formed text, so it is the grid check and not the
  // parser that turns them down.
  WriteWholeFile(Path("spritesheets.dat"), "2\na\n0\n2\nc\n65\n1\n");
  sprites.LoadSpriteSheets(Path("spritesheets.dat"), textures);
  EXPECT_EQ(log.CountLinesWith("stays one frame"), 2);
  ASSERT_TRUE(sprites.SaveSpriteSheets(Path("spritesheets.dat"), textures));
  EXPECT_EQ(ReadWholeFile(Path("spritesheets.dat")), "2\na\n1\n1\nc\n1\n1\n");
}

TEST_F(SpriteTables, AFailedSaveReportsFailureAndLogsIt) {
  // No table was loaded from this path, so even a library without animations has to write here,
  // and the missing folder makes that fail.
  EXPECT_FALSE(sprites.SaveAnimations2D(Path("no/such/folder/animation2d.dat")));
  EXPECT_EQ(log.CountLinesWith("the old table is kept"), 1);
}

// An id is the animation's position in the order of adding, so a second "run" gets id 1 without
// disturbing id 0. Looking up by name reaches only the first.
TEST_F(SpriteTables, RepeatedNamesGetNewIdsAndResolveToTheFirst) {
  EXPECT_EQ(sprites.AddAnimation2D({0}, "run", textures.Find("a"), textures), 0);
  EXPECT_EQ(sprites.AddAnimation2D({1}, "run", textures.Find("c"), textures), 1);
  EXPECT_EQ(sprites.GetAnimation2DIndex("run"), 0);
  // The answer for an unknown name is the same 0 as for the first animation, so a caller cannot
  // tell the two apart by the index.
  EXPECT_EQ(sprites.GetAnimation2DIndex("unknown"), 0);
  // The sheet's name is taken from the texture id passed in, and it is this name that a save
  // writes to the table.
  EXPECT_EQ(sprites.GetAnimation2D(1)->sheetName, "c");
  // A TGA texture has no sheet: the animation exists but draws nothing.
  EXPECT_EQ(sprites.GetAnimation2D(sprites.AddAnimation2D({0}, "flat", textures.Find("b"), textures))->sheet, -1);
}

// The table is read back word by word, so an empty name or one with white space in it would shift
// the fields after it. A refusal returns -1 and adds nothing.
TEST_F(SpriteTables, NamesTheTableCouldNotReadBackAreRefused) {
  for (const char* name : {"", "two words", "tab\tbed", "line\nbreak"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(sprites.AddAnimation2D({0}, name, 0, textures), -1);
  }
  EXPECT_EQ(sprites.Animation2DCount(), 0);
}

// A table file with a damaged entry: the good entries are used, the file keeps its bytes while
// the table is as read, and a changed table is written beside it.
TEST_F(SpriteTables, ADamagedTableFileIsKeptAndAChangedTableIsWrittenBesideIt) {
  // The entry zz has x for its column count; reading has to pick up again at c.
  const std::string sheets = "3\na\n4\n2\nzz\nx\n1\nc\n2\n2\n";
  // Here run has x for its frame count, and jump after it must survive.
  const std::string animations = "3\nwalk\na\n2\n0\n1\nrun\na\nx\n0\njump\na\n1\n3\n";
  WriteWholeFile(Path("spritesheets.dat"), sheets);
  WriteWholeFile(Path("animation2d.dat"), animations);
  sprites.LoadSpriteSheets(Path("spritesheets.dat"), textures);
  sprites.LoadAnimations2D(Path("animation2d.dat"), textures);
  EXPECT_EQ(sprites.SheetOfTexture(textures.Find("a"))->mFrameWidth, 128);  // the 4 x 2 grid before...
  EXPECT_EQ(sprites.SheetOfTexture(textures.Find("c"))->mFrameWidth, 32);   // ... and the one after the damage
  EXPECT_EQ(sprites.Animation2DNames(), (std::vector<std::string>{"walk", "jump"}));
  EXPECT_EQ(log.CountLinesWith("was not read whole"), 2);

  // Nothing has changed since loading, so both saves succeed without touching the files. Writing
  // the parsed table out would lose the damaged entries, which someone may still want to repair by
  // hand.
  ASSERT_TRUE(sprites.SaveSpriteSheets(Path("spritesheets.dat"), textures));
  ASSERT_TRUE(sprites.SaveAnimations2D(Path("animation2d.dat")));
  EXPECT_EQ(ReadWholeFile(Path("spritesheets.dat")), sheets);
  EXPECT_EQ(ReadWholeFile(Path("animation2d.dat")), animations);
  EXPECT_FALSE(std::filesystem::exists(Path("animation2d.dat.new")));

  ASSERT_TRUE(SetSheetGrid(*sprites.SheetOfTexture(textures.Find("a")), 2, 2));
  // The skipped run takes no id: walk is 0 and jump is 1, so the new one gets 2.
  ASSERT_EQ(sprites.AddAnimation2D({4}, "hop", textures.Find("a"), textures), 2);
  std::string savedTo;
  ASSERT_TRUE(sprites.SaveSpriteSheets(Path("spritesheets.dat"), textures));
  // The optional second argument receives the path that was really written, which here is not the
  // path asked for.
  ASSERT_TRUE(sprites.SaveAnimations2D(Path("animation2d.dat"), &savedTo));
  EXPECT_EQ(savedTo, Path("animation2d.dat.new"));
  EXPECT_EQ(ReadWholeFile(Path("spritesheets.dat")), sheets);
  EXPECT_EQ(ReadWholeFile(Path("animation2d.dat")), animations);
  // The new file holds only the entries that were understood, with the count put right: 2 where
  // the damaged file says 3.
  EXPECT_EQ(ReadWholeFile(Path("spritesheets.dat.new")), "2\na\n2\n2\nc\n2\n2\n");
  EXPECT_EQ(ReadWholeFile(Path("animation2d.dat.new")), "3\nwalk\na\n2\n0\n1\njump\na\n1\n3\nhop\na\n1\n4\n");
}

TEST_F(SpriteTables, ATableFileThatCannotBeReadIsNotWrittenOver) {
  std::filesystem::create_directory(Path("animation2d.dat"));  // opens, but does not read
  sprites.LoadAnimations2D(Path("animation2d.dat"), textures);
  EXPECT_EQ(log.CountLinesWith("animation2d.dat was not read whole (it cannot be read"), 1);
  // The path cannot be written as a file, so success here shows that an unchanged table is not
  // written at all.
  EXPECT_TRUE(sprites.SaveAnimations2D(Path("animation2d.dat")));  // nothing to write
  EXPECT_EQ(log.CountLinesWith("Failed to write"), 0);
  // Adding an animation makes the table differ from what was read, so the next save has to write,
  // and it must go beside the unreadable path.
  ASSERT_EQ(sprites.AddAnimation2D({1}, "hop", textures.Find("c"), textures), 0);
  EXPECT_TRUE(sprites.SaveAnimations2D(Path("animation2d.dat")));
  EXPECT_EQ(ReadWholeFile(Path("animation2d.dat.new")), "1\nhop\nc\n1\n1\n");
  EXPECT_TRUE(std::filesystem::is_directory(Path("animation2d.dat")));
}

// ---------------------------------------------------------------- the text formats

// Each case lists the names of the entries read.
TEST(SpriteTableText, DamagedEntriesAreSkippedAndTheEntriesAfterThemRead) {
  const struct {
    const char* text;
    const char* names;
    // False means that the text was damaged or short, not that nothing was read: the good entries
    // are delivered either way. In the case cut short, b stands where the rows of a should be; a
    // is dropped and b is still taken as the next entry's name.
    bool ok;
  } sheetCases[] = {
      {"", "", true},
      {"0\n", "", true},
      {"2\na\n4\n2\nb\n1\n1\n", "a b", true},
      {"1\na\n4\n2\nb\nx\n", "a", true},                         // words after the counted entries
      {"3\na\n4\n2\nb\n1\n", "a", false},                        // short
      {"2\na\nfour\n2\n", "", false},                            // not a number
      {"3\na\n4\n2\nb\nx\n1\nc\n2\n2\n", "a c", false},          // a damaged column count
      {"3\na\n4\nb\n1\n1\nc\n2\n2\n", "b c", false},             // an entry cut short
      {"x\na\n4\n2\nc\n2\n2\n", "a c", false},                   // no count: every entry is read
      {"-1\n", "", false},
  };
  for (const auto& c : sheetCases) {
    SCOPED_TRACE(c.text);
    std::vector<SheetTableEntry> entries;
    std::string error;
    EXPECT_EQ(ParseSheetTable(c.text, entries, error), c.ok) << error;
    std::string names;
    // Joining the names into one string checks the number of entries and their order in a single
    // comparison.
    for (const SheetTableEntry& entry : entries) names += (names.empty() ? "" : " ") + entry.textureName;
    EXPECT_EQ(names, c.names);
  }
  const struct {
    const char* text;
    const char* names;
    // An entry is kept only with all its frames: run promises three and has one before jump, so
    // run is dropped whole and jump is still found.
    bool ok;
  } animationCases[] = {
      {"1\nwalk\na\n2\n0\n1\n", "walk", true},
      {"2\nwalk\na\n2\n0\n1\nrun\na\n3\n0\n", "walk", false},  // fewer frames than it says, at the end
      {"3\nwalk\na\n2\n0\n1\nrun\na\n3\n0\njump\na\n1\n3\n", "walk jump", false},  // ... in the middle
      {"3\nwalk\na\n2\n0\n1\nrun\na\nx\n0\n1\njump\na\n1\n3\n", "walk jump", false},  // a bad frame count
      {"3\nwalk\na\n2\n0\n1\nrun\na\n2\n0\nx\njump\na\n1\n3\n", "walk jump", false},  // a bad frame
      {"1\nwalk\na\n-2\n", "", false},
      {"1\nwalk\na\n2000000000\n1\n", "", false},  // a huge count is bounded by the file
  };
  for (const auto& c : animationCases) {
    SCOPED_TRACE(c.text);
    std::vector<Animation2DTableEntry> entries;
    std::string error;
    EXPECT_EQ(ParseAnimation2DTable(c.text, entries, error), c.ok) << error;
    std::string names;
    for (const Animation2DTableEntry& entry : entries) names += (names.empty() ? "" : " ") + entry.name;
    EXPECT_EQ(names, c.names);
  }
}

// ---------------------------------------------------------------- the renderer's use of them

TEST(RendererSpriteTables, ReadAfterTheTexturesAndWrittenAtEveryLevelEnd) {
  OrxTest::CapturedLog log;
  OrxTest::ScratchFolder scratch;
  std::filesystem::create_directories(scratch / "Resources/Textures");
  WriteDds(scratch / "Resources/Textures/a.dds", 512, 256);
  WriteWholeFile(scratch / "Resources/spritesheets.dat", "1\na\n4\n2\n");
  // The graphics system finds its Resources folder relative to the working folder, so this has to
  // be set before Initialize.
  OrxTest::ScopedWorkingFolder workingFolder(scratch.Path());
  {
    GraphicsSystem graphics;  // no GL: the tables and sheets still work
    graphics.Initialize();
    // A frame width of 512 / 4 = 128 shows that the table was applied after the textures were
    // loaded; without the texture there would be no sheet to divide.
    EXPECT_EQ(graphics.mSprites.SheetOfTexture(graphics.mTextures.Find("a"))->mFrameWidth, 128);
    EXPECT_TRUE(std::filesystem::exists(scratch / "Resources/animation2d.dat"));  // created empty
    EXPECT_EQ(graphics.AddAnimation2D({4, 5}, "hop", graphics.mTextures.Find("a")), 0);
    graphics.LevelClear();
    // Both files are read before Shutdown, so it is LevelClear that has written them.
    EXPECT_EQ(ReadWholeFile(scratch / "Resources/animation2d.dat"), "1\nhop\na\n2\n4\n5\n");
    EXPECT_EQ(ReadWholeFile(scratch / "Resources/spritesheets.dat"), "1\na\n4\n2\n");
    graphics.Shutdown();
  }
}
