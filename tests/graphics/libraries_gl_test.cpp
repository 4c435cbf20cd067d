// The model, texture and sky-box libraries on a real GL context: what reaches GL is read back.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "graphics/ModelLibrary.h"
#include "graphics/SkyboxLibrary.h"
#include "graphics/TextureLibrary.h"
#include "platform/MainWindow.h"
#include "support/CapturedLog.h"
#include "support/TestFolders.h"

using namespace Framework;
namespace fs = std::filesystem;

namespace {

constexpr int kWindowSize = 64;

struct Rgba {
  uint8_t r, g, b, a;
};

// Fixture for tests that share one GL context but each get their own log capture and folder. State
// such as bindings and pixel store settings carries over from test to test, so a test has to set
// what it depends on.
class LibrariesGL : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    sWindow = Platform::MainWindow::Create({"libraries", "ORX-Test", kWindowSize, kWindowSize}, error);
    ASSERT_NE(sWindow, nullptr) << error;
  }
  static void TearDownTestSuite() { sWindow.reset(); }
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so no body makes GL calls when
    // the window could not be created.
    ASSERT_NE(sWindow, nullptr);
    // glGetError reports and clears one flag at a time, hence the loop. An error left from earlier
    // would otherwise be charged to this test in TearDown.
    while (glGetError() != GL_NO_ERROR) {
    }
  }
  void TearDown() override { EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)); }

  static std::unique_ptr<Platform::MainWindow> sWindow;
  OrxTest::CapturedLog mLog;
  OrxTest::ScratchFolder mFolder;
};
std::unique_ptr<Platform::MainWindow> LibrariesGL::sWindow;

// An RGBA image of four solid quadrants (each a whole number of 4x4 blocks), rows bottom first.
std::vector<uint8_t> Quadrants(int size, const Rgba colours[4]) {
  std::vector<uint8_t> pixels(size_t(size * size * 4));
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // The row half adds 2 and the column half adds 1. With size 8, the texel x = 6, y = 2 lies
      // in the first rows and the right half, so it takes colours[1].
      const Rgba& c = colours[(y >= size / 2 ? 2 : 0) + (x >= size / 2 ? 1 : 0)];
      uint8_t* p = &pixels[size_t(4 * (y * size + x))];
      p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
    }
  }
  return pixels;
}

// The target names the image to read and bindTarget the binding point. They differ for cube maps,
// where one face is read while the whole map is bound. The texture stays bound afterwards, which
// callers may use for further queries.
std::vector<uint8_t> ReadTexture(GLenum target, GLuint texture, int level, GLenum format, int width, int height,
                                 int bytesPerPixel, GLenum bindTarget = GL_TEXTURE_2D) {
  std::vector<uint8_t> texels(size_t(width * height * bytesPerPixel));
  glBindTexture(bindTarget, texture);
  // Rows must be packed tightly to fit the vector. At GL's default alignment of 4, a 3 by 2 RGB
  // image would start its second row at byte 12 instead of 9 and write past the 18 bytes
  // allocated.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(target, level, format, GL_UNSIGNED_BYTE, texels.data());
  return texels;
}

