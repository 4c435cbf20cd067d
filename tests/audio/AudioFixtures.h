#pragma once
#include <cmath>
#include <string>
#include <vector>

#include "platform/SoundFile.h"

// Generated sounds and level meters for the sound tests, which mix through the loopback output
// and measure what was played.
namespace OrxTest {

inline constexpr int kToneRate = 48000;

// A mono sine tone as a 16-bit WAV; true when written.
inline bool WriteTone(const std::string& path, float seconds, float frequency = 440.0f, float amplitude = 0.5f) {
  std::vector<float> samples(size_t(seconds * kToneRate));
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = amplitude * std::sin(2.0f * float(M_PI) * frequency * float(i) / float(kToneRate));
  std::string reason;
  return Platform::WriteSoundFile(path, Platform::SoundFileKind::Wav16, 1, kToneRate, samples, reason);
}

// The root mean square of one channel (0 left, 1 right) of interleaved stereo frames
// [firstFrame, firstFrame + frames).
inline double ChannelRms(const std::vector<float>& stereo, int channel, size_t firstFrame, size_t frames) {
  double sum = 0.0;
  size_t counted = 0;
  for (size_t frame = firstFrame; frame < firstFrame + frames && 2 * frame + 1 < stereo.size(); ++frame) {
    const double sample = stereo[2 * frame + size_t(channel)];
    sum += sample * sample;
    ++counted;
  }
  return counted ? std::sqrt(sum / double(counted)) : 0.0;
}

// Both channels over the frames mixed since `mark` (a frame count), skipping the first few
// frames where gain changes are still ramping.
struct Levels {
  double left = 0.0, right = 0.0;
};
inline Levels LevelsSince(const std::vector<float>& stereo, size_t markFrame, size_t settleFrames = 256) {
  const size_t total = stereo.size() / 2;
  const size_t first = markFrame + settleFrames;
  const size_t frames = total > first ? total - first : 0;
  return {ChannelRms(stereo, 0, first, frames), ChannelRms(stereo, 1, first, frames)};
}

}  // namespace OrxTest
