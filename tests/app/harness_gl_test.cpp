// The real engine under Xvfb, driven through the harness as a person would drive it.
#include <gtest/gtest.h>

#include <signal.h>
#include <stb/stb_image.h>
#include <sys/wait.h>

#include <array>
#include <chrono>
#include <thread>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>

#include "support/CommandRun.h"
#include "support/TestFolders.h"

namespace fs = std::filesystem;

namespace {

// Each test prepares a scratch copy of the sample game, runs the harness binary on it through the
// shell, and judges the run by its exit code, captured output, screenshots, log or saved level.
// Tests steer a run by overwriting SplashScreen.xml, by an event script, or by options such as
// --state and --frames. Runs within one test share the scratch folder, so Out.xml and the event
// script are reused from run to run. Tests that need the sample script module skip themselves when
// SetUp found no build to copy.
const std::string kHarness = std::string(ORX_BINARY_DIR) + "/bin/orx-harness";
const std::string kGameFolder = std::string(ORX_SOURCE_DIR) + "/game";

using RunResult = OrxTest::CommandResult;
using OrxTest::RunCommand;

// A copy of the sample game's working folder, a private HOME for the log, and the harness.
class HarnessRun : public ::testing::Test {
 protected:
  // gtest builds a new fixture object for each test, so this copy starts from the untouched sample
  // game every time and a test may delete or overwrite anything in it. The game folder in the
  // source tree is only read.
  void SetUp() override {
    fs::copy(kGameFolder, mScratch / "game", fs::copy_options::recursive);
    fs::create_directories(mScratch / "home");
    // The sample script project's build, where the game expects it (game/../Scripts/).
    const fs::path moduleBuild = std::string(ORX_SOURCE_DIR) + "/Scripts/x64/Release/Scripts2.so";
    // The module is optional here. Without a build no Scripts folder appears in the scratch
    // folder, and the tests that depend on it look for the copied file and skip rather than fail.
    if (fs::exists(moduleBuild)) {
      fs::create_directories(mScratch / "Scripts/x64/Release");
      fs::copy_file(moduleBuild, mScratch / "Scripts/x64/Release/Scripts2.so");
    }
  }
  // The arguments are pasted into a shell command, so they follow shell rules and a space splits
  // them. HOME points into the scratch folder and XDG_DOCUMENTS_DIR is emptied, so that the
  // session log lands under home/Documents, where SessionLog looks. The closing 2>&1 joins stderr
  // to the output, which lets a test search both for messages.
  RunResult Harness(const std::string& arguments) {
    return RunCommand("HOME=" + (mScratch / "home") + " XDG_DOCUMENTS_DIR= " + kHarness + " --workdir " +
                      (mScratch / "game") + " " + arguments + " 2>&1");
  }
  // The path is the same on every call, so a second call replaces the first script. Build the
  // events for one run, run it, then build the next.
  std::string Events(const std::string& lines) {
    const std::string path = mScratch / "events.txt";
    OrxTest::WriteWholeFile(path, lines);
    return path;
  }
  // Returns the first entry of the log folder. Directory order is unspecified, so the answer is
  // definite only while the folder holds one file, as after a single run. An existing but empty
  // folder gives an empty path; a missing one makes the iterator throw.
  fs::path SessionLog() {
    for (const auto& entry : fs::directory_iterator(mScratch / "home/Documents/ORXEngine")) return entry.path();
    return {};
  }
  OrxTest::ScratchFolder mScratch;
};

TEST_F(HarnessRun, RunsFramesWritesScreenshotAndMatchingLogs) {
  const std::string shot = mScratch / "s.png";
  RunResult run = Harness("--frames 120 --shot 60:" + shot + " --print-state");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("state 14"), std::string::npos) << run.output;
  const std::string png = OrxTest::ReadWholeFile(shot);
  // The size is asserted first because substr throws when its start lies past the end. A PNG file
  // begins with one non-text byte followed by the letters PNG, hence the three characters from
  // index 1.
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(png.substr(1, 3), "PNG");

