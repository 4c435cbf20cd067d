// The asset tool writes files the engine's own readers accept.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <tinyxml2.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "graphics/MeshFile.h"
#include "graphics/ModelLibrary.h"
#include "graphics/SkyboxLibrary.h"
#include "graphics/TextureFile.h"
#include "graphics/TextureLibrary.h"
#include "platform/MainWindow.h"
#include "support/CapturedLog.h"
#include "support/CommandRun.h"
#include "support/TestFolders.h"

using namespace Framework;
namespace fs = std::filesystem;

namespace {

// Runs the tool through the shell and returns its exit code. A tool that was killed by a signal,
// or could not be started by system, gives -1, so a crash cannot pass for the refusal codes 1 and
// 2. The shell splits the arguments, so paths in them must be free of spaces.
int RunTool(const std::string& arguments) {
  const std::string command = std::string(ORX_BINARY_DIR) + "/bin/orx-assets " + arguments + " >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(AssetTool, WritesMeshesAndTexturesTheReadersAccept) {
  OrxTest::CapturedLog log;
  OrxTest::ScratchFolder scratch;
  for (const char* shape : {"cube", "plane", "sphere"}) {
    const std::string path = scratch / (std::string(shape) + ".modl");
    ASSERT_EQ(RunTool(std::string("mesh ") + shape + " " + path), 0) << shape;
    MeshData mesh;
    std::string error;
    ASSERT_TRUE(ReadModelFile(path, mesh, error)) << shape << ": " << error;
    EXPECT_FALSE(mesh.indices.empty()) << shape;
    // An index equal to the vertex count would already point past the end, hence the strict
    // comparison.
    for (uint32_t index : mesh.indices) ASSERT_LT(index, mesh.vertices.size()) << shape;
  }
  struct Texture {
    std::string arguments;
    std::string file;
  };
  // 4 x 4 is exactly one compressed block, the smallest size that needs no padding.
  for (const Texture& t : {Texture{"dds solid 255 0 0 255 8 8", "red.dds"}, Texture{"dds solid 0 255 0 255 4 4", "g.dds"}}) {
    const std::string path = scratch / t.file;
    ASSERT_EQ(RunTool(t.arguments + " " + path + " dxt5"), 0);
    TextureData texture;
    std::string error;
    ASSERT_TRUE(ReadDDSFile(path, texture, error)) << error;
    EXPECT_GT(texture.width, 0);
  }
  // Both encodings must read back alike. Width and height differ, so a swap of the two would show,
  // and 5 is no multiple of four, so padded rows would show as well.
  for (const char* encoding : {"raw", "rle"}) {
    const std::string path = scratch / (std::string(encoding) + ".tga");
    ASSERT_EQ(RunTool(std::string("tga solid 10 20 30 255 5 3 ") + path + " " + encoding + " 24"), 0);
    TextureData texture;
    std::string error;
    ASSERT_TRUE(ReadTGAFile(path, texture, error)) << error;
    EXPECT_EQ(texture.width, 5);
    EXPECT_EQ(texture.height, 3);
  }
  ASSERT_EQ(RunTool("skybox Day " + (scratch / "Skybox") + " 90 140 220"), 0);
  int faces = 0;
  // Counts at any depth, because the faces may lie in a folder named after the skybox.
  for (const auto& entry : fs::recursive_directory_iterator(scratch / "Skybox"))
    if (entry.path().extension() == ".dds") ++faces;
  EXPECT_EQ(faces, 6);
  EXPECT_EQ(RunTool("mesh teapot " + (scratch / "x.modl")), 2) << "unknown shapes are a usage error";
}

// Writes a small PNG, converts it to TGA and compares pixel by pixel with the rows reversed. The
// six pixels all differ, so a mirrored or shifted image cannot pass by chance.
TEST(AssetTool, ImagesAreStoredBottomRowFirst) {
  OrxTest::CapturedLog log;
  OrxTest::ScratchFolder scratch;
  // Rows top first, as PNG holds them.
  const std::vector<uint8_t> png = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 255,
                                    9, 8, 7, 255, 60, 50, 40, 255, 1, 2, 3, 0};
  ASSERT_TRUE(Platform::WritePng(scratch / "in.png", 3, 2, png));
  struct Case {
    const char* options;
    int pixelBytes;
  };
  // The 24-bit file drops alpha, so three channels are compared; the 32-bit one must also keep the
  // alpha values 128 and 0.
  for (const Case& c : {Case{"raw 24", 3}, Case{"rle 32", 4}}) {
    const std::string out = scratch / "out.tga";
    ASSERT_EQ(RunTool("tga image " + (scratch / "in.png") + " " + out + " " + c.options), 0) << c.options;
    TextureData texture;
    std::string error;
    ASSERT_TRUE(ReadTGAFile(out, texture, error)) << error;
    // Six pixels make 18 or 24 bytes. This is an assertion because the loops below index into the
    // bytes.
    ASSERT_EQ(texture.levels[0].bytes.size(), size_t(6 * c.pixelBytes));
    for (int row = 0; row < 2; ++row) {
      for (int x = 0; x < 3; ++x) {
        const uint8_t* stored = &texture.levels[0].bytes[size_t((row * 3 + x) * c.pixelBytes)];
        // Stored row 0 is source row 1. For row 0 and x 2 the source offset is ((1 - 0) * 3 + 2) *
        // 4 = 20, the pixel 1, 2, 3, 0. The factor stays 4 because the PNG data has alpha in both
        // cases.
        const uint8_t* source = &png[size_t(((1 - row) * 3 + x) * 4)];
        for (int channel = 0; channel < c.pixelBytes; ++channel)
          EXPECT_EQ(stored[channel], source[channel]) << c.options << " row " << row << " x " << x;
      }
    }
  }
}

