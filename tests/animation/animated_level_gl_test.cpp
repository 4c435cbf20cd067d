// A level written by hand with a bending arm, run through the harness as a person would: two
// screenshots fifteen frames apart differ where the arm stands, and a saved level keeps its
// playback.
#include <gtest/gtest.h>

#include <stb/stb_image.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "support/TestFolders.h"

namespace fs = std::filesystem;

namespace {

const std::string kBin = std::string(ORX_BINARY_DIR) + "/bin/";

// Runs one of our own tools with fixed arguments; true when it exits with 0.
bool RunTool(const std::string& command) {
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return false;
  char buffer[4096];
  while (fread(buffer, 1, sizeof buffer, pipe) > 0) {
  }
  const int status = pclose(pipe);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string Object(const std::string& name, const std::string& guid, const std::string& y, const std::string& z,
                   const std::string& components, int count) {
  return "<GameObject GameObjectName=\"" + name + "\" ComponentCount=\"" + std::to_string(count) +
         "\"><ObjectTag Value=\"0\"/><GUID Value=\"" + guid +
         "\"/><Active Value=\"true\"/><Parent Value=\"0\"/><Children/><Transform><Active Value=\"true\"/>"
         "<Translation X=\"0\" Y=\"" + y + "\" Z=\"" + z + "\"/><Scale X=\"1\" Y=\"1\" Z=\"1\"/>"
         "<Rotation M00=\"1\" M01=\"0\" M02=\"0\" M10=\"0\" M11=\"1\" M12=\"0\" M20=\"0\" M21=\"0\" M22=\"1\"/>"
         "</Transform>" + components + "</GameObject>";
}

struct Image {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
};

Image Load(const std::string& path) {
  Image image;
  int channels = 0;
  unsigned char* pixels = stbi_load(path.c_str(), &image.width, &image.height, &channels, 3);
  if (!pixels) return image;
  image.rgb.assign(pixels, pixels + size_t(image.width) * size_t(image.height) * 3);
  stbi_image_free(pixels);
  return image;
}

int RedPixels(const Image& image) {
  int count = 0;
  for (size_t i = 0; i + 2 < image.rgb.size(); i += 3)
    if (image.rgb[i] > image.rgb[i + 1] + 60 && image.rgb[i] > image.rgb[i + 2] + 60) ++count;
  return count;
}

TEST(AnimatedLevel, ALoopingBendMovesOnScreenAndItsPlaybackIsSaved) {
  OrxTest::ScratchFolder scratch;
  const std::string game = scratch / "game";
  fs::create_directories(game + "/Resources/LevelData");
  fs::create_directories(scratch / "home");
  fs::copy(std::string(ORX_SOURCE_DIR) + "/game/Resources/Shaders", game + "/Resources/Shaders",
           fs::copy_options::recursive);
  ASSERT_TRUE(RunTool(kBin + "orx-assets skeletal arm " + game + "/Resources/SkeletalModel " + game +
                  "/Resources/Animation"));
  // The camera stands ten units back looking along +Z; the sun is off, so the arm shows its
  // emissive red alone.
  const std::string level =
      "<Level><Settings><World_Ambient X=\"0\" Y=\"0\" Z=\"0\"/><World_Diffuse X=\"0\" Y=\"0\" Z=\"0\"/>"
      "<World_Direction X=\"1\" Y=\"-1\" Z=\"-1\"/><World_Specular X=\"0\" Y=\"0\" Z=\"0\"/><Gamma Value=\"1.5\"/>"
      "<SkyBox Value=\"\"/><World_Gravity Value=\"9.8\"/></Settings><GameObjects GameObjectsCount=\"2\">" +
      Object("Camera", "0000-0000-0000-0A01", "0", "-10", "<CameraComponent/>", 2) +
      Object("Arm", "0000-0000-0000-0A02", "-1", "0",
             "<AnimatedMeshRenderer><Active Value=\"true\"/><texture Value=\"White\"/>"
             "<emissive X=\"1\" Y=\"0\" Z=\"0\"/><roughness Value=\"1\"/><ValidateControllerStatus Value=\"true\"/>"
             "<CharacterName Value=\"Arm\"/><AnimationName Value=\"Bend\"/><AnimationTime Value=\"0\"/>"
             "<AnimationToLoop Value=\"true\"/><AnimationToPause Value=\"false\"/>"
             "<AnimationPlayBackSpeed Value=\"1\"/><HavingDeformation Value=\"false\"/></AnimatedMeshRenderer>",
             2) +
      "</GameObjects></Level>";
  OrxTest::WriteWholeFile(game + "/Resources/LevelData/SplashScreen.xml", level);

  const std::string first = scratch / "first.png", second = scratch / "second.png";
  ASSERT_TRUE(RunTool("HOME=" + (scratch / "home") + " XDG_DOCUMENTS_DIR= " + kBin + "orx-harness --workdir " + game +
                  " --frames 40 --dt 0.016667 --shot 10:" + first + " --shot 25:" + second + " --save-level Out"));
  const Image a = Load(first), b = Load(second);
  ASSERT_FALSE(a.rgb.empty());
  ASSERT_EQ(a.rgb.size(), b.rgb.size());
  EXPECT_GT(RedPixels(a), 1000);
  EXPECT_GT(RedPixels(b), 1000);
  int differing = 0;
  for (size_t i = 0; i < a.rgb.size(); i += 3)
    if (a.rgb[i] != b.rgb[i]) ++differing;
  EXPECT_GT(differing, 500) << "the lower arm turns from 30 to 75 degrees between the shots";

  const std::string saved = OrxTest::ReadWholeFile(game + "/Resources/LevelData/Out.xml");
  for (const char* expected : {"<CharacterName Value=\"Arm\"/>", "<AnimationName Value=\"Bend\"/>",
                               "<AnimationToLoop Value=\"true\"/>", "<AnimationToPause Value=\"false\"/>",
                               "<AnimationPlayBackSpeed Value=\"1\"/>"})
    EXPECT_NE(saved.find(expected), std::string::npos) << expected << "\n" << saved;
  EXPECT_EQ(saved.find("<AnimationTime Value=\"0\"/>"), std::string::npos) << "the clip time moved on";
}

}  // namespace
