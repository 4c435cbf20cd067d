// Picking, selection, the gizmo and the world settings in the real engine under Xvfb, driven
// through the harness with scripted clicks and keys on the sample splash level, and checked
// through the session log and the levels it saves.
#include <gtest/gtest.h>

#include <stb/stb_image.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "HarnessScript.h"
#include "editor/EditorLayout.h"
#include "editor/TransformGizmo.h"
#include "graphics/Camera.h"
#include "support/CommandRun.h"
#include "support/TestFolders.h"

namespace fs = std::filesystem;

namespace {

using gmath::vec3;
using OrxTest::HarnessScript;

const std::string kHarness = std::string(ORX_BINARY_DIR) + "/bin/orx-harness";
const std::string kAssetTool = std::string(ORX_BINARY_DIR) + "/bin/orx-assets";
const std::string kGameFolder = std::string(ORX_SOURCE_DIR) + "/game";
constexpr float kWidth = 1366.0f;
constexpr float kHeight = 768.0f;
constexpr const char* kCrateGuid = "1337-0000-5EED-0002";
constexpr int kEnter = 13;
constexpr int kDelete = 46;
constexpr int kF7 = 118;

// The editor camera as a level load leaves it: orbiting the origin.
Framework::Camera LoadedLevelCamera() {
  Framework::Camera camera;
  camera.UseGameLens();
  camera.mode = Framework::kCameraOrbit;
  camera.Reset();
  camera.UpdateOrbit(Framework::CameraInput{});
  return camera;
}

Framework::GizmoPoint OnScreen(const vec3& world) {
  const Framework::Camera camera = LoadedLevelCamera();
  const gmath::vec4 clip = (camera.projection * camera.view) * gmath::vec4(world.x, world.y, world.z, 1.0f);
  return {(clip.x / clip.w + 1.0f) * 0.5f * kWidth, (1.0f - clip.y / clip.w) * 0.5f * kHeight};
}

size_t CountOf(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

class EditorPicking : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::copy(kGameFolder, mScratch / "game", fs::copy_options::recursive);
    fs::create_directories(mScratch / "home");
    fs::remove(mScratch / "game/imgui.ini");
  }
  std::string Level(const std::string& name) const { return mScratch / ("game/Resources/LevelData/" + name + ".xml"); }
  std::string Log() const { return OrxTest::ReadWholeFile(mScratch / "game/LatestLog.txt"); }
  std::string Run(const std::string& arguments, const HarnessScript& script) {
    const std::string events = mScratch / "events.txt";
    OrxTest::WriteWholeFile(events, script.Lines());
    const std::string command = "HOME=" + (mScratch / "home") + " XDG_DOCUMENTS_DIR= " + kHarness + " --workdir " +
                                (mScratch / "game") + " --dt 0.016 --events " + events + " " + arguments + " 2>&1";
    const OrxTest::CommandResult result = OrxTest::RunCommand(command);
    mExitCode = result.exitCode;
    return result.output;
  }
  // The row of the splash level in the Load dialog: the level files sorted as the resource index
  // lists them (case-insensitively).
  int SplashRow() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(mScratch / "game/Resources/LevelData"))
      if (entry.path().extension() == ".xml") names.push_back(entry.path().filename().string());
    auto lower = [](std::string text) {
      for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
      return text;
    };
    std::sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) { return lower(a) < lower(b); });
    return int(std::find(names.begin(), names.end(), "SplashScreen.xml") - names.begin());
  }
  // The splash level through Load File, in frames 5 to 26.
  HarnessScript LoadSplash() const {
    const OrxTest::EditorLayout layout;
    const int row = SplashRow();
    HarnessScript script;
    script.CtrlKey(5, 'L');
    script.Click(8, layout.ListRow(false, row).x, layout.ListRow(false, row).y);
    script.Click(14, layout.ActionButton(false).x, layout.ActionButton(false).y);
    return script.Key(21, kEnter);
  }
  // A fresh copy of the sample game for the next run.
  void ResetGame() {
    fs::remove_all(mScratch / "game");
    SetUp();
  }

  OrxTest::ScratchFolder mScratch;
  int mExitCode = -1;
};

