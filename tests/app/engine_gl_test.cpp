// The engine in this process under Xvfb, and the game program as a separate process.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "GameSession.h"
#include "core/InputSystem.h"
#include "platform/Clock.h"
#include "platform/InjectedEvents.h"
#include "platform/MainWindow.h"
#include "support/TestFolders.h"

// Runs the engine twice inside the test process and once as a spawned program, checking the GL
// context, the frame in which an injected key is seen, and how the game ends on SIGTERM. The
// in-process tests enter the scratch game folder, start a GameSession, use its window or engine
// and then call Finish. The spawned test sees only the log files, the signal and the exit status.
// It passes environ on so that the child inherits the fixture's private HOME.
extern char** environ;

namespace fs = std::filesystem;

namespace {

const std::string kGameFolder = std::string(ORX_SOURCE_DIR) + "/game";

// A copy of the sample game as the working folder and a private HOME for the session log.
class LiveEngine : public ::testing::Test {
 protected:
  // The members are built before this body runs, in declaration order, so mScratch must stay above
  // mHome, whose initialiser reads it.
  LiveEngine() {
    fs::copy(kGameFolder, mScratch / "game", fs::copy_options::recursive);
    fs::create_directories(mScratch / "home");
  }
  OrxTest::ScratchFolder mScratch;
  OrxTest::ScopedEnvironment mHome{"HOME", mScratch / "home"};
  OrxTest::ScopedEnvironment mDocuments{"XDG_DOCUMENTS_DIR", ""};
};

TEST_F(LiveEngine, OpensA33CoreContext) {
  // Declared before the session so that it is destroyed after it, and the session spends its whole
  // life in the game folder.
  OrxTest::ScopedWorkingFolder workingFolder(mScratch / "game");
  Framework::GameSession session;
  ASSERT_TRUE(session.Start(Platform::SystemSteadyClock()));
  Platform::MainWindow* window = session.Window();
  EXPECT_TRUE(window->IsCoreProfile());
  // Major and minor fold into one number, so 3.3 gives 33 and 4.5 gives 45, and one comparison
  // covers both parts.
  EXPECT_GE(window->ContextMajorVersion() * 10 + window->ContextMinorVersion(), 33);
  int width = 0, height = 0;
  window->ClientSize(width, height);
  EXPECT_GT(width, 0);
  EXPECT_GT(height, 0);
  session.Finish();
}

TEST_F(LiveEngine, KeyPushedBeforeFrameKIsTriggeredInFrameKOnly) {
  OrxTest::ScopedWorkingFolder workingFolder(mScratch / "game");
  Framework::GameSession session;
  ASSERT_TRUE(session.Start(Platform::SystemSteadyClock()));
  Framework::CoreEngine& engine = *session.Engine();
  auto* input = engine.GetSystem<Framework::InputSystem>(Framework::kInputSystem);
  ASSERT_NE(input, nullptr);
  constexpr uint64_t kPressFrame = 5, kReleaseFrame = 8;
  std::vector<std::string> seen;
  // Keys go in before the frame and are sampled before the swap of the same frame, so an event
  // that arrived a frame late would shift the recorded list.
  engine.mHooks.beforeFrame = [&](uint64_t frame) {
    if (frame == kPressFrame) Platform::PushKeyEvent('A', true);
    if (frame == kReleaseFrame) Platform::PushKeyEvent('A', false);
  };
  engine.mHooks.beforeSwap = [&](uint64_t frame) {
    const Framework::Input& keys = input->mInput;
    seen.push_back(std::string(keys.IsTriggered('A') ? "T" : "") + (keys.IsHeld('A') ? "H" : "") +
                   (keys.IsReleased('A') ? "R" : ""));
    // Quitting during frame 10 leaves ten samples. Frames count from 1, so frame 5's "T" is at
    // index 4 and frame 8's "R" at index 7.
    if (frame == 10) engine.mGameStateManager.mNext = Framework::kStateQuit;
  };
  engine.GameLoop();
  session.Finish();
  const std::vector<std::string> expected = {"", "", "", "", "T", "H", "H", "R", "", ""};
  EXPECT_EQ(seen, expected);
}

TEST_F(LiveEngine, GameExitsCleanlyOnSigtermWithItsLogCopied) {
  const std::string program = std::string(ORX_BINARY_DIR) + "/bin/ORXEngine";
  const std::string gameFolder = mScratch / "game";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Only the child changes folder; the test process keeps its own.
  posix_spawn_file_actions_addchdir_np(&actions, gameFolder.c_str());
  char* arguments[] = {const_cast<char*>(program.c_str()), nullptr};
  pid_t child = 0;
  ASSERT_EQ(posix_spawn(&child, program.c_str(), &actions, nullptr, arguments, environ), 0);
  posix_spawn_file_actions_destroy(&actions);

  // Wait until its systems exist (the console's first line is in the log), then stop it as a
  // terminal user would.
  const fs::path logFolder = mScratch / "home/Documents/ORXEngine";
  auto started = [&] {
    if (!fs::exists(logFolder)) return false;
    for (const auto& entry : fs::directory_iterator(logFolder))
      if (OrxTest::ReadWholeFile(entry.path().string()).find("ORXConsole Online.") != std::string::npos) return true;
    return false;
  };
  for (int i = 0; i < 200 && !started(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_EQ(kill(child, SIGTERM), 0);
  int status = 0;
  pid_t ended = 0;
  for (int i = 0; i < 200 && ended == 0; ++i) {
    // WNOHANG makes waitpid return 0 while the child still runs and its pid once it has ended,
    // which stops the loop.
    ended = waitpid(child, &status, WNOHANG);
    if (ended == 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (ended == 0) {
    // SIGKILL cannot be ignored, so the blocking wait after it returns and reaps the child before
    // the test fails.
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    FAIL() << "the game did not stop within 10 s of SIGTERM";
  }
  // A process ended by the signal's default action would not count as exited, so this requires the
  // game to handle SIGTERM and return by itself.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  ASSERT_TRUE(fs::exists(gameFolder + "/LatestLog.txt"));
  const fs::path sessionLog = fs::directory_iterator(logFolder)->path();
  EXPECT_EQ(OrxTest::ReadWholeFile(sessionLog.string()), OrxTest::ReadWholeFile(gameFolder + "/LatestLog.txt"));
}

}  // namespace
