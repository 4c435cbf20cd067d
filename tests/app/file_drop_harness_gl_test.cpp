// Files dropped onto the running editor through the harness's drop events: one drop of three
// files, a model saved with Enter, a sound saved under a typed name, files that are not
// supported, and a typed name that would leave the folder.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/HarnessScript.h"
#include "support/TestFolders.h"

namespace fs = std::filesystem;

namespace {

// Builds a small game folder and a folder of files to drop, writes a timed event script, runs the
// harness once over it, and then judges the imports from the log and the files on disk. All the
// drops share that single run, so each one has its own span of frames and its key presses come
// before the next drop. The two helpers run shell commands and count phrases in the log.
const std::string kBin = std::string(ORX_BINARY_DIR) + "/bin/";
const std::string kShaderFolder = std::string(ORX_SOURCE_DIR) + "/game/Resources/Shaders";
constexpr int kEnter = 13;
constexpr int kEscape = 27;

int RunCommand(const std::string& command) {
  const int status = std::system(command.c_str());
  // A command that a signal ended has no exit code and gives -1, which cannot pass for success.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

size_t CountOf(const std::string& text, const std::string& part) {
  size_t count = 0;
  // The search moves on by one character, so overlapping matches count: "aa" is found twice in
  // "aaa".
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

TEST(FileDropRun, DropsAreImportedByTheirExtensionAndNamesStayInTheirFolder) {
  OrxTest::ScratchFolder scratch;
  const std::string game = scratch / "game";
  const std::string resources = game + "/Resources";
  const std::string desk = scratch / "desk";
  for (const std::string& folder : {resources + "/Models", resources + "/Sounds", resources + "/Video",
                                    resources + "/LevelData", desk, scratch / "home"})
    fs::create_directories(folder);
  fs::copy(kShaderFolder, resources + "/Shaders", fs::copy_options::recursive);
  const std::string assets = kBin + "orx-assets ";
  ASSERT_EQ(RunCommand(assets + "mesh cube " + desk + "/crate.modl >/dev/null"), 0);
  ASSERT_EQ(RunCommand(assets + "sound tone 0.2 440 " + desk + "/tone.ogg >/dev/null"), 0);
  // Both copies hold the bytes of a valid model, so if they are refused the reason is the name and
  // not the content.
  fs::copy_file(desk + "/crate.modl", desk + "/evil.modl");
  fs::copy_file(desk + "/crate.modl", desk + "/LOUD.MODL");
  OrxTest::WriteWholeFile(desk + "/noext", "x");
  OrxTest::WriteWholeFile(desk + "/notes.txt", "x");

  std::string events;
  auto at = [&](int frame, const std::string& event) { events += std::to_string(frame) + " " + event + "\n"; };
  at(5, "drop " + desk + "/crate.modl");  // three files in one drop: only the first arrives
  at(5, "drop " + desk + "/notes.txt");
  at(5, "drop " + desk + "/tone.ogg");
  OrxTest::HarnessScript keys;
  keys.Key(10, kEnter);
  at(15, "drop " + desk + "/tone.ogg");
  // The text comes between the drop at frame 15 and Enter at frame 22. The later checks want
  // renamed.ogg and no tone.ogg, so the typed name has to replace the dropped one.
  at(19, "text renamed.ogg");
  keys.Key(22, kEnter);
  at(27, "drop " + desk + "/noext");
  keys.Key(30, kEnter).Key(33, kEscape);
  at(37, "drop " + desk + "/LOUD.MODL");
  keys.Key(40, kEnter).Key(43, kEscape);
  at(47, "drop " + desk + "/evil.modl");
  // Seen from Resources/Models this name leads to the game folder, and seen from Resources to the
  // scratch folder. The checks at the end look in both places.
  at(51, "text ../../evil.modl");
  keys.Key(54, kEnter).Key(57, kEscape);
  const std::string script = scratch / "events.txt";
  // The key lines follow all the drop and text lines, so the script is not sorted by frame: the
  // key of frame 10 stands after the text of frame 51.
  OrxTest::WriteWholeFile(script, events + keys.Lines());

  ASSERT_EQ(RunCommand("HOME=" + (scratch / "home") + " XDG_DOCUMENTS_DIR= " + kBin + "orx-harness --workdir " + game +
                       " --state 10 --frames 65 --dt 0.016 --events " + script + " >/dev/null 2>&1"),
            0);
  const std::string log = OrxTest::ReadWholeFile(game + "/LatestLog.txt");
  // Drops happen in frames 5, 15, 27, 37 and 47. The three files of frame 5 count as one drop,
  // which gives five and not seven.
  EXPECT_EQ(CountOf(log, "File dropped detected."), 5u) << log;
  EXPECT_EQ(CountOf(log, "Dropped file : " + desk + "/crate.modl"), 1u) << log;
  EXPECT_EQ(CountOf(log, "Dropped file : " + desk + "/notes.txt"), 0u) << log;

  EXPECT_TRUE(fs::exists(resources + "/Models/crate.modl"));
  EXPECT_NE(log.find("Finished loading: Resources/Models/crate.modl"), std::string::npos) << log;
  EXPECT_TRUE(fs::exists(resources + "/Sounds/renamed.ogg"));
  EXPECT_FALSE(fs::exists(resources + "/Sounds/tone.ogg"));
  EXPECT_NE(log.find("Loaded Resources/Sounds/renamed.ogg"), std::string::npos) << log;

  // Not supported: never copied anywhere. The refused name: nothing outside the folder.
  std::vector<std::string> written;
  // Names are gathered from the whole game tree, so a refused file is noticed in whichever
  // subfolder it landed.
  for (const auto& entry : fs::recursive_directory_iterator(game))
    if (entry.is_regular_file()) written.push_back(entry.path().filename().string());
  for (const char* name : {"noext", "LOUD.MODL", "evil.modl"})
    EXPECT_EQ(std::count(written.begin(), written.end(), name), 0) << name;
  EXPECT_FALSE(fs::exists(scratch / "evil.modl"));
  EXPECT_NE(log.find("[ERROR] \"../../evil.modl\" cannot be an imported file's name"), std::string::npos) << log;
}

}  // namespace