  const fs::path log = SessionLog();
  ASSERT_FALSE(log.empty());
  const std::string text = OrxTest::ReadWholeFile(log.string());
  EXPECT_EQ(text, OrxTest::ReadWholeFile(mScratch / "game/LatestLog.txt"));
  // Searching backwards from position 0 can match only at the very start, so this is a starts-with
  // test: a banner further down the log would give npos, not 0.
  EXPECT_EQ(text.rfind("=========================== [START SESSION] ===========================\n", 0), 0u);
  // Entries are a # with five digits, a < and a timestamp, then a colon and the text. The [ \d]\d
  // part accepts a day padded with a space as well as one with two digits.
  const std::regex linePattern(R"(#\d{5} < \w{3} \w{3} [ \d]\d \d\d:\d\d:\d\d \d{4} : .*)");
  std::istringstream lines(text.substr(text.find('\n') + 1));
  // The count guards against an empty pass: a log with nothing after its banner would run the loop
  // without a single check and still look good.
  int checked = 0;
  for (std::string line; std::getline(lines, line);)
    if (!line.empty()) {
      EXPECT_TRUE(std::regex_match(line, linePattern)) << line;
      ++checked;
    }
  EXPECT_GT(checked, 0);
  EXPECT_NE(text.find("OpenGL 4."), std::string::npos) << "the log names the GL version and renderer";
  EXPECT_NE(text.find("llvmpipe"), std::string::npos);
  EXPECT_NE(text.find("<From Editor Console> ORXConsole Online."), std::string::npos);
}

TEST_F(HarnessRun, QuitEventEndsTheLoopThroughTheQuitState) {
  // The frame limit lies far beyond the quit event in frame 5, so a harness that ignored the event
  // would go on for a very long time instead of stopping early.
  RunResult run = Harness("--frames 100000 --print-state --events " + Events("5 quit\n"));
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("state 14"), std::string::npos) << run.output;
  EXPECT_TRUE(fs::exists(mScratch / "game/LatestLog.txt"));
}

