// The model library's CPU side: which files become models, under which names and indices.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "graphics/ModelLibrary.h"
#include "support/CapturedLog.h"
#include "support/TestFolders.h"

using namespace Framework;
namespace fs = std::filesystem;

namespace {

// Three vertices at (0,0), (1,0) and (0,1) with one index triple, which gives the index count of 3
// and the box maximum x of 1 that the tests expect.
const char* const kTriangle =
    "triangle\nVertex 3\n0 0 0\n1 0 0\n0 1 0\n\nNormal 3\n0 0 1\n0 0 1\n0 0 1\n\nUV 3\n0 0\n1 0\n0 1\n\nIndex 3\n0 1 2\n";
// The index 7 is past the three vertices.
const char* const kBadIndex =
    "bad\nVertex 3\n0 0 0\n1 0 0\n0 1 0\n\nNormal 3\n0 0 1\n0 0 1\n0 0 1\n\nUV 3\n0 0\n1 0\n0 1\n\nIndex 3\n0 1 7\n";

class ModelFolder : public ::testing::Test {
 protected:
  // Uploads are off before a test can add a model, since there is no GL context to create buffers
  // in.
  ModelFolder() { mLibrary.SetGpuUpload(false); }
  void Write(const std::string& name, const std::string& text) { OrxTest::WriteWholeFile(mFolder / name, text); }

