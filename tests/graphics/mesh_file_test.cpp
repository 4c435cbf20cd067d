/*
 * Pins down the text format for meshes: reading it, writing it, refusing damaged texts, and the
 * built-in cube and plane. A model text has one free header line and then four sections, each with
 * a label, a count and values, for positions, normals, texture coordinates and indices. On failure
 * the parser returns false with a reason and an empty mesh; the file reader does the same for a
 * path, and the loader puts the reason in the log. The bounding box isn't in the text but comes
 * from the positions.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "graphics/MeshFile.h"
#include "support/CapturedLog.h"
#include "support/TestFolders.h"

using Framework::kLargestFloat;
using Framework::MeshData;
using Framework::Vertex;

namespace {

// One triangle with every section full, written the way hand-made files look.
const char* const kTriangle =
    "A triangle\n"
    "Vertices 3\n"
    "0 0 0\n"
    "1 0 0\n"
    "0 2 -3\n"
    "#\n"
    "Normals 3\n"
    "0 0 1\n"
    "0 0 1\n"
    "0 0 1\n"
    "\n"
    "UVs 3\n"
    "0 0\n"
    "1 0\n"
    "0 1\n"
    "\n"
    "Indices 3\n"
    "0 1 2\n";

// A text in the reader's layout from counts and the values as written.
std::string ModelText(int v, const std::string& positions, int n, const std::string& normals, int t,
                      const std::string& uvs, int i, const std::string& indices) {
  // Counts are passed apart from the values so that a test can make them disagree. The labels here
  // are singular while the triangle text above has plural ones; both are read, so the label's
  // exact wording doesn't decide.
  return "header\nVertex " + std::to_string(v) + "\n" + positions + "\n\nNormal " + std::to_string(n) + "\n" +
         normals + "\n\nUV " + std::to_string(t) + "\n" + uvs + "\n\nIndex " + std::to_string(i) + "\n" + indices +
         "\n";
}

// Compares bits, so -0.0 and 0.0 count as different, which == would miss. This relies on Vertex
// being eight floats with no padding between them.
bool SameVertex(const Vertex& a, const Vertex& b) { return std::memcmp(&a, &b, sizeof(Vertex)) == 0; }

void ExpectSameMesh(const MeshData& expected, const MeshData& actual) {
  ASSERT_EQ(expected.vertices.size(), actual.vertices.size());
  for (size_t i = 0; i < expected.vertices.size(); ++i)
    EXPECT_TRUE(SameVertex(expected.vertices[i], actual.vertices[i])) << "vertex " << i;
  EXPECT_EQ(expected.indices, actual.indices);
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_EQ(expected.bounds.minimum[axis], actual.bounds.minimum[axis]);
    EXPECT_EQ(expected.bounds.maximum[axis], actual.bounds.maximum[axis]);
  }
}

// The empty box is inside out, its minimum at the largest float and its maximum at the negative of
// that, so that the first point added becomes both corners.
void ExpectEmpty(const MeshData& mesh) {
  EXPECT_TRUE(mesh.vertices.empty());
  EXPECT_TRUE(mesh.indices.empty());
  EXPECT_EQ(mesh.bounds.minimum.x, kLargestFloat);
  EXPECT_EQ(mesh.bounds.maximum.z, -kLargestFloat);
}

}  // namespace

TEST(MeshFile, ReadsAHandMadeFileWithItsBoundingBox) {
  OrxTest::CapturedLog log;
  MeshData mesh;
  std::string error;
  ASSERT_TRUE(Framework::ParseModelText(kTriangle, mesh, error)) << error;
  ASSERT_EQ(mesh.vertices.size(), 3u);
  EXPECT_EQ(mesh.indices, (std::vector<uint32_t>{0, 1, 2}));
  EXPECT_EQ(mesh.vertices[2].position.y, 2.0f);
  EXPECT_EQ(mesh.vertices[2].position.z, -3.0f);
  EXPECT_EQ(mesh.vertices[1].normal.z, 1.0f);
  EXPECT_EQ(mesh.vertices[2].texCoord.y, 1.0f);
  EXPECT_EQ(mesh.bounds.minimum.z, -3.0f);
  EXPECT_EQ(mesh.bounds.maximum.x, 1.0f);
  EXPECT_EQ(mesh.bounds.maximum.y, 2.0f);
  EXPECT_EQ(log.CountLinesWith("Reading Vertices data"), 1);
  EXPECT_EQ(log.CountLinesWith("position data loaded"), 1);
  EXPECT_EQ(log.CountLinesWith("Something is wrong"), 0);
}

TEST(MeshFile, FewerNormalsOrUvsWarnAndLeaveTheRestZero) {
  OrxTest::CapturedLog log;
  MeshData mesh;
  std::string error;
  // Three vertices but one normal and two texture coordinates. Too few are a warning and the
  // missing ones stay zero; too many are refused, as the broken texts below show.
  const std::string text = ModelText(3, "0 0 0 1 1 1 2 2 2", 1, "0 1 0", 2, "0.5 0.5 1 1", 3, "0 1 2");
  ASSERT_TRUE(Framework::ParseModelText(text, mesh, error)) << error;
  EXPECT_EQ(mesh.vertices[0].normal.y, 1.0f);
  EXPECT_EQ(mesh.vertices[1].normal.y, 0.0f);
  EXPECT_EQ(mesh.vertices[1].texCoord.x, 1.0f);
  EXPECT_EQ(mesh.vertices[2].texCoord.x, 0.0f);
  EXPECT_EQ(log.CountLinesWith("Something is wrong with model file. Normal Count is wrong"), 1);
  EXPECT_EQ(log.CountLinesWith("Something is wrong with model file. UV count is wrong"), 1);
}

TEST(MeshFile, AFileWithNoVerticesKeepsTheEmptyBox) {
  MeshData mesh;
  std::string error;
  // Reading succeeds here with an empty mesh, so a caller must tell failure by the return value
  // and not by the lack of vertices.
  ASSERT_TRUE(Framework::ParseModelText(ModelText(0, "", 0, "", 0, "", 0, ""), mesh, error)) << error;
  ExpectEmpty(mesh);
}

TEST(MeshFile, RefusesBrokenTextsWithAReasonAndAnEmptyMesh) {
  struct Case {
    const char* what;
    std::string text;
    const char* reasonPart;
  };
  const std::string fine = "0 0 0 1 0 0 0 1 0";
  const std::string up = "0 0 1 0 0 1 0 0 1";
  const std::string uvs = "0 0 1 0 0 1";
  const std::string triangle = ModelText(3, fine, 3, up, 3, uvs, 3, "0 1 2");
  // Two billion vertices would take 64 GB at 32 bytes each; the expected reason shows that the
  // count is weighed against what the text can hold. The spaces after the two lone indices leave
  // that text long enough for three, so it has to fail on the missing number instead.
  const Case cases[] = {
      {"empty", "", "ends before the position"},
      {"only the free line", "header\n", "ends before the position"},
      {"count not a number", "header\nVertex lots\n", "position count"},
      {"negative vertex count", ModelText(-1, "", 0, "", 0, "", 0, ""), "negative"},
      {"vertex count beyond the file", ModelText(2000000000, fine, 3, up, 3, uvs, 3, "0 1 2"), "can hold"},
      {"index count beyond the file", ModelText(3, fine, 3, up, 3, uvs, 1000000, "0 1 2"), "can hold"},
      {"more normals than vertices", ModelText(3, fine, 4, up + " 0 0 1", 3, uvs, 3, "0 1 2"), "above the vertex"},
      {"more uvs than vertices", ModelText(3, fine, 3, up, 4, uvs + " 1 1", 3, "0 1 2"), "above the vertex"},
      {"index out of range", ModelText(3, fine, 3, up, 3, uvs, 3, "0 1 3"), "index 3"},
      {"negative index", ModelText(3, fine, 3, up, 3, uvs, 3, "0 -1 2"), "not below the vertex count"},
      {"index into an empty mesh", ModelText(0, "", 0, "", 0, "", 3, "0 0 0"), "not below the vertex count 0"},
      {"word among the positions", ModelText(3, "0 0 0 1 zero 0 0 1 0", 3, up, 3, uvs, 3, "0 1 2"), "position data"},
      {"float out of range", ModelText(3, "0 0 0 1e99 0 0 0 1 0", 3, up, 3, uvs, 3, "0 1 2"), "position data"},
      {"cut in the positions", triangle.substr(0, triangle.find("1 0 0") + 2), "the position"},
      {"cut before the normals", triangle.substr(0, triangle.find("Normal")), "normal section"},
      {"cut in the normal count", triangle.substr(0, triangle.find("Normal") + 6), "normal count"},
      {"cut in the uvs", triangle.substr(0, triangle.find("UV 3") + 8), "the texture coordinate"},
      {"indices fewer than their count", ModelText(3, fine, 3, up, 3, uvs, 3, "0 1         "), "index data"},
      {"cut in the indices", triangle.substr(0, triangle.find("Index 3") + 10), "the index"},
      {"no index section", triangle.substr(0, triangle.find("Index")), "index section"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MeshData mesh;
    // Two vertices are put in beforehand to show that a failed parse clears what the caller's mesh
    // held.
    mesh.vertices.resize(2);
    std::string error;
    EXPECT_FALSE(Framework::ParseModelText(c.text, mesh, error));
    EXPECT_NE(error.find(c.reasonPart), std::string::npos) << error;
    ExpectEmpty(mesh);
  }
}

TEST(MeshFile, EveryCutOfAGoodFileIsReadWholeOrRefused) {
  const std::string text = Framework::FormatModelText(Framework::MakeCubeMesh());
  const MeshData cube = Framework::MakeCubeMesh();
  for (size_t length = 0; length < text.size(); ++length) {
    MeshData mesh;
    std::string error;
    // The view ends inside a longer string with no zero after it, so a parser that looked past its
    // end would run on into the remaining numbers and accept a cut text. An index such as 23 cut
    // to 2 is still below the 24 vertices and passes.
    if (Framework::ParseModelText(std::string_view(text).substr(0, length), mesh, error)) {
      // Only cuts inside the last line's trailing blank, or inside the last index when its
      // shorter form is still a valid index, may read.
      ASSERT_EQ(mesh.vertices.size(), cube.vertices.size()) << "cut at " << length;
      ASSERT_EQ(mesh.indices.size(), cube.indices.size()) << "cut at " << length;
    } else {
      ASSERT_FALSE(error.empty());
      ASSERT_TRUE(mesh.vertices.empty());
    }
  }
}

TEST(MeshFile, WrittenMeshesReadBackBitForBit) {
  OrxTest::ScratchFolder folder;
  MeshData odd;
  odd.name = "odd values";
  // Values that are hard to carry through text: 0.1 and 1/3 have no exact binary form and can need
  // nine digits, 3.4e38 is close to the largest float, and -0.0 must keep its sign.
  odd.vertices = {{{0.1f, -1e-7f, 3.4e38f}, {0.577350269f, 0.577350269f, 0.577350269f}, {1.0f / 3.0f, 2.5f}},
                  {{-0.0f, 1e-30f, 123456.789f}, {0, -1, 0}, {0, 0}}};
  for (const Vertex& vertex : odd.vertices) odd.bounds.Extend(vertex.position);
  odd.indices = {0, 1, 1, 0};  // not a whole number of triangles: still written and read back
  for (const MeshData& mesh : {Framework::MakeCubeMesh(), Framework::MakePlaneMesh(3), odd, MeshData{}}) {
    SCOPED_TRACE(mesh.name);
    // Every round writes to the same path, so the small plane replaces the larger cube file, and
    // leftover text would show up in what is read.
    const std::string path = folder / "mesh.modl";
    std::string error;
    ASSERT_TRUE(Framework::WriteModelFile(path, mesh, error)) << error;
    MeshData read;
    ASSERT_TRUE(Framework::ReadModelFile(path, read, error)) << error;
    ExpectSameMesh(mesh, read);
  }
}

TEST(MeshFile, AMissingFileIsReportedAndLeavesTheMeshEmpty) {
  OrxTest::CapturedLog log;
  MeshData mesh = Framework::MakeCubeMesh();
  std::string error;
  EXPECT_FALSE(Framework::ReadModelFile("/nonexistent/folder/thing.modl", mesh, error));
  EXPECT_EQ(error, "Error opening file /nonexistent/folder/thing.modl");
  ExpectEmpty(mesh);

  EXPECT_FALSE(Framework::LoadModelFile("/nonexistent/folder/thing.modl", mesh));
  EXPECT_EQ(log.CountLinesWith("Loading file at: /nonexistent/folder/thing.modl"), 1);
  EXPECT_EQ(log.CountLinesWith("Data will not be loaded"), 1);
  EXPECT_EQ(log.CountLinesWith("MODEL LOADER TEST"), 2);
}

TEST(MeshFile, LoadingABrokenFileLogsItsReasonAndNamesTheFile) {
  OrxTest::CapturedLog log;
  OrxTest::ScratchFolder folder;
  const std::string path = folder / "broken.modl";
  // With one vertex only index 0 is valid, so 7 is the one the reason names. The loader takes no
  // error string, which leaves the log as the place to find that reason.
  OrxTest::WriteWholeFile(path, ModelText(1, "0 0 0", 1, "0 0 1", 1, "0 0", 3, "0 0 7"));
  MeshData mesh;
  EXPECT_FALSE(Framework::LoadModelFile(path, mesh));
  ExpectEmpty(mesh);
  EXPECT_EQ(log.CountLinesWith("Malformed model file " + path + ": index 7"), 1);
  EXPECT_EQ(log.CountLinesWith("Data will not be loaded"), 1);
  EXPECT_EQ(log.CountLinesWith("Finished loading"), 0);
}

TEST(MeshFile, BuiltInCubeFollowsItsTable) {
  const MeshData cube = Framework::MakeCubeMesh();
  // Four corners for each of 6 faces, not 8 shared ones, because a corner carries the normal and
  // texture coordinates of its own face. The 36 indices are 6 faces of 2 triangles.
  ASSERT_EQ(cube.vertices.size(), 24u);
  ASSERT_EQ(cube.indices.size(), 36u);
  // Face 3 (+X), its second corner, and face 5 (+Y), its first.
  EXPECT_TRUE(SameVertex(cube.vertices[13], Vertex{{1, -1, -1}, {1, 0, 0}, {1, 0}}));
  EXPECT_TRUE(SameVertex(cube.vertices[20], Vertex{{-1, 1, 1}, {0, 1, 0}, {0, 0}}));
  EXPECT_TRUE(SameVertex(cube.vertices[11], Vertex{{-1, 1, -1}, {-1, 0, 0}, {0, 1}}));
  // Each face's two triangles cover the texture once between them, turning the same way: a
  // triangle pair on one half of it would show the texture folded along the diagonal.
  for (size_t face = 0; face < 6; ++face) {
    float area = 0.0f;
    for (size_t triangle = 0; triangle < 2; ++triangle) {
      const uint32_t* corners = &cube.indices[face * 6 + triangle * 3];
      const gmath::vec2 a = cube.vertices[corners[0]].texCoord, b = cube.vertices[corners[1]].texCoord,
                        c = cube.vertices[corners[2]].texCoord;
      // Half the cross product of two edges, positive when the corners turn counterclockwise in
      // texture space. For (0, 0), (1, 0), (1, 1) it is 0.5 * (1 * 1 - 1 * 0) = 0.5; the reverse
      // order gives -0.5.
      const float signedArea = 0.5f * ((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
      EXPECT_EQ(signedArea, 0.5f) << "face " << face << " triangle " << triangle;
      area += signedArea;
    }
    EXPECT_EQ(area, 1.0f) << "face " << face;
  }
  EXPECT_EQ((std::vector<uint32_t>(cube.indices.begin() + 6, cube.indices.begin() + 12)),
            (std::vector<uint32_t>{4, 5, 6, 4, 6, 7}));
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_EQ(cube.bounds.minimum[axis], -1.0f);
    EXPECT_EQ(cube.bounds.maximum[axis], 1.0f);
  }
  // Every face's normal points out of the box through its corners.
  for (const Vertex& vertex : cube.vertices) {
    // The normal has length 1 along one axis, so the dot product is the corner's coordinate on
    // that axis, 1 or -1, times the normal's sign. An inward normal would give -1.
    const float along = vertex.position.x * vertex.normal.x + vertex.position.y * vertex.normal.y +
                        vertex.position.z * vertex.normal.z;
    EXPECT_EQ(along, 1.0f);
  }
}

TEST(MeshFile, PlaneRepeatScalesItsTextureCoordinates) {
  const MeshData plane = Framework::MakePlaneMesh(3);
  ASSERT_EQ(plane.vertices.size(), 4u);
  EXPECT_EQ(plane.indices, (std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));
  // The argument 3 is the largest texture coordinate, not a size: the corners stay at 10 and -10
  // while the coordinates run from 0 to 3 between them.
  EXPECT_TRUE(SameVertex(plane.vertices[2], Vertex{{10, -1, 10}, {0, 1, 0}, {3, 3}}));
  EXPECT_TRUE(SameVertex(plane.vertices[3], Vertex{{10, -1, -10}, {0, 1, 0}, {3, 0}}));
  EXPECT_EQ(plane.bounds.minimum.x, -10.0f);
  EXPECT_EQ(plane.bounds.minimum.y, -1.0f);
  EXPECT_EQ(plane.bounds.maximum.y, -1.0f);
  EXPECT_EQ(plane.bounds.maximum.z, 10.0f);
}

// The name is cut at the last dot, so earlier dots stay, and a name without one comes back whole.
TEST(MeshFile, ModelNamesDropTheLastExtensionOnly) {
  EXPECT_EQ(Framework::ModelNameForFile("crate.modl"), "crate");
  EXPECT_EQ(Framework::ModelNameForFile("tree.high.modl"), "tree.high");
  EXPECT_EQ(Framework::ModelNameForFile("rock"), "rock");
}