TEST_F(HarnessRun, BadEventLinesAreReportedAndSkipped) {
  // The first line has no frame number and the second names an unknown event, while the third is
  // well formed. The messages count lines from 1, and the bad lines leave the exit code at 0.
  RunResult run = Harness("--frames 10 --events " + Events("x key 65 down\n3 jump\n4 key 65 down\n"));
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(run.output.find(":1 skipped"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find(":2 skipped"), std::string::npos) << run.output;
}

TEST_F(HarnessRun, HandWrittenLevelSavesBackAndThenStaysByteIdentical) {
  const std::string levels = mScratch / "game/Resources/LevelData";
  fs::copy_file(std::string(ORX_SOURCE_DIR) + "/tests/objects/fixtures/designer_level.xml", levels + "/SplashScreen.xml",
                fs::copy_options::overwrite_existing);
  RunResult first = Harness("--frames 3 --save-level Out");
  ASSERT_EQ(first.exitCode, 0) << first.output;
  const std::string saved = OrxTest::ReadWholeFile(levels + "/Out.xml");
  ASSERT_FALSE(saved.empty());
  // These values are easy to damage on the way through. 2459584641779389730 is above 2^53, so a
  // trip through a double would round it. The parent -9223372036854775807 is 0x8000000000000001
  // read as a signed 64-bit number, the same digits as the GUID 8000-0000-0000-0001. 5.12345695
  // carries nine significant digits, enough to restore any float exactly.
  for (const char* expected : {"GameObjectName=\"Main Camera\"", "1A2B-3C4D-5E6F-7A8B", "8000-0000-0000-0001",
                               "<Item Value=\"2459584641779389730\"/>", "<Parent Value=\"-9223372036854775807\"/>",
                               "Y=\"5.12345695\"", "<SkyBox Value=\"Daylight\"/>"})
    EXPECT_NE(saved.find(expected), std::string::npos) << expected << "\n" << saved;
  // The camera object keeps its component (a camera component saves no settings of its own).
  EXPECT_NE(saved.find("<CameraComponent"), std::string::npos) << saved;

  // The engine's own output becomes the input of the second run. The comparison is with the first
  // save, not with the fixture, because hand-written formatting need not survive a save, but
  // whatever the engine wrote must load and save to the same bytes.
  fs::copy_file(levels + "/Out.xml", levels + "/SplashScreen.xml", fs::copy_options::overwrite_existing);
  RunResult second = Harness("--frames 3 --save-level Out");
  ASSERT_EQ(second.exitCode, 0) << second.output;
  EXPECT_EQ(OrxTest::ReadWholeFile(levels + "/Out.xml"), saved);
}

// A save that was asked for and did not happen fails the run; a level that filled the object pool
// is never written over its own file (it would come back shorter).
TEST_F(HarnessRun, ASaveThatDidNotHappenFailsTheRun) {
  const fs::path levels = mScratch / "game/Resources/LevelData";
  std::string crowded = "<Level1>\n<GameObjects GameObjectsCount=\"10001\">\n";
  for (int i = 0; i < 10001; ++i) crowded += "<GameObject GameObjectName=\"o\" ComponentCount=\"0\"/>\n";
  crowded += "</GameObjects>\n</Level1>\n";
  struct Case {
    const char* what;
    std::function<void()> arrange;
    const char* saveAs;
    int exitCode;
    const char* says;
  };
  // The last two cases load the same crowded level and differ only in the name it is saved under:
  // over its own file the save is refused with exit code 3, under another name it goes through
  // with 0. The arrange functions capture locals by reference and are run only inside this test.
  const Case cases[] = {
      {"a level that loaded whole", [] {}, "Out", 0, ""},
      {"no LevelData folder", [&] { fs::remove_all(levels); }, "Out", 3, "saving the level Out failed"},
      {"a folder where the file goes", [&] { fs::create_directories(levels / "Out.xml"); }, "Out", 3,
       "saving the level Out failed"},
      {"a partly loaded level over its own file",
       [&] { OrxTest::WriteWholeFile((levels / "SplashScreen.xml").string(), crowded); }, "SplashScreen", 3,
       "SplashScreen.xml did not load whole"},
      {"a partly loaded level under another name",
       [&] { OrxTest::WriteWholeFile((levels / "SplashScreen.xml").string(), crowded); }, "Out", 0, ""},
  };
  // Taken before any case is arranged, since the cases delete or replace parts of the game folder.
  // The loop removes that folder before copying this one back; otherwise files left by the last
  // case, such as Out.xml, would remain and the plain copy would throw on files that already
  // exist.
  const fs::path pristine = mScratch / "pristine";
  fs::copy(mScratch / "game", pristine, fs::copy_options::recursive);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(mScratch / "game");
    fs::copy(pristine, mScratch / "game", fs::copy_options::recursive);
    c.arrange();
    // Read after arrange, so that in the crowded cases the reference is the crowded file itself.
    // The final comparison then shows that the run left the level it loaded byte for byte alone,
    // whether or not the save succeeded.
    const std::string before = OrxTest::ReadWholeFile((levels / "SplashScreen.xml").string());
    RunResult run = Harness(std::string("--frames 3 --save-level ") + c.saveAs);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
    EXPECT_EQ(OrxTest::ReadWholeFile((levels / "SplashScreen.xml").string()), before);
  }
}