TEST_F(LibrariesGL, DxtLevelsReadBackAsTheirBlocks) {
  const Rgba level0[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
  const Rgba level1[4] = {{0, 0, 0, 255}, {0, 0, 0, 255}, {0, 0, 0, 255}, {0, 0, 0, 255}};
  // DXT1 keeps endpoint colours in 5, 6 and 5 bits, where 0 and 255 survive unchanged. As each 4x4
  // block has a single colour, the probes below can ask for exact values.
  TextureData texture = CompressDXT(Quadrants(8, level0).data(), 8, 8, TextureFormat::DXT1);
  // The second level is compressed from its own black image, not scaled down from the first. A
  // mix-up of levels would then show, since the first texel of level 0 is red.
  texture.levels.push_back(CompressDXT(Quadrants(4, level1).data(), 4, 4, TextureFormat::DXT1).levels[0]);
  std::string error;
  ASSERT_TRUE(WriteDDSFile(mFolder / "quads.dds", texture, error)) << error;

  TextureLibrary library;
  library.Load(mFolder.Path());
  ASSERT_EQ(library.Find("quads"), 0);
  const Texture* quads = library.Get(0);
  ASSERT_NE(quads->mName, 0u);
  EXPECT_EQ(quads->mWidth, 8);
  EXPECT_EQ(quads->mHeight, 8);

  const std::vector<uint8_t> texels = ReadTexture(GL_TEXTURE_2D, quads->mName, 0, GL_RGBA, 8, 8, 4);
  struct Probe {
    int x, y;
    Rgba colour;
  };
  // One probe falls in each quadrant. For {6, 2} the texel starts at byte 4 * (2 * 8 + 6) = 88.
  for (const Probe& probe : {Probe{1, 1, level0[0]}, Probe{6, 2, level0[1]}, Probe{2, 5, level0[2]}, Probe{7, 7, level0[3]}}) {
    const uint8_t* t = &texels[size_t(4 * (probe.y * 8 + probe.x))];
    EXPECT_EQ(t[0], probe.colour.r) << probe.x << "," << probe.y;
    EXPECT_EQ(t[1], probe.colour.g) << probe.x << "," << probe.y;
    EXPECT_EQ(t[2], probe.colour.b) << probe.x << "," << probe.y;
    EXPECT_EQ(t[3], 255) << probe.x << "," << probe.y;
  }
  GLint levelWidth = 0;
  // This queries whatever is bound to GL_TEXTURE_2D, which is still the texture that ReadTexture
  // bound above.
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &levelWidth);
  EXPECT_EQ(levelWidth, 4);
  EXPECT_EQ(ReadTexture(GL_TEXTURE_2D, quads->mName, 1, GL_RGBA, 4, 4, 4)[0], 0) << "level 1 holds its own texels";
  library.Release();
}

TEST_F(LibrariesGL, TgaPixelsReadBackExactlyWhateverTheRowLength) {
  // Three pixels a row: 9 bytes at 24 bits, not a multiple of four.
  const std::vector<uint8_t> rgb = {1, 2, 3, 40, 50, 60, 70, 80, 90, 200, 0, 0, 200, 0, 0, 9, 8, 7};
  std::vector<uint8_t> rgba;
  // i takes the values 0, 3, 6 up to 15, so the alphas are 0, 30, 60 up to 150. The two equal 200,
  // 0, 0 pixels form a run at 24 bits but differ in alpha at 32 bits, which gives the run-length
  // writer both kinds of input.
  for (size_t i = 0; i < rgb.size(); i += 3) rgba.insert(rgba.end(), {rgb[i], rgb[i + 1], rgb[i + 2], uint8_t(i * 10)});
  struct Case {
    const char* file;
    TextureFormat format;
    bool runLength;
    GLenum glFormat;
    const std::vector<uint8_t>* pixels;
  };
  const Case cases[] = {{"rgb_rle.tga", TextureFormat::RGB8, true, GL_RGB, &rgb},
                        {"rgb_raw.tga", TextureFormat::RGB8, false, GL_RGB, &rgb},
                        {"rgba_rle.tga", TextureFormat::RGBA8, true, GL_RGBA, &rgba},
                        {"rgba_raw.tga", TextureFormat::RGBA8, false, GL_RGBA, &rgba}};
  for (const Case& c : cases) {
    const TextureData image{3, 2, c.format, {{3, 2, *c.pixels}}};
    std::string error;
    ASSERT_TRUE(WriteTGAFile(mFolder / c.file, image, c.runLength, error)) << error;
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);  // the upload must not depend on what was left set

  TextureLibrary library;
  library.Load(mFolder.Path());
  for (const Case& c : cases) {
    const std::string name = fs::path(c.file).stem().string();
    const Texture* texture = library.Get(library.Find(name));
    ASSERT_NE(texture, nullptr) << name;
    ASSERT_NE(texture->mName, 0u) << name;
    const int bytes = c.format == TextureFormat::RGBA8 ? 4 : 3;
    EXPECT_EQ(ReadTexture(GL_TEXTURE_2D, texture->mName, 0, c.glFormat, 3, 2, bytes), *c.pixels) << name;
  }
  library.Release();
  // The setting belongs to the shared context, so the 4 from above is not left for the next test.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
}

