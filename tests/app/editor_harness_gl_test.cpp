// The level editor in the real engine under Xvfb, driven through the harness with scripted
// keys, typing and clicks, and checked through the session log, the files it leaves and the
// screen.
#include <gtest/gtest.h>

#include <stb/stb_image.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "editor/EditorLayout.h"
#include "editor/LevelText.h"
#include "support/TestFolders.h"

namespace fs = std::filesystem;

namespace {

using OrxTest::EditorLayout;
using OrxTest::LevelText;
using OrxTest::Point;

const std::string kHarness = std::string(ORX_BINARY_DIR) + "/bin/orx-harness";
const std::string kGameFolder = std::string(ORX_SOURCE_DIR) + "/game";
constexpr const char* kObjectA = "1111-2222-3333-4444";
constexpr const char* kObjectB = "5555-6666-7777-8888";
// The key numbers are Windows virtual-key codes. Letters use the code of their capital, so CtrlKey
// can take a char: 'S' is sent as 83.
constexpr int kCtrl = 17;
constexpr int kEnter = 13;
constexpr int kF3 = 114;
constexpr int kF5 = 116;

// Scripted input, one event a line, built frame by frame.
class Script {
 public:
  // Down in one frame and up in the next. Like the other builders it returns the script, so calls
  // can be chained.
  Script& Key(int frame, int key) {
    return Line(frame, "key " + std::to_string(key) + " down").Line(frame + 1, "key " + std::to_string(key) + " up");
  }
  // Ctrl is written first and released last, so it encloses the letter although both share two
  // frames: CtrlKey(5, 'S') gives 17 down and 83 down in frame 5, then 83 up and 17 up in frame 6.
  Script& CtrlKey(int frame, char key) {
    Line(frame, "key " + std::to_string(kCtrl) + " down");
    Key(frame, key);
    return Line(frame + 1, "key " + std::to_string(kCtrl) + " up");
  }
  // The text runs to the end of its line, so it must not contain a line break.
  Script& Text(int frame, const std::string& text) { return Line(frame, "text " + text); }
  // Moves there, then presses and releases the left button: four frames.
  Script& Click(int frame, Point point) {
    Line(frame, "mouse " + std::to_string(int(point.x)) + " " + std::to_string(int(point.y)));
    // The press waits two frames after the move, so the interface has seen the pointer over its
    // target before the button goes down.
    return Line(frame + 2, "button left down").Line(frame + 3, "button left up");
  }
  const std::string& Lines() const { return mText; }

 private:
  // Lines stay in the order of the calls and are not sorted by frame, so callers add events in
  // ascending frames.
  Script& Line(int frame, const std::string& event) {
    mText += std::to_string(frame) + " " + event + "\n";
    return *this;
  }
  std::string mText;
};

// Moves on by one character after a hit, so overlapping hits count too: "aa" occurs twice in
// "aaa".
size_t CountOf(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// A copy of the sample game with a private HOME; runs the harness in the editor state.
class EditorRun : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::copy(kGameFolder, mScratch / "game", fs::copy_options::recursive);
    fs::create_directories(mScratch / "home");
    // Removed so that a temp level found after a run must have been written by that run. It would
    // also shift the rows of the load list.
    fs::remove(Level("temp"));
    fs::remove(mScratch / "game/imgui.ini");  // windows at their first-use places
  }
  std::string Level(const std::string& name) const { return mScratch / ("game/Resources/LevelData/" + name + ".xml"); }
  void WriteLevel(const std::string& name, const std::string& text) { OrxTest::WriteWholeFile(Level(name), text); }
  // Runs the harness; returns its standard output.
  std::string Run(const std::string& arguments, const Script& script) {
    const std::string events = mScratch / "events.txt";
    OrxTest::WriteWholeFile(events, script.Lines());
    // The fixed time step makes a frame number mean the same moment in every run. Error output is
    // merged in, so a failing assertion can print it.
    const std::string command = "HOME=" + (mScratch / "home") + " XDG_DOCUMENTS_DIR= " + kHarness + " --workdir " +
                                (mScratch / "game") + " --dt 0.016 --events " + events + " " + arguments + " 2>&1";
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    // The exit code keeps its initial -1 here, so the caller's check for 0 fails.
    if (!pipe) return output;
    char buffer[4096];
    while (size_t read = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, read);
    // pclose waits for the harness and returns a wait status, so only 0 has a plain meaning here:
    // a normal exit with code 0. An exit with 1 would read as 256.
    mExitCode = pclose(pipe);
    return output;
  }
  std::string Log() const { return OrxTest::ReadWholeFile(mScratch / "game/LatestLog.txt"); }
  // Ctrl+L, a click on the row, a click on "Load", then Enter: 22 frames from `frame`.
  static void LoadRow(Script& script, int frame, int row) {
    const EditorLayout layout;
    // Rows count from 0 in the sorted list, so a level file a test adds can move the others down.
    // From frame 5, the shortcut takes frames 5 and 6, the row click 8 to 11, the button click 14
    // to 17 and Enter 21 and 22.
    script.CtrlKey(frame, 'L').Click(frame + 3, layout.ListRow(false, row)).Click(frame + 9, layout.ActionButton(false));
    script.Key(frame + 16, kEnter);
  }

