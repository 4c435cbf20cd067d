// The asset tool writes files the engine's own readers accept.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "graphics/MeshFile.h"
#include "graphics/TextureFile.h"
#include "support/CapturedLog.h"
#include "support/TestFolders.h"

using namespace Framework;
namespace fs = std::filesystem;

namespace {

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
    for (uint32_t index : mesh.indices) ASSERT_LT(index, mesh.vertices.size()) << shape;
  }
  struct Texture {
    std::string arguments;
    std::string file;
  };
  for (const Texture& t : {Texture{"dds solid 255 0 0 255 8 8", "red.dds"}, Texture{"dds solid 0 255 0 255 4 4", "g.dds"}}) {
    const std::string path = scratch / t.file;
    ASSERT_EQ(RunTool(t.arguments + " " + path + " dxt5"), 0);
    TextureData texture;
    std::string error;
    ASSERT_TRUE(ReadDDSFile(path, texture, error)) << error;
    EXPECT_GT(texture.width, 0);
  }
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
  for (const auto& entry : fs::recursive_directory_iterator(scratch / "Skybox"))
    if (entry.path().extension() == ".dds") ++faces;
  EXPECT_EQ(faces, 6);
  EXPECT_EQ(RunTool("mesh teapot " + (scratch / "x.modl")), 2) << "unknown shapes are a usage error";
}

}  // namespace