TEST_F(LibrariesGL, InvalidIndicesBindTheDefaultTextureAndRefusedFilesBindNone) {
  const std::vector<uint8_t> white = SolidRGBA(4, 4, 255, 255, 255, 255);
  std::string error;
  ASSERT_TRUE(WriteDDSFile(mFolder / "White.dds", CompressDXT(white.data(), 4, 4, TextureFormat::DXT1), error));
  // Begins with the four-byte DDS magic but ends after 16 bytes, far short of a full header.
  OrxTest::WriteWholeFile(mFolder / "broken.dds", "DDS nothing more");

  TextureLibrary library;
  library.Load(mFolder.Path());
  // File names are ordered without regard to case, since a byte order would put "White" before
  // "broken". The default texture follows the files.
  ASSERT_EQ(library.Names(), (std::vector<std::string>{"broken", "White", "default"}));
  const GLuint defaultName = library.Get(2)->mName;
  ASSERT_NE(defaultName, 0u);
  EXPECT_TRUE(glIsTexture(defaultName));
  EXPECT_EQ(library.NameOrDefault(0), 0u) << "a refused file keeps its index, with no texture";
  EXPECT_EQ(library.NameOrDefault(1), library.Get(1)->mName);
  // One index below the range, the first one past the three entries, and one far beyond.
  for (int invalid : {-1, 3, 99}) EXPECT_EQ(library.NameOrDefault(invalid), defaultName) << invalid;
  library.Release();
  EXPECT_FALSE(glIsTexture(defaultName)) << "Release deletes the GL textures";
}

// The corners span x from -1 to 0 and the full height in clip space. All four share one normal and
// one UV, so interpolation gives a single colour across the quad.
const char* const kLeftHalf =
    "left half of the view\n"
    "Vertex 4\n-1 -1 0\n0 -1 0\n0 1 0\n-1 1 0\n\n"
    "Normal 4\n0 0 1\n0 0 1\n0 0 1\n0 0 1\n\n"
    "UV 4\n1 0\n1 0\n1 0\n1 0\n\n"
    "Index 6\n0 1 2\n0 2 3\n";

// Builds a program that turns each attribute into its own colour channel and passes positions
// through untransformed. A wrong offset or stride in the vertex layout then shows in the pixels.
// The caller deletes the program.
GLuint CompileLayoutProgram() {
  const char* vertexSource =
      "#version 330 core\n"
      "layout(location = 0) in vec3 position;\n"
      "layout(location = 1) in vec3 normal;\n"
      "layout(location = 2) in vec2 uv;\n"
      "out vec3 colour;\n"
      "void main() { colour = vec3(uv.x, normal.z * 0.5, uv.y); gl_Position = vec4(position, 1.0); }\n";
  const char* fragmentSource =
      "#version 330 core\n"
      "in vec3 colour;\n"
      "out vec4 fragment;\n"
      "void main() { fragment = vec4(colour, 1.0); }\n";
  const GLuint program = glCreateProgram();
  for (auto [type, source] : {std::pair{GL_VERTEX_SHADER, vertexSource}, std::pair{GL_FRAGMENT_SHADER, fragmentSource}}) {
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    glAttachShader(program, shader);
    // An attached shader is only marked for deletion here; GL frees it once the program that holds
    // it goes.
    glDeleteShader(shader);
  }
  glLinkProgram(program);
  return program;
}