  OrxTest::ScratchFolder mScratch;
  int mExitCode = -1;
};

TEST_F(EditorRun, F3IntoTheEditorThenPlayAndStopEndsInTheEditorWithTheSnapshot) {
  Script script;
  // F3 enters the editor, the first F5 starts play and the second stops it, with 30 frames of play
  // between them.
  script.Key(10, kF3).Key(30, kF5).Key(60, kF5);
  const std::string output = Run("--frames 90 --print-state", script);
  ASSERT_EQ(mExitCode, 0) << output;
  // State 10 is the editor, the state the other tests start in with --state 10.
  EXPECT_NE(output.find("state 10"), std::string::npos) << output;
  EXPECT_TRUE(fs::exists(Level("temp")));
  EXPECT_NE(Log().find("<From Editor Console> ORXConsole Online."), std::string::npos);
}

TEST_F(EditorRun, PlayAndStopBringTheLoadedLevelBack) {
  WriteLevel("Base", LevelText({{kObjectA, "Crate"}, {kObjectB, "Lamp"}}));
  Script script;
  LoadRow(script, 5, 0);  // rows: Base.xml, Level1.xml, SplashScreen.xml
  script.Key(35, kF5).Key(55, kF5);
  const std::string output = Run("--state 10 --frames 75 --print-state --save-level Out", script);
  ASSERT_EQ(mExitCode, 0) << output;
  EXPECT_NE(output.find("state 10"), std::string::npos) << output;
  EXPECT_NE(Log().find("[LOADED] Base.xml has been loaded."), std::string::npos) << Log();
  const std::string snapshot = OrxTest::ReadWholeFile(Level("temp"));
  const std::string after = OrxTest::ReadWholeFile(Level("Out"));
  // Exactly one of each is expected: none would mean the object was lost, two that stopping added
  // the snapshot to the objects already there. The quotes keep longer names from matching.
  for (const char* name : {"\"Crate\"", "\"Lamp\""}) {
    EXPECT_EQ(CountOf(snapshot, name), 1u) << name << "\n" << snapshot;
    EXPECT_EQ(CountOf(after, name), 1u) << name << "\n" << after;
  }
}

TEST_F(EditorRun, SaveDialogWritesANewLevelThatCtrlSAndTheLoadListThenFind) {
  const EditorLayout layout;
  Script script;
  // No level is open yet, so Ctrl+S brings up the dialog. The name is typed before the button is
  // clicked, and Enter confirms.
  script.CtrlKey(5, 'S').Text(10, "Quarry").Click(12, layout.ActionButton(true)).Key(20, kEnter);
  // The level has a name by now, so this one saves directly without the dialog. That accounts for
  // the second [SAVED] line expected below.
  script.CtrlKey(25, 'S');
  LoadRow(script, 30, 1);  // rows: Level1.xml, Quarry.xml, SplashScreen.xml
  const std::string output = Run("--state 10 --frames 60", script);
  ASSERT_EQ(mExitCode, 0) << output;
  EXPECT_TRUE(fs::exists(Level("Quarry")));
  const std::string log = Log();
  EXPECT_EQ(CountOf(log, "<From Editor Console> [SAVED] Quarry.xml has been saved."), 2u) << log;
  EXPECT_NE(log.find("<From Editor Console> [LOADED] Quarry.xml has been loaded."), std::string::npos) << log;
}