// The number of levels follows the larger side, halved until it is 1: 64 x 32 gives 64, 32, 16, 8,
// 4, 2, 1, seven levels, with the height staying at 1 once it gets there. 2 x 8 needs four levels
// although its width reaches 1 at the second.
TEST(AssetTool, DdsTexturesCarryTheirWholeMipChainThroughTheReader) {
  OrxTest::CapturedLog log;
  OrxTest::ScratchFolder scratch;
  const std::vector<uint8_t> png(8 * 8 * 4, 200);
  ASSERT_TRUE(Platform::WritePng(scratch / "grey.png", 8, 8, png));
  struct Case {
    std::string arguments;
    int width, height;
    size_t levels;
    int lastWidth;
  };
  // Every chain ends at 1 x 1, small ones too: 4 x 4 DXT1 is three 8-byte levels, more than
  // twice the first level.
  const Case cases[] = {
      {"dds checker 200 200 200 90 90 90 128 128 8", 128, 128, 8, 1},
      {"dds crate 176 128 72 104 68 36 64 32", 64, 32, 7, 1},
      {"dds solid 1 2 3 255 4 4", 4, 4, 3, 1},
      {"dds solid 1 2 3 255 2 8", 2, 8, 4, 1},
      {"dds image " + (scratch / "grey.png"), 8, 8, 4, 1},
  };
  for (const Case& c : cases) {
    const std::string out = scratch / "out.dds";
    ASSERT_EQ(RunTool(c.arguments + " " + out), 0) << c.arguments;
    TextureData texture;
    std::string error;
    ASSERT_TRUE(ReadDDSFile(out, texture, error)) << error;
    EXPECT_EQ(texture.width, c.width) << c.arguments;
    EXPECT_EQ(texture.height, c.height) << c.arguments;
    EXPECT_EQ(texture.levels.size(), c.levels) << c.arguments;
    // Checks the end of the chain as well as its length, so a chain with the right count but wrong
    // sizes fails.
    EXPECT_EQ(texture.levels.back().width, c.lastWidth) << c.arguments;
  }
}

