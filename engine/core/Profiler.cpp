/*
 * Keeps a ring of timings per system and draws it as a Dear ImGui window. InitProfiler builds the
 * rows, AdvanceProfileSample picks the slot, and the two Record functions write into that slot
 * until the next advance. DrawProfilerWindow turns one fixed slot into percentages every few draws
 * and shows them beside the plots. All of this works on the same globals, so the table and the
 * percentage list must keep matching sizes.
 */
#include "core/Profiler.h"

#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "core/CoreEngine.h"
#include "core/System.h"
#include "platform/SystemInfo.h"

namespace Framework {

// For n systems there are n + 2 rows here and n + 1 percentages. With 3 systems, rows 1 to 3 pair
// with percentages 0 to 2, and percentage 3 is the total.
std::vector<ProfileEntry> gProfileTable;
float gProfileFrameLengths[kProfileSampleCount] = {};
int gProfileSampleIndex = 0;
std::vector<float> gProfilePercentages;
int gProfilePercentCountdown = kProfilePercentRefreshDraws;
bool gProfileWindowOpen = true;

namespace {

constexpr const char* kFrameRateRowName = "Frame Rate";
// The shares read the ring's last slot, not the one the current frame wrote.
constexpr int kShareSampleSlot = kProfileSampleCount - 1;
// Milliseconds at the top edge of a plot; longer samples are drawn at that edge.
constexpr float kPlotScaleMax = 32.0f;
constexpr float kPlotHeight = 40.0f;
constexpr float kValueColumnX = 150.0f;
constexpr float kValueColumnSpacing = 20.0f;
constexpr float kItemWidthShare = 0.91f;
constexpr unsigned long long kBytesPerMegabyte = 1048576ull;

Platform::ProcessorTimes gPreviousProcessorTimes;

// The machine facts never change during a run; read them on the first draw only.
struct MachineFacts {
  std::string brand = Platform::ProcessorBrand();
  int logicalProcessors = Platform::LogicalProcessorCount();
  // Divided before the cast, so the byte count never has to fit an int: 17179869184 bytes give
  // 16384.
  int memoryMegabytes = int(Platform::TotalPhysicalMemoryBytes() / kBytesPerMegabyte);
};

const MachineFacts& GetMachineFacts() {
  static const MachineFacts facts;
  return facts;
}

float EngineFrameRate() { return gCoreEngine ? gCoreEngine->FrameRate() : 0.0f; }

void PlotSamples(const char* label, const ProfileEntry& row) {
  // The offset 0 draws the slots in index order, so the newest sample sweeps from left to right
  // instead of staying at the right edge.
  ImGui::PlotLines(label, row.samples, kProfileSampleCount, 0, nullptr, 0.0f, kPlotScaleMax,
                   ImVec2(0.0f, kPlotHeight));
}

// Needs a rowIndex of at least 1, as row 0 has no percentage; the caller checks that both lists
// are long enough.
void DrawSystemRow(int rowIndex) {
  const ProfileEntry& row = gProfileTable[size_t(rowIndex)];
  ImGui::TextUnformatted(row.name.c_str());
  ImGui::SameLine(kValueColumnX, kValueColumnSpacing);
  ImGui::Text("%.2f %%", double(gProfilePercentages[size_t(rowIndex - 1)]));
  // ImGui hides what follows "##" but still uses it for the widget's ID.
  char label[128];
  std::snprintf(label, sizeof label, "##%s", row.name.c_str());
  ImGui::PushID(rowIndex);  // two systems may share a name
  PlotSamples(label, row);
  ImGui::PopID();
}

void DrawMachineFacts() {
  // A failed reading shows as -100.00 % and leaves the previous times as they were.
  Platform::ProcessorTimes now;
  const float load = Platform::ReadProcessorTimes(now)
                         ? ProcessorLoadSince(now, gPreviousProcessorTimes)
                         : -1.0f;
  ImGui::Text("CPU Load : %.2f %%", double(load * 100.0f));
  const float engineShare = gProfilePercentages.empty() ? 0.0f : gProfilePercentages.back();
  ImGui::Text("%% usage per frame : %.2f %%", double(engineShare));

  const MachineFacts& facts = GetMachineFacts();
  ImGui::Text("CPU Type : <%s>", facts.brand.c_str());
  ImGui::Text("Number of Cores : <%d>", facts.logicalProcessors);
  ImGui::SameLine();
  ImGui::Text("Total System Memory : <%d MB>", facts.memoryMegabytes);
}

}  // namespace

void InitProfiler(const std::vector<System*>& systems) {
  gProfileTable.clear();
  gProfilePercentages.clear();
  gProfileTable.push_back(ProfileEntry{kFrameRateRowName});
  for (System* system : systems) {
    // A null system still gets a row, with an empty name, so that later rows keep matching their
    // system's index.
    gProfileTable.push_back(ProfileEntry{system ? system->GetName() : std::string()});
    gProfilePercentages.push_back(0.0f);
  }
  // The closing row repeats the last system's name; it is never written or drawn.
  gProfileTable.push_back(ProfileEntry{systems.empty() ? std::string() : gProfileTable.back().name});
  gProfilePercentages.push_back(0.0f);
}

void ResetProfiler() {
  gProfileTable.clear();
  gProfilePercentages.clear();
  gProfileSampleIndex = 0;
  std::fill(std::begin(gProfileFrameLengths), std::end(gProfileFrameLengths), 0.0f);
  gProfilePercentCountdown = kProfilePercentRefreshDraws;
  gProfileWindowOpen = true;
  gPreviousProcessorTimes = {};
}

// Increments before use: after a reset the first advance gives slot 1, and slot 0 comes up only
// after the wrap.
void AdvanceProfileSample() {
  ++gProfileSampleIndex;
  if (gProfileSampleIndex >= kProfileSampleCount || gProfileSampleIndex < 0) gProfileSampleIndex = 0;
}

void RecordProfileSample(int row, float milliseconds) {
  // Before InitProfiler the table is empty, so every sample is dropped here.
  if (row < 0 || row >= int(gProfileTable.size())) return;
  if (gProfileSampleIndex < 0 || gProfileSampleIndex >= kProfileSampleCount) return;
  gProfileTable[size_t(row)].samples[gProfileSampleIndex] = milliseconds;
}

void RecordProfileFrameLength(float milliseconds) {
  if (gProfileSampleIndex < 0 || gProfileSampleIndex >= kProfileSampleCount) return;
  gProfileFrameLengths[gProfileSampleIndex] = milliseconds;
}

// Slot 89 is rewritten once in 90 advances, so the shares stay the same in between, however often
// this runs.
void ComputeProfilePercentages() {
  const int rowCount = int(gProfileTable.size());
  // Guarantees that index i - 1 and back() below exist: 5 rows need at least 4 percentages.
  if (rowCount < 2 || gProfilePercentages.size() + 1 < size_t(rowCount)) return;
  // Each system's time against the frame it was measured in; a slot not written yet has no
  // frame, and its shares are 0.
  const float frameMs = gProfileFrameLengths[kShareSampleSlot];
  float systemsMs = 0.0f;
  for (int i = 1; i <= rowCount - 2; ++i) {
    const float sample = gProfileTable[size_t(i)].samples[kShareSampleSlot];
    // A 2 ms sample in a 16 ms frame gives 12.5.
    gProfilePercentages[size_t(i - 1)] = frameMs > 0.0f ? sample / frameMs * 100.0f : 0.0f;
    systemsMs += sample;
  }
  // Milliseconds over seconds is 1000 times the ratio, so dividing by 10 leaves percent: 8.833334
  // ms gives 500, then 50.
  gProfilePercentages.back() = systemsMs / kProfileFrameBudgetSeconds / 10.0f;
}

float ProcessorLoadSince(const Platform::ProcessorTimes& now, Platform::ProcessorTimes& previous) {
  const uint64_t idleTicks = now.idle - previous.idle;
  const uint64_t busyTicks = now.busy - previous.busy;
  // Stored only after both differences are taken, and also when no busy time passed, so the next
  // interval starts here.
  previous = now;
  if (busyTicks == 0) return 1.0f;
  // Idle up by 60 and busy by 80 gives 0.25. The result stays within 0 to 1 only while idle grows
  // no more than busy.
  return 1.0f - float(idleTicks) / float(busyTicks);
}

void DrawProfilerWindow(const ProfilerPlacement& placement) {
  // The SetNextWindow calls apply to the next Begin, so they must stay ahead of it.
  ImGui::SetNextWindowPos(ImVec2(placement.left, placement.top),
                          placement.returnHome ? ImGuiCond_Always : ImGuiCond_FirstUseEver);
  if (placement.openCollapsed)
    ImGui::SetNextWindowCollapsed(true, placement.returnHome ? ImGuiCond_Always : ImGuiCond_FirstUseEver);
  if (placement.maxWidth > 0.0f && placement.maxHeight > 0.0f)
    ImGui::SetNextWindowSizeConstraints(ImVec2(0.0f, 0.0f), ImVec2(placement.maxWidth, placement.maxHeight));
  // The result of Begin is not used: the body also runs while the window is collapsed, so the
  // countdown goes on, and End is reached either way.
  ImGui::Begin("System Profiles (MS)", &gProfileWindowOpen, ImGuiWindowFlags_AlwaysAutoResize);
  ImGui::PushItemWidth(ImGui::GetWindowWidth() * kItemWidthShare);

  const bool hasTable = !gProfileTable.empty();
  if (hasTable) {
    ImGui::TextUnformatted(gProfileTable[0].name.c_str());
    ImGui::SameLine(kValueColumnX, kValueColumnSpacing);
    ImGui::Text("%.2f", double(EngineFrameRate()));
    PlotSamples("", gProfileTable[0]);
  }

  // Counts draws, not frames, so the shares stand still while the window is not drawn.
  if (--gProfilePercentCountdown <= 0) {
    ComputeProfilePercentages();
    gProfilePercentCountdown = kProfilePercentRefreshDraws;
  }
  // The cast comes before the subtraction: an empty table gives -2 rather than a huge unsigned
  // value.
  const int lastDrawnRow = int(gProfileTable.size()) - 2;
  if (hasTable && gProfilePercentages.size() + 1 >= gProfileTable.size())
    for (int i = 1; i <= lastDrawnRow; ++i) DrawSystemRow(i);

  DrawMachineFacts();
  ImGui::PopItemWidth();
  ImGui::End();
}

}  // namespace Framework
