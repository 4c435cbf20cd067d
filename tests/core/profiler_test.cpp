/*
 * These tests write samples into the profiler's global table, draw its window in a bare Dear ImGui
 * context and check the shares worked out from them. The table has a frame row, a row for each
 * system and a closing row that repeats the last name. Recording goes to the slot at
 * gProfileSampleIndex, but the shares are read from the last slot and refreshed on every tenth
 * draw. Because this state is global, the fixture resets it before and after each test. The last
 * test covers the processor load calculation alone.
 */
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/Profiler.h"
#include "core/System.h"
#include "platform/SystemInfo.h"
#include "support/BareImGui.h"

namespace Framework {
namespace {

// Only the name matters to the table, so the other overrides do nothing.
class NamedSystem : public System {
 public:
  explicit NamedSystem(std::string name) : mName(std::move(name)) {}
  void Update(float) override {}
  void LevelStart() override {}
  void LevelExit() override {}
  void LevelClear() override {}
  std::string GetName() override { return mName; }
  void SendMessage(Message*) override {}

 private:
  std::string mName;
};

constexpr int kSystemCount = 12;
constexpr int kLastSlot = kProfileSampleCount - 1;

// Twelve named systems in the table, and a bare Dear ImGui context to draw the window in.
class ProfilerFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProfiler();
    for (int i = 0; i < kSystemCount; ++i)
      mSystems.push_back(std::make_unique<NamedSystem>("System" + std::to_string(i)));
    // The profiler is given plain pointers; mSystems owns the systems and keeps them alive for the
    // test.
    std::vector<System*> systems;
    for (auto& system : mSystems) systems.push_back(system.get());
    InitProfiler(systems);

    OrxTest::CreateBareImGuiContext(1280.0f, 720.0f);
  }
  void TearDown() override {
    ImGui::DestroyContext();
    ResetProfiler();
  }

  void Draw(int times = 1) {
    for (int i = 0; i < times; ++i) {
      // Dear ImGui expects a positive time step for each frame after the first, and no platform
      // layer is here to supply one.
      ImGui::GetIO().DeltaTime = 1.0f / 60.0f;
      ImGui::NewFrame();
      DrawProfilerWindow();
      // Ends the frame, which has to happen before the next NewFrame.
      ImGui::Render();
    }
  }
  // The frame's measured length, the frame time its updates received in row 0 (a different
  // value, as the capped average is) and each system's time (system i takes i + 1 ms) in one slot.
  static void WriteSlot(int slot, float frameMs) {
    // The samples of the twelve systems add up to 1 + 2 + ... + 12 = 78 ms, the total used in the
    // checks below.
    gProfileFrameLengths[slot] = frameMs;
    gProfileTable[0].samples[slot] = 16.667f;
    for (int i = 0; i < kSystemCount; ++i) gProfileTable[size_t(i + 1)].samples[slot] = float(i + 1);
  }

  std::vector<std::unique_ptr<System>> mSystems;
};

TEST_F(ProfilerFixture, TableHasTheFrameRowEverySystemAndTheLastNameAgain) {
  ASSERT_EQ(gProfileTable.size(), size_t(kSystemCount + 2));
  EXPECT_EQ(gProfileTable[0].name, "Frame Rate");
  for (int i = 0; i < kSystemCount; ++i)
    EXPECT_EQ(gProfileTable[size_t(i + 1)].name, "System" + std::to_string(i));
  EXPECT_EQ(gProfileTable.back().name, "System11");
  for (const ProfileEntry& row : gProfileTable)
    for (float sample : row.samples) ASSERT_EQ(sample, 0.0f) << row.name;
  // One share for each system and one more for the total, so 13 values for 14 rows.
  EXPECT_EQ(gProfilePercentages, std::vector<float>(kSystemCount + 1, 0.0f));
  EXPECT_EQ(gProfileSampleIndex, 0);
  EXPECT_EQ(gProfilePercentCountdown, kProfilePercentRefreshDraws);
}

TEST_F(ProfilerFixture, InitialisingAgainRebuildsTheTable) {
  NamedSystem only("Only");
  InitProfiler({&only});
  ASSERT_EQ(gProfileTable.size(), 3u);
  EXPECT_EQ(gProfileTable[1].name, "Only");
  EXPECT_EQ(gProfileTable[2].name, "Only");
  EXPECT_EQ(gProfilePercentages.size(), 2u);

  // With no systems the frame row and the closing row remain, along with the total's share. Ten
  // draws then reach a refresh on that smallest table.
  InitProfiler({});
  ASSERT_EQ(gProfileTable.size(), 2u);
  EXPECT_EQ(gProfilePercentages.size(), 1u);
  Draw(kProfilePercentRefreshDraws);
}

TEST_F(ProfilerFixture, SamplesGoToTheCurrentSlotWhichWrapsAfter89) {
  AdvanceProfileSample();
  RecordProfileSample(0, 16.0f);
  RecordProfileSample(kSystemCount, 2.5f);
  // Valid rows are 0 to 13, so -1 and 14 lie just outside on either side and must be ignored.
  RecordProfileSample(-1, 9.0f);
  RecordProfileSample(kSystemCount + 2, 9.0f);
  EXPECT_EQ(gProfileTable[0].samples[1], 16.0f);
  EXPECT_EQ(gProfileTable[kSystemCount].samples[1], 2.5f);

  // The index is already 1, so 89 more advances reach 90, which wraps to 0.
  for (int i = 1; i < kProfileSampleCount; ++i) AdvanceProfileSample();
  EXPECT_EQ(gProfileSampleIndex, 0);
  RecordProfileSample(0, 5.0f);
  EXPECT_EQ(gProfileTable[0].samples[0], 5.0f);
}

