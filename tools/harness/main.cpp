// orx-harness: runs the real engine as the game does, driven the way a person would drive it:
// scripted input through the platform's event queue, screenshots of the back buffer, a fixed
// frame time, a level saved on the way out and a normal quit through the quit state.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "EventScript.h"
#include "GameSession.h"
#include "HarnessOptions.h"
#include "core/GameState.h"
#include "core/Logger.h"
#include "objects/GameObjectFactory.h"
#include "objects/LevelFile.h"
#include "platform/Clock.h"
#include "platform/MainWindow.h"

namespace {

namespace fs = std::filesystem;

constexpr int64_t kFixedClockStartNanoseconds = 10'000'000'000;  // ten seconds of uptime

// An empty path stays empty, because main reads that as "no event file". Joining keeps a path that
// is already absolute: from /work, "../a.txt" becomes /a.txt and "/tmp/a.txt" is unchanged.
std::string AbsoluteFrom(const fs::path& base, const std::string& path) {
  return path.empty() ? path : (base / path).lexically_normal().string();
}

void SaveScreenshot(Platform::MainWindow& window, const std::string& path) {
  int width = 0, height = 0;
  window.ClientSize(width, height);
  std::vector<uint8_t> pixels;
  if (!window.ReadBackBuffer(width, height, pixels) || !Platform::WritePng(path, width, height, pixels))
    std::fprintf(stderr, "orx-harness: could not write the screenshot %s\n", path.c_str());
}

void ReportSaveFailure(const std::string& line) {
  Framework::LogLine(line);
  std::fprintf(stderr, "%s\n", line.c_str());
}

// True when the level was written. A level that went into the pool only in part is not written
// over its own file, as the editor refuses too.
bool SaveLevel(Framework::CoreEngine& engine, const std::string& name) {
  if (!engine.mLevelSaver) {
    ReportSaveFailure("orx-harness: this build has no level writer; nothing was saved.");
    return false;
  }
  if (Framework::gFactory && Framework::LevelLoadedPartly(name, Framework::gFactory->mObjects)) {
    ReportSaveFailure("orx-harness: " + name + ".xml did not load whole (the object pool was full); it was not "
                      "saved over.");
    return false;
  }
  if (engine.mLevelSaver(name)) return true;
  ReportSaveFailure("orx-harness: saving the level " + name + " failed; the file on disk is unchanged.");
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  HarnessOptions options;
  std::string error;
  if (!ParseHarnessOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "orx-harness: %s\n%s", error.c_str(), kHarnessUsage);
    return 2;
  }
  const fs::path startFolder = fs::current_path();
  options.eventsPath = AbsoluteFrom(startFolder, options.eventsPath);
  for (ScreenshotRequest& shot : options.screenshots) shot.path = AbsoluteFrom(startFolder, shot.path);
  std::vector<ScriptedEvent> events;
  if (!options.eventsPath.empty()) ReadEventScript(options.eventsPath, events);
  if (chdir(options.workdir.c_str()) != 0) {
    std::fprintf(stderr, "orx-harness: cannot enter the working folder %s\n", options.workdir.c_str());
    return 2;
  }

  // The steady clock stands at the machine's uptime when the game starts, so the frame timer's
  // first frame is long and the game's first 120 frames all get the longest frame time; the
  // fixed clock starts at such a reading for its runs to be timed the same way.
  Platform::ManualClock fixedClock(kFixedClockStartNanoseconds);
  const bool fixedTime = options.fixedFrameTime > 0.0;
  Platform::Clock& clock = fixedTime ? static_cast<Platform::Clock&>(fixedClock) : Platform::SystemSteadyClock();
  Framework::GameSession session;
  if (!session.Start(clock)) return 1;
  Framework::CoreEngine& engine = *session.Engine();
  engine.mFirstState = options.firstState;

  size_t nextEvent = 0;
  int32_t lastFrameState = engine.mGameStateManager.mCurrent;
  engine.mHooks.beforeFrame = [&](uint64_t frame) {
    if (fixedTime) fixedClock.Advance(int64_t(options.fixedFrameTime * 1e9));
    std::vector<ScriptedEvent> frameEvents;
    for (; nextEvent < events.size() && events[nextEvent].frame <= frame; ++nextEvent)
      if (events[nextEvent].frame == frame) frameEvents.push_back(events[nextEvent]);
    PushFrameEvents(frameEvents);
  };
  engine.mHooks.beforeSwap = [&](uint64_t frame) {
    for (const ScreenshotRequest& shot : options.screenshots)
      if (shot.frame == frame) SaveScreenshot(*session.Window(), shot.path);
    lastFrameState = engine.mGameStateManager.mCurrent;
    if (frame >= options.frames) engine.mGameStateManager.mNext = Framework::kStateQuit;
  };
  engine.mHooks.afterSwap = [&](uint64_t frame) {
    if (frame != 1 || options.presentedFd < 0) return;
    const char presented = 1;
    if (write(options.presentedFd, &presented, 1) != 1) std::fprintf(stderr, "orx-harness: --presented-fd is not open\n");
    close(options.presentedFd);
  };
  // The level is saved as the last state ends, before anything of it is cleared.
  const bool saveAsked = !options.saveLevelName.empty();
  bool saveTried = false, levelSaved = false;
  engine.mHooks.beforeLevelClear = [&] {
    if (!saveAsked || saveTried || engine.mGameStateManager.mNext != Framework::kStateQuit) return;
    saveTried = true;
    levelSaved = SaveLevel(engine, options.saveLevelName);
  };

  engine.GameLoop();
  session.Finish();
  if (options.printState) std::printf("state %d\n", lastFrameState);
  // A save that was asked for and did not happen fails the run, so a script can tell.
  if (saveAsked && !saveTried) std::fprintf(stderr, "orx-harness: the run ended before the level could be saved.\n");
  return saveAsked && !levelSaved ? 3 : 0;
}