TEST_F(LibrariesGL, ModlUploadsWithItsLayoutAndDraws) {
  OrxTest::WriteWholeFile(mFolder / "half.modl", kLeftHalf);
  ModelLibrary library;
  library.Load(mFolder.Path());
  // The folder holds one model file, yet it gets index 2, because two models that do not come from
  // the folder stand before it.
  ASSERT_EQ(library.Find("half"), 2);
  const Model* half = library.Get(2);
  EXPECT_EQ(half->mIndexCount, 6);

  // The element buffer binding is part of the vertex array's state, so binding the array is enough
  // to query it. The GL_ARRAY_BUFFER binding is not, so the vertex buffer is bound by hand below.
  glBindVertexArray(half->mVertexArray);
  GLint elementBuffer = 0, vertexBytes = 0, indexBytes = 0;
  glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &elementBuffer);
  EXPECT_EQ(GLuint(elementBuffer), half->mElementBuffer) << "the vertex array holds the element buffer";
  glGetBufferParameteriv(GL_ELEMENT_ARRAY_BUFFER, GL_BUFFER_SIZE, &indexBytes);
  glBindBuffer(GL_ARRAY_BUFFER, half->mVertexBuffer);
  glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &vertexBytes);
  EXPECT_EQ(indexBytes, 6 * 4);
  // A vertex is a position, a normal and a UV: 3 + 3 + 2 floats, or 32 bytes.
  EXPECT_EQ(vertexBytes, 4 * 32);

  const GLuint program = CompileLayoutProgram();
  // Target, viewport, depth test and culling are all set here because the context is shared. A
  // leftover depth test or culling mode could drop the quad and fail the test for the wrong
  // reason.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, kWindowSize, kWindowSize);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glUseProgram(program);
  glBindVertexArray(half->mVertexArray);
  glDrawElements(GL_TRIANGLES, half->mIndexCount, GL_UNSIGNED_INT, nullptr);
  uint8_t left[4] = {}, right[4] = {};
  // The probes are at x = 16 and x = 48 of 64, the middle of each half, well away from the edge at
  // x = 32.
  glReadPixels(kWindowSize / 4, kWindowSize / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, left);
  glReadPixels(3 * kWindowSize / 4, kWindowSize / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, right);
  // uv.x (1) in red, normal.z / 2 in green, uv.y (0) in blue: each attribute at its offset.
  EXPECT_EQ(left[0], 255);
  // 0.5 * 255 is 127.5, which may be stored as 127 or 128.
  EXPECT_NEAR(left[1], 128, 1);
  EXPECT_EQ(left[2], 0);
  EXPECT_EQ(right[0], 0);
  EXPECT_EQ(right[1], 0);
  glUseProgram(0);
  glDeleteProgram(program);
  glBindVertexArray(0);
  library.Release();
}

TEST_F(LibrariesGL, PlaneRebuildRefillsItsOwnBuffers) {
  ModelLibrary library;
  library.Load(mFolder.Path());
  // A copy, not a pointer: the rebuild works on this same entry, and a pointer would compare it
  // with itself.
  const Model before = *library.Get(kPlaneModel);
  library.CreatePlaneModel(3.0f);
  const Model* plane = library.Get(kPlaneModel);
  EXPECT_EQ(plane->mVertexArray, before.mVertexArray);
  EXPECT_EQ(plane->mVertexBuffer, before.mVertexBuffer);

  Vertex uploaded[4];
  glBindBuffer(GL_ARRAY_BUFFER, plane->mVertexBuffer);
  // Reads the buffer object itself, so the test sees what was uploaded and not just what the
  // library holds in memory.
  glGetBufferSubData(GL_ARRAY_BUFFER, 0, sizeof uploaded, uploaded);
  EXPECT_EQ(uploaded[2].texCoord.x, 3.0f);
  EXPECT_EQ(uploaded[2].texCoord.y, 3.0f);
  glBindVertexArray(0);
  library.Release();
}