TEST_F(EditorPicking, AClickOnTheCrateSelectsItTheBackgroundAndEditorWindowsChangeNothing) {
  HarnessScript script = LoadSplash();
  // Physics off, so that the box that drops in front of the crate stays up; the crate is clicked
  // on its front face beside the centre, clear of the handles the ground's gizmo shows there.
  script.CtrlKey(26, 'P');
  const Framework::GizmoPoint crate = OnScreen({0.3f, 1.2f, 0.5f});
  script.Click(30, 683.0f, 40.0f).Key(36, kDelete);     // the sky: nothing picked, nothing to delete
  script.Click(40, 160.0f, 420.0f).Key(46, kDelete);    // the object list: no pick at all
  script.Click(50, crate.x, crate.y).Key(56, kDelete);  // the crate, then Delete
  const std::string output = Run("--state 10 --frames 65 --save-level Out", script);
  ASSERT_EQ(mExitCode, 0) << output;
  const std::string log = Log();
  EXPECT_EQ(CountOf(log, "Picking at screen pos ("), 2u) << log;
  EXPECT_EQ(CountOf(log, "[DELETE] Game Object w GUID : ["), 1u) << log;
  EXPECT_EQ(CountOf(log, std::string("[DELETE] Game Object w GUID : [") + kCrateGuid + "]"), 1u) << log;
  EXPECT_EQ(CountOf(OrxTest::ReadWholeFile(Level("Out")), kCrateGuid), 0u);
}

TEST_F(EditorPicking, ThreeObjectsPickedWithCtrlAndDeletedLeaveTheLevelThreeShorter) {
  Run("--state 10 --frames 30 --save-level Base", LoadSplash());
  ASSERT_EQ(mExitCode, 0);
  const size_t objectsBefore = CountOf(OrxTest::ReadWholeFile(Level("Base")), "GameObjectName=");
  HarnessScript script = LoadSplash();
  const Framework::GizmoPoint crate = OnScreen({0, 1, 0});
  const Framework::GizmoPoint ball = OnScreen({-2.5f, 0, -4.5f});
  const Framework::GizmoPoint ground = OnScreen({-1.5f, 0, 2.0f});
  script.Click(30, crate.x, crate.y).CtrlClick(36, ball.x, ball.y).CtrlClick(42, ground.x, ground.y);
  script.Key(50, kDelete);
  const std::string output = Run("--state 10 --frames 60 --save-level Out", script);
  ASSERT_EQ(mExitCode, 0) << output;
  const std::string log = Log();
  EXPECT_EQ(CountOf(log, "[DELETE] Game Object w GUID : ["), 3u) << log;
  for (const char* guid : {kCrateGuid, "1337-0000-5EED-0001"})
    EXPECT_EQ(CountOf(log, std::string("[DELETE] Game Object w GUID : [") + guid + "]"), 1u) << guid;
  const std::string level = OrxTest::ReadWholeFile(Level("Out"));
  EXPECT_EQ(CountOf(level, "GameObjectName="), objectsBefore - 3) << level;
  EXPECT_EQ(CountOf(level, "\"Ball\""), 0u);
}

