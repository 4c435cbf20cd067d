/*
 * Handles the video command: checks ten numbers against a table of limits, converts them and has
 * the platform layer write the clip.
 */
#include "VideoClip.h"

#include <cstdio>
#include <cstdlib>

#include "platform/VideoFile.h"

namespace {

// Unlike a parser that leaves its output alone on failure, this one stores the number before
// testing it, so the caller must not use it after false. NaN fails both comparisons.
bool ParseNumber(const std::string& text, double low, double high, double& value) {
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  return !text.empty() && *end == '\0' && value >= low && value <= high;
}

}  // namespace

int VideoCommand(const std::vector<std::string>& args) {
  if (args.size() != 12) {
    std::fprintf(stderr, "orx-assets: video takes W H FPS SECONDS R G B R2 G2 B2 OUT.mp4\n");
    return 2;
  }
  double numbers[10];
  // Both limit tables follow the argument order: width, height, frame rate, seconds, then the two
  // colours. Entry i belongs to args[i + 1].
  const double lows[10] = {2, 2, 1, 0.1, 0, 0, 0, 0, 0, 0};
  const double highs[10] = {4096, 4096, 240, 600, 255, 255, 255, 255, 255, 255};
  for (int i = 0; i < 10; ++i) {
    if (!ParseNumber(args[size_t(i) + 1], lows[i], highs[i], numbers[i])) {
      std::fprintf(stderr, "orx-assets: video: \"%s\" is out of range\n", args[size_t(i) + 1].c_str());
      return 2;
    }
  }
  const uint8_t from[3] = {uint8_t(numbers[4]), uint8_t(numbers[5]), uint8_t(numbers[6])};
  const uint8_t to[3] = {uint8_t(numbers[7]), uint8_t(numbers[8]), uint8_t(numbers[9])};
  // Adding 0.5 rounds to the nearest whole frame: 23.976 frames a second for 10 seconds is 239.76,
  // giving 240. The rate itself is passed on unrounded.
  const int frames = int(numbers[2] * numbers[3] + 0.5);
  const std::string& path = args[11];
  if (!Platform::WriteColourSweepVideo(path, int(numbers[0]), int(numbers[1]), numbers[2], frames, from, to)) {
    std::fprintf(stderr, "orx-assets: cannot write the video %s\n", path.c_str());
    return 1;
  }
  std::printf("%s: %d x %d, %d frames\n", path.c_str(), int(numbers[0]), int(numbers[1]), frames);
  return 0;
}
