// A hand-written level with a canvas sprite over generated content, run through the harness:
// the sprite's cells change between screenshots, and a game without glyph fonts runs on.
#include <gtest/gtest.h>

#include <stb/stb_image.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/TestFolders.h"

namespace fs = std::filesystem;

namespace {

// Builds a small game folder from generated parts, runs the harness on it once and compares the
// centre pixel of two screenshots. The asset tool makes the textures and sprite tables, the level
// comes from the string below, and only the shaders are copied from the real game. All of it has
// to be in place before the harness starts, because the run reads the folder and leaves its log
// there. Each tool must exit with 0 before the next step goes ahead.
const std::string kBin = std::string(ORX_BINARY_DIR) + "/bin/";
const std::string kShaderFolder = std::string(ORX_SOURCE_DIR) + "/game/Resources/Shaders";

// The camera shares X and Y with the sprite and stands ten units away along Z. The animation name
// "flip" has to match the one passed to the sprite-tables command in the test, and both count
// attributes match the entries listed.
const char* const kLevel = R"(<SplashScreen>
    <Settings>
        <World_Ambient X="0.2" Y="0.2" Z="0.2"/>
        <World_Diffuse X="0.8" Y="0.8" Z="0.8"/>
        <World_Direction X="-0.2" Y="-1" Z="-0.3"/>
        <World_Specular X="0.5" Y="0.5" Z="0.5"/>
        <Gamma Value="1"/>
        <SkyBox Value="none"/>
        <World_Gravity Value="9.8"/>
    </Settings>
    <GameObjects GameObjectsCount="2">
        <GameObject GameObjectName="Camera" ComponentCount="2">
            <ObjectTag Value="0"/>
            <GUID Value="1337-0000-0000-0001"/>
            <Active Value="true"/>
            <Parent Value="0"/>
            <Children/>
            <Transform>
                <Active Value="true"/>
                <Translation X="0" Y="0" Z="10"/>
                <Scale X="1" Y="1" Z="1"/>
                <Rotation M00="1" M01="0" M02="0" M10="0" M11="1" M12="0" M20="0" M21="0" M22="1"/>
            </Transform>
            <CameraComponent>
                <Active Value="true"/>
            </CameraComponent>
        </GameObject>
        <GameObject GameObjectName="Sprite" ComponentCount="2">
            <ObjectTag Value="0"/>
            <GUID Value="1337-0000-0000-0002"/>
            <Active Value="true"/>
            <Parent Value="0"/>
            <Children/>
            <Transform>
                <Active Value="true"/>
                <Translation X="0" Y="0" Z="0"/>
                <Scale X="8" Y="4.5" Z="1"/>
                <Rotation M00="1" M01="0" M02="0" M10="0" M11="1" M12="0" M20="0" M21="0" M22="1"/>
            </Transform>
            <SpriteAnimation>
                <Active Value="true"/>
                <fps Value="20"/>
                <animname Value="flip"/>
                <canvas Value="true"/>
            </SpriteAnimation>
        </GameObject>
    </GameObjects>
</SplashScreen>
)";

// std::system returns a wait status, not an exit code, so it is unpacked here. An abnormal end
// gives -1, which can't pass for the 0 that callers expect.
int RunCommand(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Rgb {
  int r = 0, g = 0, b = 0;
};

// An unreadable image gives -1 in each channel. Real channels run from 0 to 255, so a caller can
// tell failure by testing for a negative value.
Rgb CentreOf(const std::string& png) {
  int width = 0, height = 0, channels = 0;
  stbi_uc* pixels = stbi_load(png.c_str(), &width, &height, &channels, 3);
  if (!pixels) return {-1, -1, -1};
  // The final 3 passed to stbi_load forces three bytes per pixel whatever the file holds, so the
  // stride is 3. In a 4 by 2 image the centre is row 1, column 2, at byte 3 * (1 * 4 + 2) = 18.
  const stbi_uc* p = pixels + 3 * (size_t(height / 2) * size_t(width) + size_t(width / 2));
  const Rgb centre{p[0], p[1], p[2]};
  stbi_image_free(pixels);
  return centre;
}

}  // namespace

TEST(SpriteLevel, TheCanvasSpriteStepsThroughItsCellsAndNoFontIsOneLogLine) {
  OrxTest::ScratchFolder scratch;
  const std::string game = scratch / "game";
  const std::string resources = game + "/Resources";
  fs::create_directories(resources + "/Textures");
  fs::create_directories(resources + "/LevelData");
  fs::create_directories(resources + "/fonts");  // no .font file in it
  fs::create_directories(scratch / "home");
  fs::copy(kShaderFolder, resources + "/Shaders", fs::copy_options::recursive);
  const std::string assets = kBin + "orx-assets ";
  ASSERT_EQ(RunCommand(assets + "dds solid 255 255 255 255 8 8 " + resources + "/Textures/White.dds >/dev/null"), 0);
  ASSERT_EQ(RunCommand(assets + "spritesheet 2 1 16 " + resources + "/Textures/sprites.dds plain >/dev/null"), 0);
  ASSERT_EQ(RunCommand(assets + "sprite-tables " + resources + " sprites 2 1 flip 0 1 >/dev/null"), 0);
  OrxTest::WriteWholeFile(resources + "/LevelData/SplashScreen.xml", kLevel);

  // Frames of 1/60 s (the engine's longest) and 20 sprite frames a second: the sprite turns
  // every third frame.
  const std::string first = scratch / "first.png", second = scratch / "second.png";
  // Three frames of 1/60 s make 0.05 s, one sprite frame at 20 a second, so shots 20 and 23 fall
  // on different cells. With two cells, a gap of six frames would come back to the same one.
  ASSERT_EQ(RunCommand("HOME=" + (scratch / "home") + " XDG_DOCUMENTS_DIR= " + kBin + "orx-harness --workdir " + game +
                " --frames 26 --dt 0.02 --shot 20:" + first + " --shot 23:" + second + " >/dev/null 2>&1"),
            0);
  const Rgb a = CentreOf(first), b = CentreOf(second);
  ASSERT_GE(a.r, 0);
  ASSERT_GE(b.r, 0);
  // Only red and green are summed, so the largest possible difference is 510.
  EXPECT_GT(std::abs(a.r - b.r) + std::abs(a.g - b.g), 200) << a.r << "," << a.g << " then " << b.r << "," << b.g;

  const std::string log = OrxTest::ReadWholeFile(game + "/LatestLog.txt");
  size_t lines = 0;
  // The search resumes one character past each hit, so it counts occurrences: a message repeated
  // every frame would show up as a larger number.
  for (size_t at = log.find("No glyph font"); at != std::string::npos; at = log.find("No glyph font", at + 1)) ++lines;
  EXPECT_EQ(lines, 1u) << log;
}
