// The texture and sky-box libraries' CPU side: which files are read, their names and order,
// and the lines refused files leave in the log.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "graphics/SkyboxLibrary.h"
#include "graphics/TextureLibrary.h"
#include "support/CapturedLog.h"
#include "support/TestFolders.h"

using namespace Framework;
namespace fs = std::filesystem;

namespace {

// A failed ASSERT leaves only this helper, not the test that called it, so the caller goes on
// without the file. The red value lets files differ in content.
void WriteSolidDds(const std::string& path, int width, int height, uint8_t red = 200) {
  const std::vector<uint8_t> pixels = SolidRGBA(width, height, red, 10, 10, 255);
  std::string error;
  ASSERT_TRUE(WriteDDSFile(path, CompressDXT(pixels.data(), width, height, TextureFormat::DXT1), error)) << error;
}

void WriteSolidTga(const std::string& path, int width, int height) {
  // One level of three bytes per pixel, all 7; the byte count must match the size, as the image is
  // written raw.
  TextureData image{width, height, TextureFormat::RGB8, {{width, height, std::vector<uint8_t>(size_t(width * height * 3), 7)}}};
  std::string error;
  ASSERT_TRUE(WriteTGAFile(path, image, false, error)) << error;
}

// Gives each test its own log capture, empty folder and library. Members are destroyed in reverse
// order, so the library goes before the folder and the log it was used with.
class TextureFolder : public ::testing::Test {
 protected:
  // Must come before Load, so that the files are read without handing textures to a graphics
  // device, which a test run may not have.
  TextureFolder() { mLibrary.SetGpuUpload(false); }
  OrxTest::CapturedLog mLog;
  OrxTest::ScratchFolder mFolder;
  TextureLibrary mLibrary;
};

TEST_F(TextureFolder, FilesInListingOrderThenDefault) {
  WriteSolidDds(mFolder / "c.dds", 8, 8);
  WriteSolidTga(mFolder / "B.tga", 2, 2);
  WriteSolidDds(mFolder / "a.dds", 16, 4);
  WriteSolidDds(mFolder / "White.dds", 4, 4);

  mLibrary.Load(mFolder.Path());

  // The order ignores case; plain byte order would put "B" and "White" ahead of "a". The "default"
  // entry comes after all the files.
  const std::vector<std::string> expected = {"a", "B", "c", "White", "default"};
  ASSERT_EQ(mLibrary.Names(), expected);
  // Names are unique here, so looking one up must give back its place in the list.
  for (int i = 0; i < mLibrary.Count(); ++i) EXPECT_EQ(mLibrary.Find(expected[i]), i) << expected[i];

  struct Expected {
    int index, width, height;
    bool isDds;
  };
  // TGA textures keep no size; DDS textures take theirs from the header.
  for (const Expected& e : {Expected{0, 16, 4, true}, Expected{1, 0, 0, false}, Expected{2, 8, 8, true},
                            Expected{4, 4, 4, true}}) {
    const Texture* texture = mLibrary.Get(e.index);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->mWidth, e.width) << e.index;
    EXPECT_EQ(texture->mHeight, e.height) << e.index;
    EXPECT_EQ(texture->mIsDds, e.isDds) << e.index;
  }
  // White.dds therefore appears twice, as entry 3 under its own name and as entry 4, "default".
  EXPECT_EQ(mLibrary.Get(4)->mPath, mFolder / "White.dds");
  EXPECT_EQ(mLog.Text().find("Failed to load"), std::string::npos);
}

TEST_F(TextureFolder, OnlyExactDdsAndTgaExtensionsAreTextures) {
  WriteSolidDds(mFolder / "upper.DDS", 4, 4);
  // The content is a valid TGA image, so only the extension can be the reason to skip it.
  WriteSolidTga(mFolder / "photo.png", 2, 2);
  OrxTest::WriteWholeFile(mFolder / "README", "no extension");
  // A folder whose name ends like a texture's is neither taken for one nor searched: inner.dds
  // must not be listed either.
  fs::create_directories(mFolder / "more.dds");
  WriteSolidDds(mFolder / "more.dds/inner.dds", 4, 4);

  mLibrary.Load(mFolder.Path());

  // "default" is listed even though this folder has no White.dds.
  EXPECT_EQ(mLibrary.Names(), std::vector<std::string>{"default"});
  EXPECT_EQ(mLog.CountLinesWith("Skipping " + (mFolder / "upper.DDS")), 1);
  EXPECT_EQ(mLog.CountLinesWith("Skipping " + (mFolder / "photo.png")), 1);
  EXPECT_EQ(mLog.CountLinesWith("Skipping " + (mFolder / "README")), 1);
}

