/*
 * Drives the engine through level states and frames on a hand-moved clock, and checks the order of
 * system calls, the frame time given to updates and the profiler's numbers. Recording systems
 * write their calls into a shared journal, and tests steer the run by setting mNext inside a
 * callback. Among the state numbers, 14 is the splash level, 1 to 3 are ordinary levels, 11 asks
 * for a restart and 15 quits. The current engine, the frame time and the profiler tables are
 * globals, so set-up assigns the first two and clean-up resets the profiler.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

#include "core/CoreEngine.h"
#include "core/PlaceholderSystem.h"
#include "core/Profiler.h"
#include "platform/Clock.h"
#include "support/RecordingSystem.h"

using Framework::CoreEngine;
using OrxTest::RecordingSystem;

namespace {

// An engine of two recording systems "A" and "B" on a manual clock, with a level loader that
// journals "Load(<state>)".
class EngineLoop : public ::testing::Test {
 protected:
  EngineLoop() : engine(std::make_unique<CoreEngine>(clock)) {
    Framework::gCoreEngine = engine.get();
    // Starts from the cap whatever frame time an earlier test left in the global.
    Framework::gDeltaTime = Framework::kMaxFrameTime;
    auto a = std::make_unique<RecordingSystem>("A", journal);
    auto b = std::make_unique<RecordingSystem>("B", journal);
    // Taken before the move below. The engine then owns the systems, so these pointers hold until
    // it destroys them.
    systemA = a.get();
    systemB = b.get();
    engine->AddSystem(std::move(a));
    engine->AddSystem(std::move(b));
    // mCurrent already holds the state being loaded, so a restart of level 1 is journaled as
    // "Load(1)", not "Load(11)".
    engine->mLevelLoader = [this] { journal.push_back("Load(" + std::to_string(states().mCurrent) + ")"); };
  }
  ~EngineLoop() override {
    engine.reset();
    // The rows are global; leftovers would upset the test that counts exactly four.
    Framework::ResetProfiler();
  }
  Framework::GameStateManager& states() { return engine->mGameStateManager; }
  // Journal entries from the first one equal to `from` on.
  std::vector<std::string> JournalFrom(const std::string& from) {
    // If the entry is missing, find gives end() and the result is empty, so the comparison fails
    // with a readable difference.
    auto start = std::find(journal.begin(), journal.end(), from);
    return {start, journal.end()};
  }

  // Ten seconds in nanoseconds. Time stands still unless a test advances it.
  Platform::ManualClock clock{10'000'000'000};
  // Declared before the engine so that it is destroyed after it: systems still write here while
  // they are being deleted.
  std::vector<std::string> journal;
  std::unique_ptr<CoreEngine> engine;
  RecordingSystem* systemA = nullptr;
  RecordingSystem* systemB = nullptr;
};

TEST_F(EngineLoop, CallsSystemsInIndexOrderOverSplashLevelRestartAndQuit) {
  engine->InitializeSystems();
  int frame = 0;
  // Set on B, the last system, so both systems have updated in a frame before the next state is
  // asked for.
  systemB->onUpdate = [&] {
    ++frame;
    if (frame == 1) states().mNext = 1;    // splash -> level 1
    if (frame == 2) states().mNext = 11;   // restart level 1
    if (frame == 3) states().mNext = 15;   // quit
  };
  // Returns once state 15 is reached: level 1 is cleared and exited and nothing more is loaded.
  // Shutdown and deletion are separate calls.
  engine->GameLoop();
  engine->Shutdown();
  engine->DestroySystems();

  const std::vector<std::string> expected = {
      "A.Initialize", "B.Initialize", "A.LateInitialize", "B.LateInitialize",
      "Load(14)", "A.LevelStart", "B.LevelStart", "A.Update", "B.Update",
      "A.LevelClear", "B.LevelClear", "A.LevelExit", "B.LevelExit",
      "Load(1)", "A.LevelStart", "B.LevelStart", "A.Update", "B.Update",
      "A.LevelClear", "B.LevelClear",          // leaving for restart: no LevelExit
      "Load(1)",                               // restart reloads without LevelStart
      "A.Update", "B.Update",
      "A.LevelClear", "B.LevelClear", "A.LevelExit", "B.LevelExit",
      "A.Shutdown", "B.Shutdown", "A.Delete", "B.Delete"};
  EXPECT_EQ(journal, expected);
}

TEST_F(EngineLoop, RestartLeavesPreviousAndCurrentOnTheLevelState) {
  engine->InitializeSystems();
  int frame = 0;
  systemA->onUpdate = [&] {
    ++frame;
    if (frame == 1) states().mNext = 3;
    if (frame == 2) states().mNext = 11;
  };
  while (frame < 3) ASSERT_TRUE(engine->Step());
  // The request 11 leaves no trace. Frame 1 goes from 14 to 3, frame 2 asks for the restart, and
  // frame 3 runs in level 3 with all three fields at 3.
  EXPECT_EQ(states().mPrevious, 3);
  EXPECT_EQ(states().mCurrent, 3);
  EXPECT_EQ(states().mNext, 3);
}

TEST_F(EngineLoop, StateChangeDuringLevelStartRunsNoFrameOfThatState) {
  engine->InitializeSystems();
  systemA->onLevelStart = [&] {
    if (states().mCurrent == 14) states().mNext = 2;
  };
  // A single Step goes through both states: 14 is loaded, started, cleared and exited without an
  // update, then 2 is loaded, started and given its frame.
  ASSERT_TRUE(engine->Step());
  EXPECT_EQ(states().mCurrent, 2);
  const std::vector<std::string> expected = {"Load(14)", "A.LevelStart", "B.LevelStart", "A.LevelClear",
                                             "B.LevelClear", "A.LevelExit", "B.LevelExit", "Load(2)",
                                             "A.LevelStart", "B.LevelStart", "A.Update", "B.Update"};
  EXPECT_EQ(JournalFrom("Load(14)"), expected);
}

TEST_F(EngineLoop, CheckedAccessorGivesNullForOtherClassesAndBadIndices) {
  EXPECT_EQ(engine->GetSystem<RecordingSystem>(0), systemA);
  // The slot is filled, but by another class, so the answer is null rather than a wrongly cast
  // pointer. Index 2 below is one past the end.
  EXPECT_EQ(engine->GetSystem<Framework::PlaceholderSystem>(0), nullptr);
  EXPECT_EQ(engine->GetSystem<RecordingSystem>(2), nullptr);
  EXPECT_EQ(engine->GetSystem<RecordingSystem>(-1), nullptr);
}

// Frame times each frame receives when every frame takes `frameMs` of clock time, with an
// optional stall after one frame.
std::vector<float> FrameTimesFor(int64_t clockStartNs, int frames, int64_t frameMs, int stallAfter = -1,
                                 int64_t stallMs = 0) {
  // Frames count from 1, so the default stallAfter of -1 matches none, and entry i of the result
  // belongs to frame i + 1.
  Platform::ManualClock clock(clockStartNs);
  std::vector<std::string> journal;
  CoreEngine engine(clock);
  Framework::gCoreEngine = &engine;
  Framework::gDeltaTime = Framework::kMaxFrameTime;
  auto system = std::make_unique<RecordingSystem>("A", journal);
  RecordingSystem* recorder = system.get();
  engine.AddSystem(std::move(system));
  engine.InitializeSystems();
  int frame = 0;
  // Moves the clock near the end of each frame, so the new duration can first show in a later
  // frame's time.
  engine.mHooks.beforeSwap = [&](uint64_t) {
    ++frame;
    clock.Advance(frameMs * 1'000'000);
    if (frame == stallAfter) clock.Advance(stallMs * 1'000'000);
  };
  while (frame < frames) engine.Step();
  // Copied before DestroySystems, which deletes the recorder that holds them.
  std::vector<float> times = recorder->mFrameTimes;
  engine.DestroySystems();
  // The engine is a local, so the global pointer would dangle after the return.
  Framework::gCoreEngine = nullptr;
  Framework::ResetProfiler();
  return times;
}

constexpr int64_t kTenSeconds = int64_t(10) * 1'000'000'000;

TEST(FrameTime, FirstFramesRunAtTheCapThenAtTheMeasuredAverage) {
  std::vector<float> times = FrameTimesFor(kTenSeconds, 130, 16);
  // Entries 0 to 120 are frames 1 to 121, all at the cap although 16 ms frames are already being
  // measured.
  for (int i = 0; i < 121; ++i) ASSERT_FLOAT_EQ(times[size_t(i)], 0.016667f) << "frame " << i + 1;
  for (int i = 121; i < 130; ++i) ASSERT_FLOAT_EQ(times[size_t(i)], 0.016f) << "frame " << i + 1;
  EXPECT_FLOAT_EQ(Framework::gDeltaTime, 0.016f);
}

TEST(FrameTime, FastFramesGiveTheirAverage) {
  // Entry 123 is frame 124, past the 121 capped frames at the start.
  EXPECT_FLOAT_EQ(FrameTimesFor(kTenSeconds, 125, 8)[123], 0.008f);
}

TEST(FrameTime, StallHoldsTheCapForTheNext120Frames) {
  // Frame 200 is followed by 2.5 s of stall. Spread over 120 frames that alone is about 21 ms
  // each, above the 16.667 ms cap, so frames 201 to 320 stay capped.
  std::vector<float> times = FrameTimesFor(kTenSeconds, 400, 8, 200, 2500);
  EXPECT_FLOAT_EQ(times[199], 0.008f);
  for (int i = 200; i < 320; ++i) ASSERT_FLOAT_EQ(times[size_t(i)], 0.016667f) << "frame " << i + 1;
  EXPECT_FLOAT_EQ(times[399], 0.008f);
}

TEST(FrameTime, TenDaysOfUptimeGiveTheSameTimesAsTenSeconds) {
  const int64_t tenDays = int64_t(10) * 24 * 3600 * 1'000'000'000;
  // Compared exactly. Ten days are 864,000,000 ms, where neighbouring float values lie 64 apart,
  // so uptime kept as a float would lose 8 ms frames.
  EXPECT_EQ(FrameTimesFor(kTenSeconds, 300, 8), FrameTimesFor(tenDays, 300, 8));
  // Past the 32-bit millisecond wrap (49.7 days) the modular difference keeps frames right.
  const int64_t pastWrap = (int64_t(1) << 32) * 1'000'000 - 500'000'000;
  // The start lies 500 ms before the wrap, which 8 ms frames cross in about the 63rd frame, well
  // before the one checked.
  EXPECT_FLOAT_EQ(FrameTimesFor(pastWrap, 300, 8)[299], 0.008f);
}

TEST(FrameTime, SubMillisecondFramesGiveOneMillisecond) {
  // The clock never moves here, so the measured time is 0 and the result is the 1 ms floor.
  EXPECT_FLOAT_EQ(FrameTimesFor(kTenSeconds, 200, 0)[199], 0.001f);
}

TEST_F(EngineLoop, ProfilerRowsHoldTheFrameTimeReceivedAndEachUpdate) {
  engine->InitializeSystems();
  ASSERT_TRUE(engine->Step());
  ASSERT_EQ(Framework::gProfileTable.size(), 4u);  // "Frame Rate", A, B, B again
  // The first frame writes slot 1, not slot 0.
  EXPECT_EQ(Framework::gProfileSampleIndex, 1);
  // This row is in milliseconds: the capped 0.016667 s becomes 16.667.
  EXPECT_FLOAT_EQ(Framework::gProfileTable[0].samples[1], 16.667f);
  EXPECT_GE(Framework::gProfileTable[1].samples[1], 0.0f);
}

// A system whose Update outlasts the capped frame time the updates receive still takes at most
// the whole of its own frame, and the shares of a frame add up to no more than all of it.
TEST_F(EngineLoop, ProfilerSharesAreOfTheFrameTheTimeWasMeasuredIn) {
  engine->InitializeSystems();
  // The shares read the ring's last slot, which the 89th frame writes.
  const int lastSlot = Framework::kProfileSampleCount - 1;
  int frame = 0;
  systemB->onUpdate = [&] {
    // A real sleep, as the manual clock stands still. Measured against the 16.667 ms cap, 25 ms
    // would come out as 150%.
    if (++frame == lastSlot) std::this_thread::sleep_for(std::chrono::milliseconds(25));
  };
  for (int i = 0; i < lastSlot; ++i) ASSERT_TRUE(engine->Step());
  ASSERT_EQ(Framework::gProfileSampleIndex, lastSlot);
  Framework::ComputeProfilePercentages();
  float sum = 0.0f;
  for (int system = 0; system < 2; ++system) {
    // Shares are indexed by system, one lower than the table rows, where row 0 is "Frame Rate".
    const float share = Framework::gProfilePercentages[size_t(system)];
    EXPECT_TRUE(std::isfinite(share)) << system;
    EXPECT_GE(share, 0.0f) << system;
    EXPECT_LE(share, 100.0f) << system;
    sum += share;
  }
  EXPECT_LE(sum, 100.0f);
  EXPECT_GT(Framework::gProfilePercentages[1], 50.0f) << "the slow system took most of its frame";
}

}  // namespace