  OrxTest::CapturedLog mLog;
  OrxTest::ScratchFolder mFolder;
  ModelLibrary mLibrary;
};

// Just the last extension is cut off, so arch.v2.modl becomes arch.v2. Case is ignored in sorting;
// by plain character codes Crate would come before arch. The order matters because it decides the
// indices.
TEST_F(ModelFolder, BuiltInsComeFirstThenModlFilesInCaseInsensitiveOrder) {
  Write("rock.modl", kTriangle);
  Write("Crate.modl", kTriangle);
  Write("arch.v2.modl", kTriangle);
  Write("notes.txt", "not a mesh");
  fs::create_directories(mFolder / "nested");
  Write("nested/hidden.modl", kTriangle);

  mLibrary.Load(mFolder.Path());

  const std::vector<std::string> expected = {"cube", "plane", "arch.v2", "Crate", "rock"};
  EXPECT_EQ(mLibrary.Names(), expected);
  // The loop indexes expected by the library's count, so a wrong count has to stop the test here.
  ASSERT_EQ(mLibrary.Count(), 5);
  for (int i = 0; i < mLibrary.Count(); ++i) {
    EXPECT_EQ(mLibrary.Find(expected[i]), i);
    EXPECT_EQ(mLibrary.Get(i)->mName, expected[i]);
  }
  // A cube has 6 faces of 2 triangles, so 6 * 2 * 3 = 36 indices; the plane has 2 triangles and so
  // 6.
  EXPECT_EQ(mLibrary.Get(kCubeModel)->mIndexCount, 36);
  EXPECT_EQ(mLibrary.Get(kPlaneModel)->mIndexCount, 6);
  EXPECT_EQ(mLibrary.Get(4)->mIndexCount, 3);
  EXPECT_EQ(mLibrary.Get(4)->mBox.maximum.x, 1.0f);
  EXPECT_EQ(mLibrary.Find("hidden"), -1) << "sub-folders are not read";
  EXPECT_EQ(mLibrary.Find("notes"), -1);
  EXPECT_EQ(mLog.CountLinesWith("Skipping " + (mFolder / "notes.txt") + ": not a .modl mesh file"), 1);
  EXPECT_EQ(mLog.CountLinesWith("Loading file at: " + (mFolder / "rock.modl")), 1);
}

// The refused file keeps index 2, right after the built-ins, and the next file gets 3. Its name
// therefore resolves to a model that draws nothing, and later indices do not shift because a file
// is bad.
TEST_F(ModelFolder, RefusedFileStillTakesItsNameWithAnEmptyMesh) {
  Write("broken.modl", kBadIndex);
  Write("good.modl", kTriangle);

  mLibrary.Load(mFolder.Path());

  ASSERT_EQ(mLibrary.Find("broken"), 2);
  const Model* broken = mLibrary.Get(2);
  EXPECT_TRUE(broken->mesh.vertices.empty());
  EXPECT_EQ(broken->mIndexCount, 0);
  // An empty box is inside out, with its minimum at the largest float and its maximum at the
  // lowest. The first point added would then replace both, and code that uses the box must expect
  // this state.
  EXPECT_EQ(broken->mBox.minimum.x, kLargestFloat);
  EXPECT_EQ(broken->mBox.maximum.y, -kLargestFloat);
  EXPECT_EQ(mLibrary.Find("good"), 3) << "a refused file does not stop the ones after it";
  EXPECT_EQ(mLibrary.Get(3)->mIndexCount, 3);
  EXPECT_EQ(mLog.CountLinesWith("not below the vertex count 3"), 1);
  EXPECT_EQ(mLog.CountLinesWith("Data will not be loaded"), 1);
}

TEST_F(ModelFolder, MissingFolderGivesTheBuiltInsOnly) {
  mLibrary.Load(mFolder / "absent");
  EXPECT_EQ(mLibrary.Names(), (std::vector<std::string>{"cube", "plane"}));
}

TEST_F(ModelFolder, LookupsOutOfRangeOrUnknownFindNothing) {
  mLibrary.Load(mFolder.Path());
  // With two built-ins, 2 is the first index past the end. An unknown name gives -1, which Get
  // answers with null, so the two calls can be chained if the result is checked.
  for (int index : {-1, 2, 1000}) EXPECT_EQ(mLibrary.Get(index), nullptr) << index;
  EXPECT_EQ(mLibrary.Find("Cube"), -1) << "names are case-sensitive";
  EXPECT_EQ(mLibrary.Find(""), -1);
  EXPECT_EQ(mLibrary.Count(), 2) << "lookups never add entries";
}

// Adding appends and points the name at the newest model. Renderers hold indices, so the earlier
// model must stay where it is even though its name no longer leads to it.
TEST_F(ModelFolder, ASecondModelOfOneNameWinsTheNameAndKeepsTheFirstByIndex) {
  mLibrary.Load(mFolder.Path());
  const int first = mLibrary.AddModel("box", MakeCubeMesh());
  const int second = mLibrary.AddModel("box", MakePlaneMesh(1));
  EXPECT_EQ(mLibrary.Find("box"), second);
  EXPECT_EQ(mLibrary.Get(first)->mIndexCount, 36);
  EXPECT_EQ(mLibrary.Get(second)->mIndexCount, 6);
  EXPECT_EQ(mLibrary.Names(), (std::vector<std::string>{"cube", "plane", "box", "box"}));
}

TEST_F(ModelFolder, PlaneRebuildReplacesModelOneInPlace) {
  mLibrary.Load(mFolder.Path());
  mLibrary.AddModel("plane", MakeCubeMesh());  // a later model of the same name is not the one rebuilt
  // The rebuild goes by the fixed index. Looking up the name would find the cube added above at
  // index 2, which must keep its 36 indices.
  mLibrary.CreatePlaneModel(3.0f);

  EXPECT_EQ(mLibrary.Count(), 3);
  const Model* plane = mLibrary.Get(kPlaneModel);
  float largestU = 0, largestV = 0;
  for (const Vertex& vertex : plane->mesh.vertices) {
    largestU = std::max(largestU, vertex.texCoord.x);
    largestV = std::max(largestV, vertex.texCoord.y);
  }
  EXPECT_EQ(largestU, 3.0f);
  EXPECT_EQ(largestV, 3.0f);
  EXPECT_EQ(plane->mName, "plane");
  EXPECT_EQ(mLibrary.Get(2)->mIndexCount, 36);
}

TEST_F(ModelFolder, ReleaseEmptiesTheLibrary) {
  mLibrary.Load(mFolder.Path());
  // The names must go together with the models; a name left behind would return an index to a
  // model that no longer exists.
  mLibrary.Release();
  EXPECT_EQ(mLibrary.Count(), 0);
  EXPECT_TRUE(mLibrary.Names().empty());
  EXPECT_EQ(mLibrary.Find("cube"), -1);
}

}  // namespace