TEST(AssetTool, BadArgumentsAreRefused) {
  OrxTest::ScratchFolder scratch;
  const std::string out = scratch / "out";
  struct Case {
    std::string arguments;
    // A missing input file is a failure of the work, not of usage, so it gives 1. The row with 16
    // bits names an input that does not exist either and still expects 2: the options are checked
    // before the file is opened.
    int status;  // 2: usage, 1: the work failed
  };
  const Case cases[] = {
      {"dds checker 1 1 1 2 2 2 8 8 0 " + out, 2},   // no cells
      {"dds checker 1 1 1 2 2 2 8 8 9 " + out, 2},   // more cells than pixels
      {"dds crate 1 1 1 2 2 2 8 " + out, 2},         // no height
      {"dds crate 1 1 1 2 2 256 8 8 " + out, 2},     // a channel above 255
      {"dds solid 1 1 1 255 8 8 " + out + " dxt9", 2},
      {"tga image " + (scratch / "absent.png") + " " + out, 1},
      {"tga image in.png " + out + " rle 16", 2},
      {"tga solid 1 1 1 255 0 8 " + out, 2},
      {"tga", 2},
  };
  for (const Case& c : cases) EXPECT_EQ(RunTool(c.arguments), c.status) << c.arguments;
  // The rows share one output path, so a single check at the end covers them together.
  EXPECT_FALSE(fs::exists(out)) << "a refused command writes nothing";
}

// A damaged TrueType file is refused with one line; the rasterizer never sees it.
TEST(AssetTool, DamagedFontsAreRefusedWithOneLine) {
  // Builds several broken fonts, expects the same refusal for each, and then bakes the intact
  // small font to show that the damage was the reason.
  OrxTest::ScratchFolder scratch;
  const std::string tiny = std::string(ORX_SOURCE_DIR) + "/tests/fuzz/seeds/truetype/two_glyphs_and_a_compound.ttf";
  const std::string carlito = "/usr/share/fonts/truetype/crosextra/Carlito-Regular.ttf";
  std::string selfCompound = OrxTest::ReadWholeFile(tiny);  // its compound glyph names itself
  // The length 4 is needed because the pattern contains zero bytes, which would end a plain C
  // string. In a compound glyph these are the flags 0x0003 followed by the component's glyph
  // number 1, high byte first.
  const size_t component = selfCompound.find(std::string("\0\x03\0\x01", 4));
  ASSERT_NE(component, std::string::npos);
  // Changes the low byte of the glyph number from 1 to 2. Code that followed components without a
  // check would then descend without end.
  selfCompound[component + 3] = '\x02';
  std::vector<std::pair<std::string, std::string>> damaged = {{"empty", ""}, {"self-compound", selfCompound}};
  // This font may not be installed, so the cuts are added only where it is; the empty and
  // self-referring fonts are tested everywhere. The file must be longer than the largest cut,
  // since substr would otherwise return it whole and undamaged.
  if (fs::exists(carlito)) {
    const std::string whole = OrxTest::ReadWholeFile(carlito);
    for (size_t cut : {12u, 1000u, 20000u, 100000u, 600000u})
      damaged.emplace_back("cut at " + std::to_string(cut), whole.substr(0, cut));
  }
  const std::string out = scratch / "out.font";
  for (const auto& [what, bytes] : damaged) {
    SCOPED_TRACE(what);
    const std::string in = scratch / "in.ttf";
    OrxTest::WriteWholeFile(in, bytes);
    // Standard error is joined to the output, so the line count below covers both streams.
    const OrxTest::CommandResult run =
        OrxTest::RunCommand(std::string(ORX_BINARY_DIR) + "/bin/orx-assets font " + in + " 24 " + out + " 2>&1");
    EXPECT_EQ(run.exitCode, 1) << run.output;
    // Counts newlines, so a second message or an unfinished line would fail.
    EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
    EXPECT_NE(run.output.find("is not a usable TrueType font"), std::string::npos) << run.output;
    EXPECT_FALSE(fs::exists(out));
  }
  EXPECT_EQ(RunTool("font " + tiny + " 24 " + out), 0) << "the undamaged font still bakes";
  EXPECT_TRUE(fs::exists(out));
}

