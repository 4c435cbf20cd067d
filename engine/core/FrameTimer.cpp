/*
 * Each EndFrame call replaces the oldest stored frame length and adjusts a running sum, so the
 * average needs no loop over the ring.
 */
#include "core/FrameTimer.h"

#include <algorithm>

#include "platform/Clock.h"

namespace Framework {

FrameTimer::FrameTimer(Platform::Clock& timeSource)
    : clock(&timeSource), start(timeSource.NowNanoseconds()), last(start) {}

float FrameTimer::EndFrame() {
  nowMs = uint32_t(uint64_t(clock->NowNanoseconds()) / 1000000u);
  const uint32_t lengthMs = nowMs - lastMs;  // modular: a wrapped stamp still gives the length
  frameMs = float(lengthMs);
  ringSum = ringSum - ring[ringIndex] + lengthMs;
  ring[ringIndex] = lengthMs;
  ringIndex = (ringIndex + 1) % kFrameTimeRingSize;
  lastMs = nowMs;
  if (ringSum == 0) {
    frameRate = 1.0f / kSubMillisecondFrameTime;
    frameTime = kSubMillisecondFrameTime;
  } else {
    // A ring sum of 2400 is 20 ms a frame: the rate is 50 and the time is capped at kMaxFrameTime.
    frameRate = 1000.0f / (float(ringSum) / float(kFrameTimeRingSize));
    frameTime = std::min(kMaxFrameTime, 1.0f / frameRate);
  }
  return frameTime;
}

}  // namespace Framework