TEST_F(LibrariesGL, CompleteSkyboxBecomesACubeMapWithItsFacesInPlace) {
  // Face files in listing order, each its own shade of red (DXT1 keeps 5 bits of it).
  const char* const files[kSkyboxFaceCount] = {"back", "bottom", "front", "left", "right", "top"};
  fs::create_directories(mFolder / "Day");
  fs::create_directories(mFolder / "Dusk");
  for (int i = 0; i < kSkyboxFaceCount; ++i) {
    // The reds are 8, 48, 88, 128, 168 and 208. The gap of 40 is far wider than the tolerance of 4
    // used below, so one face cannot pass for another.
    const std::vector<uint8_t> pixels = SolidRGBA(8, 8, uint8_t(8 + 40 * i), 0, 0, 255);
    std::string error;
    const TextureData face = CompressDXT(pixels.data(), 8, 8, TextureFormat::DXT1);
    ASSERT_TRUE(WriteDDSFile(mFolder / ("Day/" + std::string(files[i]) + ".dds"), face, error));
    // Dusk gets only the first four faces, which makes it the incomplete box.
    if (i < 4) {
      ASSERT_TRUE(WriteDDSFile(mFolder / ("Dusk/" + std::string(files[i]) + ".dds"), face, error));
    }
  }

  SkyboxLibrary library;
  library.Load(mFolder.Path());
  ASSERT_EQ(library.Names(), std::vector<std::string>{"Day"});
  EXPECT_EQ(mLog.CountLinesWith("Sky box " + (mFolder / "Dusk") + " skipped: it holds 4 entries"), 1);
  const GLuint cubeMap = library.CubeMap(0);
  ASSERT_NE(cubeMap, 0u);
  // The skipped box takes up no index, so 1 is already out of range and gives 0.
  EXPECT_EQ(library.CubeMap(1), 0u);

  // +X right, -X left, +Y top, -Y bottom, +Z back, -Z front.
  const int fileOfFace[kSkyboxFaceCount] = {4, 3, 5, 1, 0, 2};
  for (int face = 0; face < kSkyboxFaceCount; ++face) {
    // GL numbers the six face targets consecutively from +X. Face 0 reads file 4, "right", with a
    // red of 8 + 40 * 4 = 168; face 4 reads file 0, "back", with a red of 8.
    const std::vector<uint8_t> texels =
        ReadTexture(GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face), cubeMap, 0, GL_RGBA, 8, 8, 4, GL_TEXTURE_CUBE_MAP);
    EXPECT_NEAR(texels[0], 8 + 40 * fileOfFace[face], 4) << "face " << face;
  }
  library.Release();
  EXPECT_FALSE(glIsTexture(cubeMap));
}

TEST_F(LibrariesGL, ImagesFromTheAssetToolReachGLBottomRowFirst) {
  const std::string tool = std::string(ORX_BINARY_DIR) + "/bin/orx-assets";
  if (!fs::exists(tool)) GTEST_SKIP() << "the asset tool is not built";
  // Top half red, bottom half blue, rows top first as PNG holds them.
  std::vector<uint8_t> png;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) png.insert(png.end(), {uint8_t(y < 4 ? 255 : 0), 0, uint8_t(y < 4 ? 0 : 255), 255});
  ASSERT_TRUE(Platform::WritePng(mFolder / "halves.png", 8, 8, png));
  for (const std::string& command : {"dds image " + (mFolder / "halves.png") + " " + (mFolder / "fromPng.dds"),
                                    "tga image " + (mFolder / "halves.png") + " " + (mFolder / "fromPng.tga")}) {
    ASSERT_EQ(std::system((tool + " " + command + " >/dev/null").c_str()), 0) << command;
  }

  TextureLibrary library;
  library.Load(mFolder.Path());
  // Both files have the same stem and each keeps its own entry. The source PNG lies in the same
  // folder and is not listed.
  ASSERT_EQ(library.Names(), (std::vector<std::string>{"fromPng", "fromPng", "default"}));
  for (int index : {0, 1}) {
    // The colour change at row 4 falls on a block border, so the DXT file also holds only solid
    // blocks of pure red or blue and can be compared exactly.
    const std::vector<uint8_t> texels = ReadTexture(GL_TEXTURE_2D, library.Get(index)->mName, 0, GL_RGBA, 8, 8, 4);
    EXPECT_EQ(texels[0], 0) << index << ": the first row (t = 0) is the image's bottom row";
    EXPECT_EQ(texels[2], 255) << index;
    // Texel 63 is the last of the 64, at column 7 of row 7.
    EXPECT_EQ(texels[4 * 63 + 0], 255) << index << ": the last row is its top row";
    EXPECT_EQ(texels[4 * 63 + 2], 0) << index;
  }
  library.Release();
}

}  // namespace
