// Without an X display there is no GL context: the engine says so once and stops cleanly.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>

#include "support/TestFolders.h"

namespace fs = std::filesystem;

// Runs the harness as a child process on a scratch copy of the game folder with both display
// variables unset, then looks for the same message in the captured output and in the log left in
// that folder.
TEST(NoDisplay, HarnessReportsTheMissingContextAndExitsNonZero) {
  OrxTest::ScratchFolder scratch;
  fs::copy(std::string(ORX_SOURCE_DIR) + "/game", scratch / "game", fs::copy_options::recursive);
  fs::create_directories(scratch / "home");
  const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY HOME=" + (scratch / "home") +
                              " XDG_DOCUMENTS_DIR= " + ORX_BINARY_DIR + "/bin/orx-harness --workdir " +
                              (scratch / "game") + " --frames 5 2>&1";
  // popen hands over only standard output, so the 2>&1 above is what brings error text in.
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buffer[1024];
  while (size_t read = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, read);
  const int status = pclose(pipe);
  // The exit code has meaning only after a normal exit, so this comes first.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_NE(WEXITSTATUS(status), 0);
  EXPECT_NE(output.find("Could not start the video system"), std::string::npos) << output;
  const std::string log = OrxTest::ReadWholeFile(scratch / "game/LatestLog.txt");
  EXPECT_NE(log.find("Could not start the video system"), std::string::npos) << log;
}