TEST_F(ProfilerFixture, SharesAreRecomputedOnEveryTenthDraw) {
  WriteSlot(kLastSlot, 16.0f);
  // Nine draws take the countdown from 10 to 1 without touching the shares.
  Draw(kProfilePercentRefreshDraws - 1);
  EXPECT_EQ(gProfilePercentages, std::vector<float>(kSystemCount + 1, 0.0f));
  EXPECT_EQ(gProfilePercentCountdown, 1);

  Draw();
  EXPECT_EQ(gProfilePercentCountdown, kProfilePercentRefreshDraws);
  // A share divides by the measured frame length, not by the 16.667 in row 0: the first system
  // gives 1 / 16 = 6.25 %.
  for (int i = 0; i < kSystemCount; ++i)
    EXPECT_FLOAT_EQ(gProfilePercentages[size_t(i)], float(i + 1) / 16.0f * 100.0f) << i;
  // 78 ms of system time against a 17.666668 ms frame.
  EXPECT_FLOAT_EQ(gProfilePercentages.back(), 78.0f / 0.017666668f / 10.0f);
  // The total uses its own fixed frame length instead of the measured 16 ms, and it is not capped
  // at 100.
  EXPECT_NEAR(gProfilePercentages.back(), 441.5094f, 1e-3f);

  // The new length must stay unseen for nine draws: the share holds at 6.25 % and drops to 3.125 %
  // on the tenth.
  gProfileFrameLengths[kLastSlot] = 32.0f;
  Draw(kProfilePercentRefreshDraws - 1);
  EXPECT_FLOAT_EQ(gProfilePercentages[0], 100.0f / 16.0f);
  Draw();
  EXPECT_FLOAT_EQ(gProfilePercentages[0], 100.0f / 32.0f);
}

TEST_F(ProfilerFixture, SharesReadTheLastSlotNotTheCurrentOne) {
  // The two slots differ so that the wrong one shows: the first system is 4 / 20 = 20 % in the
  // last slot, but 1 / 10 = 10 % in slot 5.
  gProfileSampleIndex = 5;
  WriteSlot(5, 10.0f);
  WriteSlot(kLastSlot, 20.0f);
  gProfileTable[1].samples[kLastSlot] = 4.0f;
  ComputeProfilePercentages();
  EXPECT_FLOAT_EQ(gProfilePercentages[0], 20.0f);
  EXPECT_FLOAT_EQ(gProfilePercentages[1], 10.0f);
  // The closing row is not a system: its samples never count.
  gProfileTable.back().samples[kLastSlot] = 1000.0f;
  ComputeProfilePercentages();
  EXPECT_FLOAT_EQ(gProfilePercentages.back(), (78.0f - 1.0f + 4.0f) / 0.017666668f / 10.0f);
}

TEST_F(ProfilerFixture, SharesAreZeroUntilTheLastSlotHasAFrame) {
  // The frame length is still zero, so a system's share is 0 instead of a division by zero. The
  // total does not depend on that length and still counts the 3 ms.
  gProfileTable[1].samples[kLastSlot] = 3.0f;
  Draw(kProfilePercentRefreshDraws);
  EXPECT_EQ(gProfilePercentages[0], 0.0f);
  EXPECT_EQ(gProfilePercentages[1], 0.0f);
  EXPECT_FLOAT_EQ(gProfilePercentages.back(), 3.0f / 0.017666668f / 10.0f);
}

TEST_F(ProfilerFixture, WindowIsAnAutoResizingWindowWithACloseBox) {
  WriteSlot(kLastSlot, 16.0f);
  Draw(3 * kProfilePercentRefreshDraws);
  ImGuiWindow* window = ImGui::FindWindowByName("System Profiles (MS)");
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->Flags & ImGuiWindowFlags_AlwaysAutoResize);
  EXPECT_TRUE(window->HasCloseButton);
  EXPECT_TRUE(gProfileWindowOpen);
}

TEST_F(ProfilerFixture, DrawsWithoutATable) {
  ResetProfiler();
  // Eleven draws go past one refresh, so both the drawing and the calculation meet the empty
  // table.
  Draw(kProfilePercentRefreshDraws + 1);
  EXPECT_NE(ImGui::FindWindowByName("System Profiles (MS)"), nullptr);
}

TEST(ProcessorLoad, IsOneMinusTheIdleShareOfTheInterval) {
  // Load is 1 minus the idle difference over the busy difference: in the first case 50 / 100
  // leaves 0.5. If the busy time did not move, there is nothing to divide by and the load is 1.
  const struct {
    Platform::ProcessorTimes previous;
    Platform::ProcessorTimes now;
    float load;
  } cases[] = {
      {{100, 1000}, {150, 1100}, 0.5f},
      {{0, 0}, {0, 400}, 1.0f},
      {{0, 0}, {400, 400}, 0.0f},
      {{100, 1000}, {175, 1000}, 1.0f},  // no busy time passed
      {{0, 0}, {0, 0}, 1.0f},
  };
  for (const auto& c : cases) {
    // Works on a copy because the call overwrites its second argument with the current times,
    // making them the start of the next interval.
    Platform::ProcessorTimes previous = c.previous;
    EXPECT_FLOAT_EQ(ProcessorLoadSince(c.now, previous), c.load);
    EXPECT_EQ(previous.idle, c.now.idle);
    EXPECT_EQ(previous.busy, c.now.busy);
  }
}

}  // namespace
}  // namespace Framework
