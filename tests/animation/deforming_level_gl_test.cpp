// A level written by hand with a DeformativeMeshRenderer on the built-in cube and a generated
// pulse, run through the harness as a person would: two screenshots ten frames apart differ
// around the cube, and a saved level keeps the playback.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/LevelRun.h"
#include "support/TestFolders.h"

namespace fs = std::filesystem;

namespace {

using namespace OrxTest;

// Builds a complete working folder in scratch space, lets the asset tool write the deformation,
// runs the harness as a separate process and judges only its files: two pictures and the saved
// level.
TEST(DeformingLevel, APulsingCubeGrowsOnScreenAndItsPlaybackIsSaved) {
  ScratchFolder scratch;
  const std::string game = scratch / "game";
  fs::create_directories(game + "/Resources/LevelData");
  fs::create_directories(game + "/Resources/Deformation");
  fs::create_directories(scratch / "home");
  fs::copy(std::string(ORX_SOURCE_DIR) + "/game/Resources/Shaders", game + "/Resources/Shaders",
           fs::copy_options::recursive);
  // The file name carries the same two names, cube and Pulse, that the level's MeshName and
  // DeformationName ask for.
  ASSERT_TRUE(RunTool(kBin + "orx-assets deformation pulse 40 " + game + "/Resources/Deformation/cube_Pulse.deformation"));
  // The sun is off, so the cube shows its emissive red alone against the grey clear colour.
  const std::string level =
      "<Level><Settings><World_Ambient X=\"0\" Y=\"0\" Z=\"0\"/><World_Diffuse X=\"0\" Y=\"0\" Z=\"0\"/>"
      "<World_Direction X=\"1\" Y=\"-1\" Z=\"-1\"/><World_Specular X=\"0\" Y=\"0\" Z=\"0\"/><Gamma Value=\"1.5\"/>"
      "<SkyBox Value=\"\"/><World_Gravity Value=\"9.8\"/></Settings><GameObjects GameObjectsCount=\"2\">" +
      Object("Camera", "0000-0000-0000-0D01", "0", "-10", "<CameraComponent/>", 2) +
      Object("Cube", "0000-0000-0000-0D02", "0", "0",
             "<DeformativeMeshRenderer><Active Value=\"true\"/><texture Value=\"White\"/><roughness Value=\"1\"/>"
             "<MeshName Value=\"cube\"/><DeformationName Value=\"Pulse\"/><DeformationTime Value=\"0\"/>"
             "<DeformationPlayBackSpeed Value=\"1\"/><DeformationPauseStatus Value=\"false\"/>"
             "<DeformationLoopStatus Value=\"true\"/><Emissive X=\"1\" Y=\"0\" Z=\"0\"/></DeformativeMeshRenderer>",
             2) +
      "</GameObjects></Level>";
  // The harness command names no level, so the file must have this name to be the one that starts.
  WriteWholeFile(game + "/Resources/LevelData/SplashScreen.xml", level);

  const std::string first = scratch / "first.png", second = scratch / "second.png";
  // HOME points into the scratch folder and XDG_DOCUMENTS_DIR is empty, which keeps the run away
  // from the user's own folders. The shots at frames 5 and 15 are 10 * 0.016667, about 0.17
  // seconds, apart.
  ASSERT_TRUE(RunTool("HOME=" + (scratch / "home") + " XDG_DOCUMENTS_DIR= " + kBin + "orx-harness --workdir " + game +
                      " --frames 30 --dt 0.016667 --shot 5:" + first + " --shot 15:" + second + " --save-level Out"));
  const Image a = Load(first), b = Load(second);
  // Checked first, because two pictures that both failed to load would also have equal sizes.
  ASSERT_FALSE(a.rgb.empty());
  ASSERT_EQ(a.rgb.size(), b.rgb.size());
  // The floor of 1000 shows that the cube is in view at all; without it, the growth check could
  // pass from an empty first picture.
  EXPECT_GT(RedPixels(a), 1000);
  EXPECT_GT(RedPixels(b), RedPixels(a) + 500) << "the cube swells between the shots";

  const std::string saved = ReadWholeFile(game + "/Resources/LevelData/Out.xml");
  for (const char* expected : {"<MeshName Value=\"cube\"/>", "<DeformationName Value=\"Pulse\"/>",
                               "<DeformationPlayBackSpeed Value=\"1\"/>", "<DeformationPauseStatus Value=\"false\"/>",
                               "<DeformationLoopStatus Value=\"true\"/>"})
    EXPECT_NE(saved.find(expected), std::string::npos) << expected << "\n" << saved;
  // The level started at time 0 with playback running, so a saved 0 would mean that the time never
  // advanced or was not written from the live instance.
  EXPECT_EQ(saved.find("<DeformationTime Value=\"0\"/>"), std::string::npos) << "the deformation time moved on";
}

}  // namespace