// The texture, model and texture-map names a level's MeshRenderers use (the string elements).
std::vector<std::string> MeshRendererNames(const std::string& levelPath, std::vector<std::string>& models) {
  // Returns the texture names and appends the model names to the second parameter. Names are not
  // made unique, as callers merely look them up.
  std::vector<std::string> textures;
  tinyxml2::XMLDocument document;
  // An EXPECT, because ASSERT returns without a value and cannot be used in a function that
  // returns one.
  EXPECT_EQ(document.LoadFile(levelPath.c_str()), tinyxml2::XML_SUCCESS);
  const tinyxml2::XMLElement* objects = document.RootElement()->FirstChildElement("GameObjects");
  for (const tinyxml2::XMLElement* object = objects->FirstChildElement(); object; object = object->NextSiblingElement()) {
    const tinyxml2::XMLElement* renderer = object->FirstChildElement("MeshRenderer");
    if (!renderer) continue;
    std::vector<std::string> values;
    // Fields are picked by position, so one without a Value is kept as an empty string; skipping
    // it would shift the fields behind it.
    for (const tinyxml2::XMLElement* field = renderer->FirstChildElement(); field; field = field->NextSiblingElement())
      values.push_back(field->Attribute("Value") ? field->Attribute("Value") : "");
    EXPECT_EQ(values.size(), 13u) << "Active and the twelve saved fields";
    if (values.size() < 13) continue;
    // Position 0 is Active and 1 the model; 2, 7, 8 and 9 are the texture names. A change in the
    // saved order or number of fields has to be followed here.
    models.push_back(values[1]);
    for (size_t at : {2u, 7u, 8u, 9u}) textures.push_back(values[at]);
  }
  return textures;
}

// Runs the content script twice in a scratch folder, then loads the result with the engine's
// libraries and looks up the names used by the sample level.
TEST(AssetTool, SampleContentIsMadeOnceAndCoversTheSampleScene) {
  OrxTest::CapturedLog log;
  OrxTest::ScratchFolder scratch;
  // The script works relative to the current folder, so the shell changes to the scratch folder
  // before sourcing it. It is started through bash, since system uses sh.
  const std::string make = "bash -c 'cd " + scratch.Path() + " && . " + ORX_SOURCE_DIR +
                           "/tools/packages.sh && orx_make_content " + ORX_BINARY_DIR + "/bin/orx-assets' >/dev/null 2>&1";
  ASSERT_EQ(std::system(make.c_str()), 0);
  const std::string resources = scratch / "game/Resources";
  // Taken between the two runs: an unchanged time afterwards proves that the file was not written
  // again.
  const auto madeAt = fs::last_write_time(resources + "/Textures/crate.dds");
  // One file is removed so that the second run has something to restore while the others must be
  // left alone.
  fs::remove(resources + "/Textures/White.tga");
  ASSERT_EQ(std::system(make.c_str()), 0);
  EXPECT_EQ(fs::last_write_time(resources + "/Textures/crate.dds"), madeAt) << "files that exist are kept";
  EXPECT_TRUE(fs::exists(resources + "/Textures/White.tga")) << "missing files are made again";

  TextureLibrary textures;
  // Switched off before Load because this test has no GL context to upload to.
  textures.SetGpuUpload(false);
  textures.Load(resources + "/Textures");
  for (const char* name : {"clothDiffuse", "clothSpecular", "clothGloss", "White", "default"})
    EXPECT_NE(textures.Find(name), -1) << name;
  EXPECT_NE(textures.Get(textures.Find("default"))->mWidth, 0) << "White.dds backs \"default\"";
  SkyboxLibrary skyboxes;
  skyboxes.SetGpuUpload(false);
  skyboxes.Load(resources + "/Skybox");
  ASSERT_EQ(skyboxes.Find("Sky"), 0);
  std::array<TextureData, kSkyboxFaceCount> faces;
  EXPECT_TRUE(ReadSkyboxFaces(ListSkyboxFolder(resources + "/Skybox")[0], faces));
  ModelLibrary models;
  models.SetGpuUpload(false);
  models.Load(resources + "/Models");
  EXPECT_GT(models.Get(models.Find("sphere"))->mIndexCount, 0);
  // Has to follow the three Load calls, so that a failure logged by one of them is caught.
  EXPECT_EQ(log.Text().find("Fail"), std::string::npos) << log.Text();

  // Every name the sample scene's renderers use is in the libraries.
  std::vector<std::string> modelNames;
  const std::vector<std::string> textureNames =
      MeshRendererNames(std::string(ORX_SOURCE_DIR) + "/game/Resources/LevelData/SplashScreen.xml", modelNames);
  // Without a minimum, a level with no renderers would leave the loops below empty and the test
  // would pass without checking a name.
  EXPECT_GE(modelNames.size(), 4u);
  for (const std::string& name : modelNames) EXPECT_NE(models.Find(name), -1) << name;
  for (const std::string& name : textureNames) EXPECT_NE(textures.Find(name), -1) << name;
}

}  // namespace