TEST_F(EditorRun, LoadingAFileThatDoesNotParseKeepsTheOpenLevel) {
  WriteLevel("Base", LevelText({{kObjectA, "Crate"}}));
  // The text breaks off inside a tag, so it cannot be parsed as XML.
  WriteLevel("Broken", "<Level><Settings><World_Ambient");
  Script script;
  LoadRow(script, 5, 0);   // rows: Base.xml, Broken.xml, Level1.xml, SplashScreen.xml
  // Starts at frame 30, after the first load has ended at 22, so Base is the open level when the
  // broken file is tried.
  LoadRow(script, 30, 1);
  const std::string output = Run("--state 10 --frames 60 --save-level Out", script);
  ASSERT_EQ(mExitCode, 0) << output;
  const std::string log = Log();
  EXPECT_NE(log.find("[ERROR] Broken.xml could not be loaded"), std::string::npos) << log;
  EXPECT_EQ(log.find("[LOADED] Broken.xml"), std::string::npos) << log;
  EXPECT_NE(OrxTest::ReadWholeFile(Level("Out")).find("\"Crate\""), std::string::npos);
}

TEST_F(EditorRun, MergeReplacesTheObjectThatSharesAnId) {
  WriteLevel("Base", LevelText({{kObjectA, "Old A"}}));
  WriteLevel("Extra", LevelText({{kObjectA, "New A"}, {kObjectB, "B"}}));
  const EditorLayout layout;
  Script script;
  LoadRow(script, 5, 0);  // rows: Base.xml, Extra.xml, Level1.xml, SplashScreen.xml
  // This File menu entry opens the merge dialog. Its list and button lie where the Load dialog has
  // them, so the same layout calls serve for both.
  script.Click(30, layout.FileMenu()).Click(36, layout.FileMenuItem(3));
  script.Click(42, layout.ListRow(false, 1)).Click(48, layout.ActionButton(false)).Key(55, kEnter);
  const std::string output = Run("--state 10 --frames 65 --save-level Out", script);
  ASSERT_EQ(mExitCode, 0) << output;
  EXPECT_NE(Log().find("[MERGED] Extra.xml has been Merged."), std::string::npos) << Log();
  const std::string level = OrxTest::ReadWholeFile(Level("Out"));
  // The shared id occurs once and with the new name, so the merged object took the old one's place
  // instead of joining it, while the object with the other id was simply added.
  EXPECT_EQ(CountOf(level, kObjectA), 1u) << level;
  EXPECT_EQ(CountOf(level, "\"New A\""), 1u) << level;
  EXPECT_EQ(CountOf(level, "\"Old A\""), 0u) << level;
  EXPECT_EQ(CountOf(level, kObjectB), 1u) << level;
}