// A level as a designer writes it by hand: a camera object ten units back looking along +Z at
// an emissive red cube lit by a red point light (the sun is off, so only red reaches the cube). A broken mesh file beside it must not stop the run.
TEST_F(HarnessRun, HandWrittenCameraLevelShowsTheCubeOverTheCentre) {
  const std::string identity = R"(<Rotation M00="1" M01="0" M02="0" M10="0" M11="1" M12="0" M20="0" M21="0" M22="1"/>)";
  // Builds one GameObject element on the Z axis with no turn and unit scale. The count must agree
  // with the content: the callers pass 2, for the Transform written here and the one component
  // they supply.
  auto object = [&](const char* name, const char* guid, const char* z, const std::string& components, int count) {
    return std::string("<GameObject GameObjectName=\"") + name + "\" ComponentCount=\"" + std::to_string(count) +
           "\"><ObjectTag Value=\"0\"/><GUID Value=\"" + guid +
           "\"/><Active Value=\"true\"/><Parent Value=\"0\"/><Children/><Transform><Active Value=\"true\"/>"
           "<Translation X=\"0\" Y=\"0\" Z=\"" + z + "\"/><Scale X=\"1\" Y=\"1\" Z=\"1\"/>" + identity + "</Transform>" +
           components + "</GameObject>";
  };
  // The camera stands at z -10, the lamp at -4 and the cube at 0, so the lamp lights the face the
  // camera sees. Every world light colour is zero, which leaves red as the only colour in play.
  const std::string level =
      "<Level><Settings><World_Ambient X=\"0\" Y=\"0\" Z=\"0\"/><World_Diffuse X=\"0\" Y=\"0\" Z=\"0\"/>"
      "<World_Direction X=\"1\" Y=\"-1\" Z=\"-1\"/><World_Specular X=\"0\" Y=\"0\" Z=\"0\"/><Gamma Value=\"1.5\"/>"
      "<SkyBox Value=\"\"/><World_Gravity Value=\"9.8\"/></Settings><GameObjects GameObjectsCount=\"3\">" +
      object("Camera", "0000-0000-0000-0C01", "-10", "<CameraComponent/>", 2) +
      object("Red Cube", "0000-0000-0000-0C02", "0",
             "<MeshRenderer><Active Value=\"true\"/><mesh Value=\"cube\"/><texture Value=\"White\"/>"
             "<roughness Value=\"1\"/><emissive X=\"1\" Y=\"0\" Z=\"0\"/><alpha Value=\"1\"/>"
             "<shader Value=\"1\"/><albedo Value=\"default\"/><metallic Value=\"default\"/>"
             "<roughness Value=\"default\"/><metallicF Value=\"1\"/><roughF Value=\"1\"/>"
             "<shadowCaster Value=\"true\"/></MeshRenderer>", 2) +
      object("Lamp", "0000-0000-0000-0C03", "-4",
             "<LightSource><Active Value=\"true\"/><mAmbient X=\"0\" Y=\"0\" Z=\"0\"/>"
             "<mDiffuse X=\"1\" Y=\"0\" Z=\"0\"/><mSpecular X=\"0\" Y=\"0\" Z=\"0\"/>"
             "<mAttenuation X=\"1\" Y=\"0.09\" Z=\"0.032\"/></LightSource>", 2) +
      "</GameObjects></Level>";
  OrxTest::WriteWholeFile(mScratch / "game/Resources/LevelData/SplashScreen.xml", level);
  // The header promises 9000 vertices but only two numbers follow. The run must still exit with 0,
  // and the log must name the file.
  OrxTest::WriteWholeFile(mScratch / "game/Resources/Models/broken.modl", "Vertices 9000\n0.5 0.5");
  // A game without sky boxes, so the corners show the clear colour.
  fs::remove_all(mScratch / "game/Resources/Skybox");
  fs::create_directories(mScratch / "game/Resources/Skybox");

  const std::string shot = mScratch / "shot.png";
  RunResult run = Harness("--frames 30 --shot 20:" + shot);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::string log = OrxTest::ReadWholeFile(mScratch / "game/LatestLog.txt");
  EXPECT_NE(log.find("broken.modl"), std::string::npos) << log;

  int width = 0, height = 0, channels = 0;
  unsigned char* pixels = stbi_load(shot.c_str(), &width, &height, &channels, 3);
  ASSERT_NE(pixels, nullptr);
  // Rows are packed from the top, three bytes to a pixel, because the last argument of stbi_load
  // forces RGB whatever the file holds. With a width of 100, pixel (2, 2) starts at byte (2 * 100
  // + 2) * 3 = 606. There is no bounds check, so callers must stay inside the image.
  auto pixel = [&](int x, int y) {
    const unsigned char* p = pixels + (size_t(y) * size_t(width) + size_t(x)) * 3;
    return std::array<int, 3>{p[0], p[1], p[2]};
  };
  const auto centre = pixel(width / 2, height / 2);
  EXPECT_GT(centre[0], 150) << "centre " << centre[0] << "," << centre[1] << "," << centre[2];
  EXPECT_LT(centre[1], 60);
  EXPECT_LT(centre[2], 60);
  // The corners show the clear colour, an even grey, and nothing of the cube.
  for (auto [x, y] : {std::pair{2, 2}, {width - 3, 2}, {2, height - 3}, {width - 3, height - 3}}) {
    const auto corner = pixel(x, y);
    EXPECT_EQ(corner[0], corner[1]) << x << "," << y;
    EXPECT_EQ(corner[1], corner[2]) << x << "," << y;
    EXPECT_EQ(corner, pixel(2, 2)) << x << "," << y;
  }
  stbi_image_free(pixels);
}

