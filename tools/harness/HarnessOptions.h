#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct ScreenshotRequest {
  uint64_t frame = 0;
  std::string path;
};

struct HarnessOptions {
  std::string workdir;
  int firstState = 14;
  uint64_t frames = 300;
  double fixedFrameTime = 0.0;  // 0: the real clock
  std::string eventsPath;
  std::vector<ScreenshotRequest> screenshots;
  std::string saveLevelName;
  bool printState = false;
  int presentedFd = -1;  // gets one byte once the first frame is on screen
};

// False with a message for the user when the command line is not understood.
bool ParseHarnessOptions(int argc, char** argv, HarnessOptions& options, std::string& error);

inline constexpr const char* kHarnessUsage =
    "usage: orx-harness --workdir DIR [--state S] [--frames N] [--dt SECONDS] [--events FILE]\n"
    "                   [--shot N:FILE.png]... [--save-level NAME] [--print-state]\n"
    "                   [--presented-fd FD]\n";
