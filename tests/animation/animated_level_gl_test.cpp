// A level written by hand with a bending arm, run through the harness as a person would: two
// screenshots fifteen frames apart differ where the arm stands, and a saved level keeps its
// playback.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/LevelRun.h"
#include "support/TestFolders.h"

namespace fs = std::filesystem;

namespace {

using namespace OrxTest;

// Builds a small game folder from copied shaders, generated arm assets and the level text, then
// runs the harness on it as a separate program. The test can judge only what that run leaves on
// disk: two pictures and a saved level.
TEST(AnimatedLevel, ALoopingBendMovesOnScreenAndItsPlaybackIsSaved) {
  OrxTest::ScratchFolder scratch;
  const std::string game = scratch / "game";
  fs::create_directories(game + "/Resources/LevelData");
  // Serves as HOME for the harness, which keeps the run away from the home folder of the person
  // who starts the test.
  fs::create_directories(scratch / "home");
  fs::copy(std::string(ORX_SOURCE_DIR) + "/game/Resources/Shaders", game + "/Resources/Shaders",
           fs::copy_options::recursive);
  // The model and its clip have to be in place before the harness starts, because the level refers
  // to them by name.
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
  // The harness command names no level to open, so the text has to be stored under the file name
  // that gets opened without being asked for.
  OrxTest::WriteWholeFile(game + "/Resources/LevelData/SplashScreen.xml", level);

  const std::string first = scratch / "first.png", second = scratch / "second.png";
  // At 0.016667 s a frame, shots 10 and 25 lie 15 frames or 0.25 s apart, in which the elbow turns
  // 45 degrees. The run goes on to frame 40, so the level is saved later than both shots.
  ASSERT_TRUE(RunTool("HOME=" + (scratch / "home") + " XDG_DOCUMENTS_DIR= " + kBin + "orx-harness --workdir " + game +
                  " --frames 40 --dt 0.016667 --shot 10:" + first + " --shot 25:" + second + " --save-level Out"));
  const Image a = Load(first), b = Load(second);
  ASSERT_FALSE(a.rgb.empty());
  // Equal sizes are asserted because the loop below indexes both pictures with the length of the
  // first.
  ASSERT_EQ(a.rgb.size(), b.rgb.size());
  // Makes sure that the arm is visible in both shots; otherwise an arm that vanished from one of
  // them would also count as a difference.
  EXPECT_GT(RedPixels(a), 1000);
  EXPECT_GT(RedPixels(b), 1000);
  int differing = 0;
  // Steps over three bytes a pixel and compares the first, red, the only colour that the arm gives
  // off.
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