// Physics off (the gizmo hides while it runs), a click on the crate, its X handle dragged by 100
// pixels along the axis, Ctrl+S; the second run undoes the drag with F7 and saves again.
TEST_F(EditorPicking, DraggingTheCratesXHandleSavesOnlyItsXAndF7SavesItBackAsItWas) {
  // The same frames with physics off from the same frame, so that moving bodies agree; saved at
  // the frames the runs below save at, since particles and animations move on in the editor too.
  auto baselineAt = [&](int saveFrame, int frames) {
    ResetGame();
    HarnessScript baselineScript = LoadSplash();
    baselineScript.CtrlKey(30, 'P').CtrlKey(saveFrame, 'S');
    Run("--state 10 --frames " + std::to_string(frames), baselineScript);
    EXPECT_EQ(mExitCode, 0);
    return OrxTest::ReadWholeFile(Level("SplashScreen"));
  };
  const std::string baseline = baselineAt(54, 70);
  const std::string undoneBaseline = baselineAt(62, 75);

  const Framework::Camera camera = LoadedLevelCamera();
  const Framework::GizmoPose crate{{0, 1, 0}, gmath::mat3(), {1, 1, 1}};
  const Framework::GizmoScreen gizmo = Framework::ProjectGizmo(crate, camera.view, camera.projection, kWidth, kHeight);
  const float axisX = gizmo.axisEnd[0].x - gizmo.centre.x, axisY = gizmo.axisEnd[0].y - gizmo.centre.y;
  const float length = std::sqrt(axisX * axisX + axisY * axisY);
  ASSERT_GT(length, 30.0f);
  auto dragScript = [&](bool undo) {
    HarnessScript script = LoadSplash();
    script.CtrlKey(30, 'P');
    const Framework::GizmoPoint centre = OnScreen({0, 1, 0});
    script.Click(34, centre.x - 0.3f * axisX, centre.y - 0.3f * axisY);  // the crate, off its handles
    script.Drag(42, gizmo.centre.x + 0.7f * axisX, gizmo.centre.y + 0.7f * axisY, 100.0f * axisX / length,
                100.0f * axisY / length);
    script.CtrlKey(54, 'S');
    if (undo) script.Key(58, kF7).CtrlKey(62, 'S');
    return script;
  };

  ResetGame();
  Run("--state 10 --frames 70", dragScript(false));
  ASSERT_EQ(mExitCode, 0);
  const std::string dragged = OrxTest::ReadWholeFile(Level("SplashScreen"));
  EXPECT_EQ(CountOf(Log(), "[SAVED] SplashScreen.xml has been saved."), 1u) << Log();
  const std::vector<std::string> before = SplitLines(baseline), after = SplitLines(dragged);
  ASSERT_EQ(before.size(), after.size()) << dragged;
  std::vector<size_t> changed;
  for (size_t i = 0; i < before.size(); ++i)
    if (before[i] != after[i]) changed.push_back(i);
  ASSERT_EQ(changed.size(), 1u) << dragged;
  EXPECT_NE(before[changed[0]].find("<Translation X=\"0\" Y=\"1\" Z=\"0\"/>"), std::string::npos) << before[changed[0]];
  EXPECT_NE(after[changed[0]].find("\" Y=\"1\" Z=\"0\"/>"), std::string::npos) << after[changed[0]];
  float x = 0.0f;
  ASSERT_EQ(std::sscanf(after[changed[0]].c_str(), " <Translation X=\"%f\"", &x), 1) << after[changed[0]];
  EXPECT_NEAR(x, 100.0f / length * gizmo.worldLength, 0.05f);

  ResetGame();
  Run("--state 10 --frames 75", dragScript(true));
  ASSERT_EQ(mExitCode, 0);
  EXPECT_EQ(OrxTest::ReadWholeFile(Level("SplashScreen")), undoneBaseline);
}

// The sky box combo of World Settings, with the window placed by a saved layout over the view.
TEST_F(EditorPicking, TheSkyBoxChoiceShowsAtOnceAndIsSavedByName) {
  const std::string folder = mScratch / "game/Resources/Skybox";
  ASSERT_EQ(std::system((kAssetTool + " skybox Zenith " + folder + " 200 40 40 > /dev/null").c_str()), 0);
  OrxTest::WriteWholeFile(mScratch / "game/imgui.ini",
                          "[Window][World Settings]\nPos=330,60\nSize=1000,300\nCollapsed=0\n");
  HarnessScript script = LoadSplash();
  // Column 2 of four in that window: the combo under the light rows, then its second entry.
  const OrxTest::Point combo{672.0f, 287.0f};
  script.Click(30, combo.x, combo.y).Click(36, combo.x, combo.y + 43.0f);
  const std::string before = mScratch / "before.png", after = mScratch / "after.png";
  const std::string output = Run("--state 10 --frames 50 --shot 28:" + before + " --shot 45:" + after +
                                     " --save-level Out",
                                 script);
  ASSERT_EQ(mExitCode, 0) << output;
  auto skyPixel = [](const std::string& path) {
    int width = 0, height = 0, channels = 0;
    unsigned char* pixels = stbi_load(path.c_str(), &width, &height, &channels, 3);
    std::array<int, 3> rgb{-1, -1, -1};
    if (!pixels) return rgb;
    const unsigned char* p = pixels + (size_t(40) * size_t(width) + size_t(width / 2)) * 3;
    rgb = {p[0], p[1], p[2]};
    stbi_image_free(pixels);
    return rgb;
  };
  const std::array<int, 3> skyBefore = skyPixel(before), skyAfter = skyPixel(after);
  EXPECT_LT(skyBefore[0], skyBefore[2]) << "the blue sample sky";
  EXPECT_GT(skyAfter[0], skyAfter[2] + 50) << "the red one now";
  EXPECT_NE(OrxTest::ReadWholeFile(Level("Out")).find("<SkyBox Value=\"Zenith\"/>"), std::string::npos);
}

}  // namespace