TEST_F(TextureFolder, RefusedFilesKeepTheirPlaceAndLogWhy) {
  OrxTest::WriteWholeFile(mFolder / "bad.dds", "PNG? not a dds");
  // The length is passed because the bytes include zeros, which would end a C string. The header
  // asks for 4 x 4 pixels of 24 bits, 48 bytes, and only the three of "abc" follow.
  OrxTest::WriteWholeFile(mFolder / "cut.tga", std::string("\0\0\2\0\0\0\0\0\0\0\0\0\4\0\4\0\x18\0abc", 21));
  // Image type 1 in the third byte, a colour-mapped image, in a file that is just the 18-byte
  // header.
  OrxTest::WriteWholeFile(mFolder / "mapped.tga", std::string("\0\0\1\0\0\0\0\0\0\0\0\0\4\0\4\0\x18\0", 18));
  WriteSolidDds(mFolder / "zz.dds", 4, 4);

  mLibrary.Load(mFolder.Path());

  // Refused files still take an index, so the good file after them stays at 3 instead of moving
  // up.
  EXPECT_EQ(mLibrary.Names(), (std::vector<std::string>{"bad", "cut", "mapped", "zz", "default"}));
  EXPECT_EQ(mLibrary.Get(0)->mWidth, 0) << "a refused DDS keeps no size";
  EXPECT_EQ(mLibrary.Get(3)->mWidth, 4);
  EXPECT_EQ(mLog.CountLinesWith("Failed to load DDS file " + (mFolder / "bad.dds")), 1);
  // The TGA message spans three lines: the notice, the path and the reason.
  const std::string text = mLog.Text();
  EXPECT_NE(text.find("Failed to load TGA file\n" + (mFolder / "cut.tga") + "\nTruncated TGA file"), std::string::npos);
  EXPECT_NE(text.find("Failed to load TGA file\n" + (mFolder / "mapped.tga") + "\n" + kTgaNotTrueColour),
            std::string::npos);
  EXPECT_EQ(mLog.CountLinesWith("Failed to load DDS file Cannot open DDS file " + (mFolder / "White.dds")), 1)
      << "a missing White.dds leaves \"default\" without a texture, logged";
}

TEST_F(TextureFolder, OneBaseNameInBothFormatsMapsToTheLaterFile) {
  WriteSolidDds(mFolder / "stone.dds", 4, 4);
  WriteSolidTga(mFolder / "stone.tga", 2, 2);
  mLibrary.Load(mFolder.Path());
  // Both files keep an entry, the DDS one first. The name leads to the later one, and the earlier
  // can be reached only by its index.
  EXPECT_EQ(mLibrary.Names(), (std::vector<std::string>{"stone", "stone", "default"}));
  EXPECT_EQ(mLibrary.Find("stone"), 1);
  EXPECT_TRUE(mLibrary.Get(0)->mIsDds);
}

TEST_F(TextureFolder, UnknownNamesAndIndicesFindNothing) {
  mLibrary.Load(mFolder.Path());
  EXPECT_EQ(mLibrary.Find("stone"), -1);
  // Lookup minds the case, unlike the order of the listing.
  EXPECT_EQ(mLibrary.Find("Default"), -1);
  EXPECT_EQ(mLibrary.Get(-1), nullptr);
  // With "default" alone in the list, 0 is the only valid index; 1 is just past the end and -1,
  // what Find returns for an unknown name, is accepted and gives null.
  EXPECT_EQ(mLibrary.Get(1), nullptr);
  EXPECT_EQ(mLibrary.Count(), 1);
}

// Writes a folder of six DXT1 faces named back..top, each side `size` pixels.
void WriteSkyboxFolder(const std::string& folder, int size) {
  fs::create_directories(folder);
  // Each face gets its own red, 10, 50, 90 and so on up to 210 for the top, which stays within a
  // byte.
  uint8_t red = 10;
  for (const char* face : {"back", "bottom", "front", "left", "right", "top"}) {
    WriteSolidDds(folder + "/" + face + ".dds", size, size, red);
    red = uint8_t(red + 40);
  }
}

// The same arrangement as TextureFolder for the sky-box library, again with uploading switched off
// before a test loads anything.
class SkyboxFolder : public ::testing::Test {
 protected:
  SkyboxFolder() { mLibrary.SetGpuUpload(false); }
  OrxTest::CapturedLog mLog;
  OrxTest::ScratchFolder mFolder;
  SkyboxLibrary mLibrary;
};

TEST_F(SkyboxFolder, FacesTakeTheirPlaceInTheSortedListing) {
  WriteSkyboxFolder(mFolder / "Day", 8);
  const std::vector<SkyboxSource> sources = ListSkyboxFolder(mFolder.Path());
  ASSERT_EQ(sources.size(), 1u);
  EXPECT_EQ(sources[0].name, "Day");
  // Sorted by name the files are back, bottom, front, left, right, top. Counted from 0, the faces
  // thus come from entries 4, 3, 5, 1, 0 and 2.
  const char* const expected[kSkyboxFaceCount] = {"right", "left", "top", "bottom", "back", "front"};
  for (int face = 0; face < kSkyboxFaceCount; ++face)
    EXPECT_EQ(sources[0].faces[face], mFolder / ("Day/" + std::string(expected[face]) + ".dds")) << face;
}

