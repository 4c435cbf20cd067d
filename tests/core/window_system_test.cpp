/*
 * These tests send raw messages to the window system's procedure and check where they end up. The
 * fixture builds a full engine without a real window, in which recording systems write each call
 * to a shared journal and a real LevelEditor sits at its own index. The tests then read the
 * journal, the message ids each recorder received, or the engine's own state.
 */
#include <gtest/gtest.h>

#include "core/CoreEngine.h"
#include "core/Profiler.h"
#include "core/WindowSystem.h"
#include "editor/LevelEditor.h"
#include "platform/Clock.h"
#include "platform/MessageCodes.h"
#include "support/RecordingSystem.h"

using namespace Framework;
using OrxTest::RecordingSystem;

namespace {

// The window system without a window, recording systems at every other index and the level
// editor at its own, so that every message's path can be read back.
class WindowProcedure : public ::testing::Test {
 protected:
  WindowProcedure() : engine(clock) {
    // Set before any system is created, so that code reaching the engine through the global finds
    // it.
    gCoreEngine = &engine;
    auto window = std::make_unique<WindowSystem>(kDefaultWindowWidth, kDefaultWindowHeight, nullptr);
    windowSystem = window.get();
    engine.AddSystem(std::move(window));
    // Systems are added in index order, starting from the window at 0, so that constants such as
    // kGraphicsSystem match their positions. The engine owns them; the fixture keeps plain
    // pointers for the checks.
    for (int index = 1; index < kSystemCount; ++index) {
      if (index == kLevelEditor) {
        auto editor = std::make_unique<LevelEditor>();
        levelEditor = editor.get();
        engine.AddSystem(std::move(editor));
      } else {
        auto recorder = std::make_unique<RecordingSystem>(std::to_string(index), journal);
        recorders[index] = recorder.get();
        engine.AddSystem(std::move(recorder));
      }
    }
  }
  ~WindowProcedure() override {
    // The journal is declared after the engine and so is destroyed before it. Destroying the
    // systems here removes the recorders while the journal still exists.
    engine.DestroySystems();
    gCoreEngine = nullptr;
    ResetProfiler();
  }
  void Send(uint32_t message, uint64_t wParam = 0, int64_t lParam = 0, const char* path = nullptr) {
    // Leaves only the calls caused by this message in the journal.
    journal.clear();
    windowSystem->WindowProcedure(message, wParam, lParam, path);
  }