// A hand-written level with one red emitter in front of a camera: the first frame shows
// nothing at the emitter, a later one shows its particles there, and the saved level writes the
// emitter's elements back in their order.
TEST_F(HarnessRun, HandWrittenEmitterShowsItsParticlesAndSavesItsElementsInOrder) {
  // This array and the one below are paired by index, 26 entries each, so an element added to one
  // needs its value at the same place in the other. Index 21, for example, gives emissionrate the
  // value 20. The speeds at 8 and 9 are 0, which keeps the particles at the emitter, where the
  // centre pixel is read.
  const char* const elements[] = {
      "duration", "maxduration", "startlifetime", "looping", "running", "startdelay", "delay",
      "speedoverlifetime", "startspeed", "endspeed", "sizeoverlifetime", "startsize", "endsize",
      "coloroverlifetime", "startcolor", "startalpha", "endcolor", "endalpha", "maxparticles", "usedparticles",
      "freeparticle", "emissionrate", "angle", "radius", "shape", "texture"};
  const char* const values[] = {"5", "5", "5", "true", "false", "0", "1", "false", "0", "0", "false", "20", "20",
                                "false", "", "1", "", "1", "500", "0", "0", "20", "10", "0.2", "0", "White"};
  std::string emitter = "<ParticleComponent><Active Value=\"true\"/>";
  for (size_t i = 0; i < std::size(elements); ++i) {
    const std::string name = elements[i];
    // The two colours are written with X, Y and Z attributes and never read the values array; its
    // entries at 14 and 16 only keep the later indexes aligned.
    emitter += name == "startcolor" ? "<startcolor X=\"1\" Y=\"0\" Z=\"0\"/>"
               : name == "endcolor" ? "<endcolor X=\"1\" Y=\"0\" Z=\"0\"/>"
                                    : "<" + name + " Value=\"" + values[i] + "\"/>";
  }
  emitter += "</ParticleComponent>";
  const std::string identity = R"(<Rotation M00="1" M01="0" M02="0" M10="0" M11="1" M12="0" M20="0" M21="0" M22="1"/>)";
  auto object = [&](const char* name, const char* guid, const char* z, const std::string& component) {
    return std::string("<GameObject GameObjectName=\"") + name + "\" ComponentCount=\"2\"><ObjectTag Value=\"0\"/>" +
           "<GUID Value=\"" + guid + "\"/><Active Value=\"true\"/><Parent Value=\"0\"/><Children/><Transform>" +
           "<Active Value=\"true\"/><Translation X=\"0\" Y=\"0\" Z=\"" + z + "\"/><Scale X=\"1\" Y=\"1\" Z=\"1\"/>" +
           identity + "</Transform>" + component + "</GameObject>";
  };
  OrxTest::WriteWholeFile(mScratch / "game/Resources/LevelData/SplashScreen.xml",
                          "<Level><Settings><Gamma Value=\"1.5\"/><SkyBox Value=\"\"/></Settings>"
                          "<GameObjects GameObjectsCount=\"2\">" +
                              object("Camera", "0000-0000-0000-0D01", "-10", "<CameraComponent/>") +
                              object("Emitter", "0000-0000-0000-0D02", "0", emitter) + "</GameObjects></Level>");
  // With no sky boxes to draw, the background is an even grey, which the check on the first
  // screenshot relies on.
  fs::remove_all(mScratch / "game/Resources/Skybox");
  fs::create_directories(mScratch / "game/Resources/Skybox");

  const std::string first = mScratch / "first.png", later = mScratch / "later.png";
  RunResult run = Harness("--frames 30 --shot 1:" + first + " --shot 20:" + later + " --save-level Out");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  // The lambda returns a value, so it cannot use ASSERT, which needs a void function. A file that
  // fails to load is recorded by the EXPECT and yields black.
  auto centre = [](const std::string& path) {
    int width = 0, height = 0, channels = 0;
    unsigned char* pixels = stbi_load(path.c_str(), &width, &height, &channels, 3);
    EXPECT_NE(pixels, nullptr) << path;
    if (!pixels) return std::array<int, 3>{};
    const unsigned char* p = pixels + (size_t(height / 2) * size_t(width) + size_t(width / 2)) * 3;
    const std::array<int, 3> rgb{p[0], p[1], p[2]};
    stbi_image_free(pixels);
    return rgb;
  };
  const auto before = centre(first), after = centre(later);
  EXPECT_EQ(before[0], before[1]) << "the grey background";
  EXPECT_GT(after[0], 200) << after[0] << "," << after[1] << "," << after[2];
  EXPECT_LT(after[1], 40);

  const std::string saved = OrxTest::ReadWholeFile(mScratch / "game/Resources/LevelData/Out.xml");
  // Each search starts where the previous element was found, so finding every name proves the
  // order too: an endspeed written ahead of startspeed would be missed. The leading < keeps
  // duration from matching inside maxduration.
  size_t at = saved.find("<ParticleComponent>");
  ASSERT_NE(at, std::string::npos) << saved;
  for (const char* name : elements) {
    const size_t found = saved.find(std::string("<") + name + " ", at);
    ASSERT_NE(found, std::string::npos) << name;
    at = found;
  }
  EXPECT_NE(saved.find("<texture Value=\"White\"/>"), std::string::npos);
  EXPECT_NE(saved.find("<maxparticles Value=\"500\"/>"), std::string::npos);
}