// A level loaded through the Load dialog brings its own gamma to the renderer, and the scripts
// it names are all saved back, the one the module lacks too.
TEST_F(EditorRun, LoadingALevelAppliesItsGammaAndKeepsEveryScriptName) {
  std::string text = LevelText({{kObjectA, "Scripted"}});
  // 20 is the exact length of the gamma element being replaced. If LevelText wrote it differently,
  // find would give npos and replace would throw.
  text.replace(text.find("<Gamma Value=\"1.5\"/>"), 20, "<Gamma Value=\"3\"/>");
  // Goes inside the level's only object. "Missing" is the script the module lacks, and its Power
  // value shows whether the settings of such a script survive too.
  text.insert(text.find("</GameObject>"),
              "<ObjectScriptManager><Active Value=\"true\"/>"
              "<ScriptNames><Item Value=\"Missing\"/><Item Value=\"Spinner\"/></ScriptNames>"
              "<Actives><Item Value=\"0\"/><Item Value=\"1\"/></Actives>"
              "<Missing><Power Value=\"9\"/></Missing></ObjectScriptManager>");
  WriteLevel("Bright", text);
  const std::string before = mScratch / "before.png", after = mScratch / "after.png";
  Script script;
  LoadRow(script, 5, 0);  // rows: Bright.xml, Level1.xml, SplashScreen.xml
  // The first shot is taken at frame 4, just before the load starts at 5, and the second at 38,
  // well after it has ended at 22.
  const std::string output =
      Run("--state 10 --frames 40 --shot 4:" + before + " --shot 38:" + after + " --save-level Out", script);
  ASSERT_EQ(mExitCode, 0) << output;
  ASSERT_NE(Log().find("[LOADED] Bright.xml has been loaded."), std::string::npos) << Log();

  // Between the object list and the inspector, above the console, where the view shows through.
  auto viewBrightness = [](const std::string& shot) {
    int width = 0, height = 0, channels = 0;
    unsigned char* pixels = stbi_load(shot.c_str(), &width, &height, &channels, 3);
    // -1 stands for a shot that could not be read. The check on dim catches it for the first shot,
    // and the comparison fails by itself for the second.
    if (!pixels) return -1;
    // Three bytes a pixel, rows from the top. In a 1366 x 768 shot this is column 819 of row 192.
    const unsigned char* p = pixels + (size_t(height / 4) * size_t(width) + size_t(width * 3 / 5)) * 3;
    const int sum = p[0] + p[1] + p[2];
    stbi_image_free(pixels);
    return sum;
  };
  const int dim = viewBrightness(before), bright = viewBrightness(after);
  ASSERT_GE(dim, 0);
  // The sums run from 0 to 765, so the margin of 30 is about 10 a channel, and small changes
  // between the two frames do not pass for a new gamma.
  EXPECT_GT(bright, dim + 30) << dim << " then " << bright;

  const std::string saved = OrxTest::ReadWholeFile(Level("Out"));
  for (const char* part : {"<Item Value=\"Missing\"/>", "<Item Value=\"Spinner\"/>", "<Power Value=\"9\"/>"})
    EXPECT_NE(saved.find(part), std::string::npos) << part << "\n" << saved;
}

TEST_F(EditorRun, ScreenshotShowsTheMenuBarAndTheConsoleOverTheView) {
  const std::string shot = mScratch / "editor.png";
  const std::string output = Run("--state 10 --frames 12 --shot 10:" + shot, Script());
  ASSERT_EQ(mExitCode, 0) << output;
  int width = 0, height = 0, channels = 0;
  unsigned char* pixels = stbi_load(shot.c_str(), &width, &height, &channels, 3);
  ASSERT_NE(pixels, nullptr) << output;
  auto pixel = [&](int x, int y) {
    const unsigned char* p = pixels + (size_t(y) * size_t(width) + size_t(x)) * 3;
    // Packs the colour as 0xRRGGBB, so two pixels compare as one number and print readably in hex.
    return (int(p[0]) << 16) | (int(p[1]) << 8) | int(p[2]);
  };
  // Compares channel by channel and takes the largest gap, which must be above 8: 0x202020 and
  // 0x282828 count as the same, 0x202020 and 0x292929 do not.
  auto differs = [&](int a, int b) {
    int largest = 0;
    for (int shift : {0, 8, 16}) largest = std::max(largest, std::abs(((a >> shift) & 0xFF) - ((b >> shift) & 0xFF)));
    return largest > 8;
  };
  // Right of the profiler window and above the console: nothing of the editor is drawn there.
  const int view = pixel(width - 150, height / 3);
  const int menuBar = pixel(width / 3, 10);
  EXPECT_TRUE(differs(menuBar, view)) << std::hex << menuBar << " " << view;
  // Compared exactly, without the tolerance used above, since both points lie on the same flat
  // fill in row 10.
  EXPECT_EQ(pixel(width / 4, 10), menuBar) << "the bar is one colour where it holds no text";
  const int console = pixel(int(width * 0.5f), int(height * 0.85f));
  EXPECT_TRUE(differs(console, view)) << std::hex << console << " " << view;
  stbi_image_free(pixels);
}

}  // namespace