  Platform::ManualClock clock;
  CoreEngine engine;
  std::vector<std::string> journal;
  WindowSystem* windowSystem = nullptr;
  LevelEditor* levelEditor = nullptr;
  RecordingSystem* recorders[kSystemCount] = {};
};

TEST_F(WindowProcedure, EveryMessageGoesToInputFirstThenToEverySystemInOrder) {
  Send(Platform::WM_KEYDOWN, 'A');
  // Input, at index 1, appears twice: once ahead of the others and once in its turn. Index 9 is
  // absent because the level editor sits there and does not write to the journal.
  const std::vector<std::string> expected = {"1.SendMessage", "1.SendMessage", "2.SendMessage", "3.SendMessage",
                                             "4.SendMessage", "5.SendMessage", "6.SendMessage", "7.SendMessage",
                                             "8.SendMessage", "10.SendMessage", "11.SendMessage"};
  EXPECT_EQ(journal, expected);
  EXPECT_EQ(recorders[kInputSystem]->mMessages, (std::vector<int>{kWindowMessageId, kWindowMessageId}));
}

TEST_F(WindowProcedure, DestroyQuitsAfterTheFrame) {
  Send(Platform::WM_DESTROY);
  EXPECT_EQ(engine.mGameStateManager.mNext, kStateQuit);
}

TEST_F(WindowProcedure, OnlyMaximiseSendsAResizeToGraphics) {
  Send(Platform::WM_SIZE, Platform::SIZE_MAXIMIZED, Platform::PackLowHigh(1920, 1080));
  // The resize comes after the plain window message, so it is the last id recorded.
  EXPECT_EQ(recorders[kGraphicsSystem]->mMessages.back(), kWindowResizeMessageId);
  const size_t received = recorders[kGraphicsSystem]->mMessages.size();
  Send(Platform::WM_SIZE, Platform::SIZE_RESTORED, Platform::PackLowHigh(1366, 768));
  Send(Platform::WM_SIZE, Platform::SIZE_MINIMIZED, 0);
  // Each of the two sends adds one window message; a resize would make the difference larger.
  EXPECT_EQ(recorders[kGraphicsSystem]->mMessages.size(), received + 2) << "window messages only, no resize";
}

TEST_F(WindowProcedure, LosingActivationPausesOutsideTheEditorPlayTestAndMenu) {
  struct Case {
    int32_t state;
    bool pauses;
  };
  for (Case c : {Case{14, true}, Case{1, true}, Case{10, false}, Case{12, false}, Case{13, false}}) {
    // Cleared for each case, because regaining focus leaves the pause on and it would carry over.
    engine.mPaused = false;
    engine.mGameStateManager.mCurrent = c.state;
    Send(Platform::WM_ACTIVATE, Platform::WA_INACTIVE);
    EXPECT_FALSE(engine.mFocused);
    EXPECT_EQ(engine.mPaused, c.pauses) << "state " << c.state;
    // Activation is accepted through either message code, so the loss uses one and the return uses
    // the other.
    Send(Platform::WM_ACTIVATEAPP, Platform::WA_CLICKACTIVE);
    EXPECT_TRUE(engine.mFocused);
    EXPECT_EQ(engine.mPaused, c.pauses) << "regaining focus does not unpause";
  }
  Send(Platform::WM_ACTIVATE, 7);
  EXPECT_TRUE(engine.mFocused) << "other values change nothing";
}

TEST_F(WindowProcedure, DropReachesOnlyTheEditorAfterAConsoleLine) {
  // More than 700 characters, so a path copied through a short fixed buffer would come out cut.
  const std::string longPath = "/tmp/" + std::string(700, 'x') + "/model.obj";
  const size_t linesBefore = levelEditor->mConsole.Items().size();
  Send(Platform::WM_DROPFILES, 0, 0, longPath.c_str());
  // The window's own line, then the editor's, which holds the whole path.
  const auto& items = levelEditor->mConsole.Items();
  ASSERT_EQ(items.size(), linesBefore + 2);
  EXPECT_EQ(items[items.size() - 2], "File dropped detected.");
  EXPECT_EQ(items.back(), "Dropped file : " + longPath);
  // The other systems see the drop only as an ordinary window message, with nothing sent after it.
  for (int index : {1, 2, 7, 11}) EXPECT_EQ(recorders[index]->mMessages.back(), kWindowMessageId);
}

TEST_F(WindowProcedure, FullScreenSwitchTellsGraphicsAndTheEditorAndReturnsToTheWindowedSize) {
  windowSystem->LateInitialize();  // resize at 1366 x 768, then full screen
  EXPECT_TRUE(windowSystem->mFullScreen);
  // Two resizes arrive, one for the windowed size and one for full screen, and no other message.
  EXPECT_EQ(recorders[kGraphicsSystem]->mMessages,
            (std::vector<int>{kWindowResizeMessageId, kWindowResizeMessageId}));
  EXPECT_EQ(levelEditor->mWindowWidth, windowSystem->mWidth);
  // Switching back has to restore the size in use before full screen, so that size must be kept
  // while full screen is on.
  windowSystem->ToggleFullScreen();
  EXPECT_FALSE(windowSystem->mFullScreen);
  EXPECT_EQ(windowSystem->mWidth, 1366);
  EXPECT_EQ(windowSystem->mHeight, 768);
  EXPECT_EQ(levelEditor->mWindowHeight, 768);
}

}  // namespace