TEST_F(SkyboxFolder, IncompleteFoldersAreSkippedAndLogged) {
  WriteSkyboxFolder(mFolder / "b_Five", 8);
  // Leaves five entries, one too few; the extra file in c_Seven makes one too many. Neither folder
  // may turn up among the names.
  fs::remove(mFolder / "b_Five/top.dds");
  WriteSkyboxFolder(mFolder / "c_Seven", 8);
  WriteSolidDds(mFolder / "c_Seven/extra.dds", 8, 8);
  WriteSkyboxFolder(mFolder / "a_Good", 8);
  // A texture lying beside the sky-box folders is not a sky box and must not add a name.
  WriteSolidDds(mFolder / "loose.dds", 8, 8);

  mLibrary.Load(mFolder.Path());

  EXPECT_EQ(mLibrary.Names(), std::vector<std::string>{"a_Good"});
  EXPECT_EQ(mLibrary.Find("a_Good"), 0);
  EXPECT_EQ(mLibrary.Find("b_Five"), -1);
  EXPECT_EQ(mLog.CountLinesWith("Sky box " + (mFolder / "b_Five") + " skipped: it holds 5 entries"), 1);
  EXPECT_EQ(mLog.CountLinesWith("Sky box " + (mFolder / "c_Seven") + " skipped: it holds 7 entries"), 1);
  const std::string text = mLog.Text();
  const size_t faces = text.find(mFolder / "a_Good/right.dds");
  // The search starts at the first face path, so a match means that the listing comes after it. If
  // that path is missing, this finds nothing either, and the first assertion below reports it.
  const size_t listing = text.find(": a_Good\n", faces);
  ASSERT_NE(faces, std::string::npos) << "a loaded sky box logs its face paths";
  ASSERT_NE(listing, std::string::npos) << "and then its folder's listing";
  // Front is the last of the six faces, so its path standing before the listing puts the paths
  // first. A missing path gives npos, which is not less than the listing's position, and fails as
  // well.
  EXPECT_LT(text.find(mFolder / "a_Good/front.dds"), listing);
  for (const char* file : {"back", "bottom", "front", "left", "right", "top"})
    EXPECT_NE(text.find(": " + std::string(file) + ".dds\n", listing), std::string::npos) << file;
}

TEST_F(SkyboxFolder, FacesThatCannotMakeACubeMapKeepTheNameWithNoCubeMap) {
  WriteSkyboxFolder(mFolder / "Mixed", 8);
  // Only this face differs in size from the other five, each square on its own, so the mismatch
  // between faces is the fault.
  WriteSolidDds(mFolder / "Mixed/left.dds", 16, 16);
  WriteSkyboxFolder(mFolder / "Oblong", 8);
  for (const char* face : {"back", "bottom", "front", "left", "right", "top"})
    WriteSolidDds(mFolder / ("Oblong/" + std::string(face) + ".dds"), 8, 4);
  WriteSkyboxFolder(mFolder / "Torn", 8);
  // Begins with the right magic and ends long before a full header.
  OrxTest::WriteWholeFile(mFolder / "Torn/front.dds", "DDS truncated");

  mLibrary.Load(mFolder.Path());

  // Failed sky boxes stay in the list, unlike folders with the wrong number of entries, so their
  // names and indices still work.
  EXPECT_EQ(mLibrary.Names(), (std::vector<std::string>{"Mixed", "Oblong", "Torn"}));
  for (int index = 0; index < 3; ++index) EXPECT_EQ(mLibrary.CubeMap(index), 0u);
  EXPECT_EQ(mLog.CountLinesWith("Sky box Mixed: face " + (mFolder / "Mixed/left.dds") + " is 16 x 16"), 1);
  // All six faces are 8 x 4 and agree with each other, so they are refused for not being square;
  // the log names the right face because it comes first.
  EXPECT_EQ(mLog.CountLinesWith("Sky box Oblong: face " + (mFolder / "Oblong/right.dds") + " is 8 x 4"), 1);
  // Faces are numbered from 0 in cube-map order, which makes front number 5.
  EXPECT_EQ(mLog.CountLinesWith("Sky box Torn: face 5 failed"), 1);
}

TEST_F(SkyboxFolder, NoSkyboxFolderGivesNoSkyboxes) {
  // The folder does not exist. Loading must simply leave the library empty, with the queries below
  // still answering.
  mLibrary.Load(mFolder / "absent");
  EXPECT_EQ(mLibrary.Count(), 0);
  EXPECT_EQ(mLibrary.CubeMap(0), 0u);
  EXPECT_EQ(mLibrary.Find("Day"), -1);
}

}  // namespace
