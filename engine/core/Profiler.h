#pragma once
#include <string>
#include <vector>

namespace Platform {
struct ProcessorTimes;
}

// Per-system frame timings for the last 90 frames, written by the main loop and drawn by the
// editor's profiler window.
namespace Framework {

class System;

inline constexpr int kProfileSampleCount = 90;
inline constexpr int kProfilePercentRefreshDraws = 10;
// A 17.666668 ms frame, the budget the engine's total share is measured against.
inline constexpr float kProfileFrameBudgetSeconds = 0.017666668f;

struct ProfileEntry {
  std::string name;
  float samples[kProfileSampleCount] = {};
};

// Row 0 "Frame Rate" holds frame times in ms; row i + 1 the Update time of system i; the last
// row repeats the last system's name and is never written or drawn.
extern std::vector<ProfileEntry> gProfileTable;
// The measured length in ms of the frame each slot's samples come from (its first Update to its
// swap), which the shares divide by: row 0 holds the frame time the updates received, which was
// measured over earlier frames and capped.
extern float gProfileFrameLengths[kProfileSampleCount];
extern int gProfileSampleIndex;
extern std::vector<float> gProfilePercentages;
extern int gProfilePercentCountdown;
extern bool gProfileWindowOpen;

// Builds the table from the systems' names (called once after every system's LateInitialize).
void InitProfiler(const std::vector<System*>& systems);
// Empties the table and resets the counters (tests; a second engine in one process).
void ResetProfiler();
// Advances the sample slot for a new frame (wraps at 90).
void AdvanceProfileSample();
// Writes one sample of a row at the current slot; rows outside the table are ignored.
void RecordProfileSample(int row, float milliseconds);
// Writes the current slot's measured frame length.
void RecordProfileFrameLength(float milliseconds);

// The systems' shares of the frame from sample 89 of each row, divided by that slot's frame
// length (0 while it has none), and the engine's share of a frame budget in the last
// percentage (the window does this on every tenth draw).
void ComputeProfilePercentages();
// The processor load since the previous reading (1 - idle / busy over the interval, 1 when no
// busy time passed); the reading becomes the previous one.
float ProcessorLoadSince(const Platform::ProcessorTimes& now, Platform::ProcessorTimes& previous);

// Where "System Profiles (MS)" opens and the room it keeps to: its size follows its rows, up to
// the room (a zero room leaves it unbounded); what does not fit scrolls. Taller than the room,
// it opens collapsed, so that it leaves the view free until it is asked for.
struct ProfilerPlacement {
  float left = 60.0f;
  float top = 60.0f;
  float maxWidth = 0.0f;
  float maxHeight = 0.0f;
  bool returnHome = false;  // placed (and collapsed) at its home in this frame, wherever it was moved
  bool openCollapsed = false;
};

// Draws "System Profiles (MS)"; needs a current Dear ImGui frame.
void DrawProfilerWindow(const ProfilerPlacement& placement = {});

}  // namespace Framework