TEST_F(HarnessRun, SampleSceneSpinsItsCrateThroughTheScriptModule) {
  if (!fs::exists(mScratch / "Scripts/x64/Release/Scripts2.so")) GTEST_SKIP() << "the sample script module is not built";
  RunResult run = Harness("--frames 60 --save-level Out");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::string log = OrxTest::ReadWholeFile(mScratch / "game/LatestLog.txt");
  EXPECT_EQ(log.find("Fail"), std::string::npos) << log;
  EXPECT_NE(log.find("Add Spinner script"), std::string::npos) << log;
  const std::string levels = mScratch / "game/Resources/LevelData";
  // Takes the first Rotation element after the crate's name, up to its closing mark, as text. If
  // the name is missing, both searches give npos and substr throws, which gtest reports as a
  // failure.
  auto crateRotation = [](const std::string& level) {
    const size_t crate = level.find("Spinning Crate");
    const size_t rotation = level.find("<Rotation", crate);
    return level.substr(rotation, level.find("/>", rotation) - rotation);
  };
  EXPECT_NE(crateRotation(OrxTest::ReadWholeFile(levels + "/Out.xml")),
            crateRotation(OrxTest::ReadWholeFile(levels + "/SplashScreen.xml")));
}

// The splash scene and the first level (what F4 opens) each drop a crate onto a pad whose
// behaviour lights it up when touched: the saved level holds the glow as the pad's emissive.
// The frame time ramps up over the first 120 frames, so the crates land within them.
TEST_F(HarnessRun, SampleLevelsLightTheirPadWhenACrateLandsOnIt) {
  if (!fs::exists(mScratch / "Scripts/x64/Release/Scripts2.so")) GTEST_SKIP() << "the sample script module is not built";
  // The glow is compared as text, so these are the floats as the saver prints them, with up to
  // nine significant digits: 0.4 becomes 0.400000006 and 0.6 becomes 0.600000024.
  const struct {
    const char* state;
    const char* glow;
  } cases[] = {{"14", "<emissive X=\"1\" Y=\"0.400000006\" Z=\"0\"/>"},
               {"1", "<emissive X=\"0.200000003\" Y=\"0.600000024\" Z=\"1\"/>"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    RunResult run = Harness(std::string("--state ") + c.state + " --frames 120 --dt 0.016 --save-level Out");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string saved = OrxTest::ReadWholeFile(mScratch / "game/Resources/LevelData/Out.xml");
    const size_t pad = saved.find("GameObjectName=\"Glow Pad\"");
    ASSERT_NE(pad, std::string::npos) << saved;
    const size_t emissive = saved.find("<emissive", pad);
    // The search starts at the pad's name so that another object's emissive is not taken. The + 2
    // keeps the closing mark in the text: with the element at 100 and its end mark at 150, the
    // length is 150 + 2 - 100 = 52.
    EXPECT_EQ(saved.substr(emissive, saved.find("/>", emissive) + 2 - emissive), c.glow) << saved;
    const std::string log = OrxTest::ReadWholeFile(mScratch / "game/LatestLog.txt");
    EXPECT_EQ(log.find("Fail"), std::string::npos) << log;
  }
}

TEST_F(HarnessRun, EditorReloadsTheModuleWhenTheScriptProjectIsRebuilt) {
  const fs::path watched = mScratch / "Scripts/x64/Release/Scripts2.so";
  if (!fs::exists(watched)) GTEST_SKIP() << "the sample script module is not built";
  // The harness has to stay alive while the test swaps the module, so it runs in the background
  // with a frame count it will not reach. Its own output is discarded, which leaves the process id
  // from echo $! as the only text to parse.
  const std::string command = "HOME=" + (mScratch / "home") + " XDG_DOCUMENTS_DIR= " + kHarness + " --workdir " +
                              (mScratch / "game") + " --state 10 --frames 100000000 --dt 0.016 >/dev/null 2>&1 & echo $!";
  RunResult started = RunCommand(command);
  const pid_t harness = pid_t(std::stol(started.output));
  // The process has only just been started, so the log folder may not exist yet. That case gives
  // empty text, and the caller polls again.
  auto sessionLogText = [&]() -> std::string {
    const fs::path folder = mScratch / "home/Documents/ORXEngine";
    if (!fs::exists(folder)) return {};
    for (const auto& entry : fs::directory_iterator(folder)) return OrxTest::ReadWholeFile(entry.path().string());
    return {};
  };
  // Looks up to 200 times, 50 ms apart, so it gives up after about 10 seconds.
  auto waitFor = [&](const std::string& text) {
    for (int i = 0; i < 200; ++i) {
      if (sessionLogText().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  };
  // The first load must be in the log before the file is replaced; if the swap came earlier, the
  // engine could load the new file at once and have nothing to reload.
  ASSERT_TRUE(waitFor("Script module loaded")) << sessionLogText();
  // A rebuild: the build writes a new module (a new file, a later time) over the watched one.
  fs::copy_file(watched, watched.string() + ".new");
  // A rename swaps the directory entry in one step, so the engine never sees a half-written
  // module. A process that has the old file mapped keeps its contents, which copying over it in
  // place would change.
  fs::rename(watched.string() + ".new", watched);
  // The time is pushed five seconds ahead so that it is later than the old one even if both files
  // were written within the same clock tick.
  fs::last_write_time(watched, fs::file_time_type::clock::now() + std::chrono::seconds(5));
  // The result is kept rather than checked here, so that the background process is stopped before
  // the outcome is reported.
  const bool reloaded = waitFor("DLL ReLoaded at ");
  kill(harness, SIGTERM);
  // Signal 0 delivers nothing and only tells whether the process still exists. The wait, at most
  // about 10 seconds, lets the harness finish before its log is read for the last time.
  for (int i = 0; i < 200 && kill(harness, 0) == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_TRUE(reloaded) << sessionLogText();
  EXPECT_EQ(sessionLogText().find("Fail Loaded DLL"), std::string::npos) << sessionLogText();
}

TEST(Harness, UnknownOptionIsAUsageError) {
  RunResult run = RunCommand(kHarness + " --workdir /tmp --bogus 2>&1");
  // Exit code 2 marks a bad command line, distinct from the 3 that a failed save gives.
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.output.find("usage:"), std::string::npos);
}

}  // namespace

namespace {

// The search resumes one character after each match, so overlapping matches count: "aa" occurs
// twice in "aaa".
int CountOf(const std::string& text, const std::string& what) {
  int count = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

}  // namespace

// The sample behaviours reach the engine through the helpers: the spawner's crates come and go,
// the ray probe prints, and a pause (by P, or by losing focus) holds until P unpauses it.
TEST_F(HarnessRun, SampleBehavioursSpawnCastAndPauseThroughTheHelpers) {
  if (!fs::exists(mScratch / "Scripts/x64/Release/Scripts2.so")) GTEST_SKIP() << "the sample script module is not built";
  const std::string levels = mScratch / "game/Resources/LevelData";
  // Runs the splash level from its start and counts the crates in the level it saves. The save
  // goes to Out, so SplashScreen.xml is unchanged and the counts of different calls can be
  // compared.
  auto cratesAfter = [&](int frames, const std::string& events) {
    const std::string arguments = "--frames " + std::to_string(frames) + " --save-level Out" +
                                  (events.empty() ? "" : " --events " + Events(events));
    RunResult run = Harness(arguments);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    return CountOf(OrxTest::ReadWholeFile(levels + "/Out.xml"), "GameObjectName=\"FallingCrate\"");
  };
  // The ten-frame count serves as the reference for the paused runs below, which stop at about
  // frame 5. Their equality therefore also relies on no crate coming or going between frames 5 and
  // 10.
  const int early = cratesAfter(10, "");
  const int late = cratesAfter(120, "");
  EXPECT_GE(early, 1);
  EXPECT_GT(late, early);
  const std::string log = OrxTest::ReadWholeFile(mScratch / "game/LatestLog.txt");
  EXPECT_NE(log.find("RayProbe: the ray hits"), std::string::npos) << log;

  EXPECT_EQ(cratesAfter(120, "5 key 80 down\n6 key 80 up\n"), early) << "paused by P from frame 5";
  EXPECT_EQ(cratesAfter(120, "5 focus lost\n8 focus gained\n"), early) << "regaining focus does not unpause";
  // The pause lasts from frame 5 to frame 20, which leaves about 100 of the 120 frames for the
  // spawner to pass the early count.
  EXPECT_GT(cratesAfter(120, "5 focus lost\n8 focus gained\n20 key 80 down\n21 key 80 up\n"), early)
      << "P unpauses";
}
