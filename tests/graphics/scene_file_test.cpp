// Scene files: positions in hundredths, recentring on the box centre, the object names, the
// material values, and the files that are refused whole.
#include "graphics/SceneFile.h"

#include <gtest/gtest.h>

#include "graphics/GraphicsSystem.h"
#include "support/CapturedLog.h"
#include "support/TestFolders.h"

using namespace Framework;

namespace {

// Two objects: a flat triangle from (0,0,0) to (200,100,0) in Red, and a segment in Blue.
// Red is defined twice; the second definition holds.
const char* kTwoObjects = R"(exported scene
Materials 3
Material Red Diffuse old Colour old-red Ambient a Specular s Shine 1
Material Blue Diffuse d Colour blue Ambient a Specular s Shine 2
Material Red Diffuse d Colour red Ambient a Specular s Shine 3
Objects 2

Material Red
Vertices 3
0 0 0
200 0 0
0 100 0

Normals
0 0 1
0 0 1
0 0 1

TexCoords
0 0
1 0
0 1

Indices 3
0 1 2

Material Blue
Vertices 3
-100 0 50
100 0 50
100 0 150

Normals
0 1 0
0 1 0
0 1 0

TexCoords
0 0
1 0
1 1

Indices 3
2 1 0

)";

// Changes the first match only, in its own copy of the text. If from does not occur, find gives
// npos and replace throws std::out_of_range, so a case that no longer fits the scene text cannot
// quietly test the intact scene.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  text.replace(text.find(from), from.size(), to);
  return text;
}

TEST(SceneFile, ReadsHundredthsRecentredWithNamesAndMaterials) {
  SceneContents scene;
  std::string error;
  ASSERT_TRUE(ParseSceneText(kTwoObjects, scene, error)) << error;
  ASSERT_EQ(scene.meshes.size(), 2u);
  // The scene text gives its objects no names; they are numbered from 0 in file order.
  EXPECT_EQ(scene.names, (std::vector<std::string>{"object0", "object1"}));
  // These are the words after Colour, not the material names, and "red" rather than "old-red"
  // shows that the later definition of Red won.
  EXPECT_EQ(scene.materialValues, (std::vector<std::string>{"red", "blue"}));
  const MeshData& first = scene.meshes[0];
  // The x values run from 0 to 200 hundredths, or 0 to 2 units, so the centre is 1. Positions are
  // stored relative to it: vertex 1 at 200 becomes 2 - 1 = 1.
  EXPECT_FLOAT_EQ(scene.centres[0].x, 1.0f);
  EXPECT_FLOAT_EQ(scene.centres[0].y, 0.5f);
  EXPECT_FLOAT_EQ(first.bounds.minimum.x, -1.0f);
  EXPECT_FLOAT_EQ(first.bounds.minimum.y, -0.5f);
  EXPECT_FLOAT_EQ(first.bounds.maximum.x, 1.0f);
  EXPECT_FLOAT_EQ(first.bounds.maximum.y, 0.5f);
  EXPECT_FLOAT_EQ(first.vertices[1].position.x, 1.0f);
  EXPECT_FLOAT_EQ(first.vertices[2].texCoord.y, 1.0f);
  EXPECT_FLOAT_EQ(first.vertices[0].normal.z, 1.0f);
  // Here z runs from 50 to 150, or 0.5 to 1.5 units, with its middle at 1.
  EXPECT_FLOAT_EQ(scene.centres[1].z, 1.0f);
  // The indices keep their order, and with it the winding of the triangle.
  EXPECT_EQ(scene.meshes[1].indices, (std::vector<uint32_t>{2, 1, 0}));
}

TEST(SceneFile, ModelsAreAppendedAfterTheLibrarysWithTheirMaterial) {
  OrxTest::ScratchFolder folder;
  const std::string path = folder / "Two.txt";
  OrxTest::WriteWholeFile(path, kTwoObjects);
  GraphicsSystem graphics;
  // No GL context exists in this test, so the meshes stay on the CPU.
  graphics.mModels.SetGpuUpload(false);
  // The cube takes index 0, which puts the scene's two models at 1 and 2.
  graphics.mModels.AddModel("cube", MakeCubeMesh());
  std::vector<gmath::vec3> centres;
  std::vector<int> indices;
  graphics.LoadSceneModels(path, centres, indices);
  EXPECT_EQ(indices, (std::vector<int>{1, 2}));
  EXPECT_EQ(graphics.mModels.Find("object1"), 2);
  EXPECT_EQ(graphics.mModels.mMaterialByModel.at(1), "red");
  EXPECT_EQ(graphics.mModels.mMaterialByModel.at(2), "blue");
  EXPECT_EQ(centres.size(), 2u);
}

// The name becomes the end of the test's name, so it must be unique and made of letters, digits
// and underscores.
struct BrokenScene {
  const char* name;
  std::string text;
};

class SceneRefusals : public ::testing::TestWithParam<BrokenScene> {};

// A scene is taken whole or not at all: several cases spoil only the second object, and even then
// the sound first one must not be added.
TEST_P(SceneRefusals, AddNothingAndLogOneLine) {
  OrxTest::CapturedLog log;
  OrxTest::ScratchFolder folder;
  const std::string path = folder / "Broken.txt";
  OrxTest::WriteWholeFile(path, GetParam().text);
  GraphicsSystem graphics;
  graphics.mModels.SetGpuUpload(false);
  std::vector<gmath::vec3> centres;
  std::vector<int> indices;
  graphics.LoadSceneModels(path, centres, indices);
  EXPECT_TRUE(indices.empty());
  EXPECT_EQ(graphics.mModels.Count(), 0);
  EXPECT_EQ(log.CountLinesWith("refused"), 1);
}

// Each entry spoils the good scene in one place. The cut at 420 characters falls inside the second
// object's normals. Three vertices allow the indices 0 to 2, so 3 is the first one out of range.
// The huge counts promise far more data than the text holds.
INSTANTIATE_TEST_SUITE_P(
    Table, SceneRefusals,
    ::testing::Values(BrokenScene{"UndefinedMaterial", Replace(kTwoObjects, "Material Blue\nVertices", "Material Green\nVertices")},
                      BrokenScene{"Truncated", std::string(kTwoObjects).substr(0, 420)},
                      BrokenScene{"IndexPastTheVertices", Replace(kTwoObjects, "2 1 0", "2 1 3")},
                      BrokenScene{"HugeVertexCount", Replace(kTwoObjects, "Vertices 3\n0 0 0", "Vertices 99999999\n0 0 0")},
                      BrokenScene{"HugeObjectCount", Replace(kTwoObjects, "Objects 2", "Objects 2000000000")},
                      BrokenScene{"NegativeMaterialCount", Replace(kTwoObjects, "Materials 3", "Materials -3")}),
    [](const ::testing::TestParamInfo<BrokenScene>& testCase) { return std::string(testCase.param.name); });

TEST(SceneFile, AMissingFileIsReportedAndReadsNothing) {
  OrxTest::CapturedLog log;
  SceneContents scene;
  EXPECT_FALSE(ReadSceneFile("no/such/scene.txt", scene));
  EXPECT_EQ(log.CountLinesWith("Error opening file no/such/scene.txt"), 1);
  // The loading line is logged even though the file then fails to open.
  EXPECT_EQ(log.CountLinesWith("Loading Scene no/such/scene.txt"), 1);
}

}  // namespace
