#pragma once
#include <cstdint>

namespace Platform {
class Clock;
}

namespace Framework {

// The longest frame time the game ever sees: below about 60 frames a second it runs slower
// than real time instead of taking bigger steps.
inline constexpr float kMaxFrameTime = 0.016667f;
// The frame time when every frame of the ring took under a millisecond.
inline constexpr float kSubMillisecondFrameTime = 0.001f;
inline constexpr int kFrameTimeRingSize = 120;

// Averages the last 120 frame lengths in whole milliseconds. Stamps and the ring are integers
// so that the average stays exact at any uptime (a float sum stops moving after days).
struct FrameTimer {
  explicit FrameTimer(Platform::Clock& clock);

  // Takes the end-of-frame stamp and returns the frame time for the next frame.
  float EndFrame();

  Platform::Clock* clock;
  int64_t start;          // steady-clock nanoseconds
  int64_t last;           // steady-clock nanoseconds
  float frameRate = 0.0f;  // frames per second
  float frameTime = 0.0f;  // seconds
  float frameMs = 0.0f;    // the last frame's length
  uint32_t nowMs = 0;
  uint32_t lastMs = 1;
  uint32_t ring[kFrameTimeRingSize] = {};
  int ringIndex = 0;
  uint64_t ringSum = 0;
};

}  // namespace Framework
