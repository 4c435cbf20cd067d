/*
 * Runs the systems through initialization, a state-driven frame loop and teardown, with their
 * index as the order throughout. Step enters the current state, runs a frame while mNext equals
 * mCurrent, and leaves the state once the two differ, so a state change is requested by writing
 * mNext. InitializeSystems belongs before the first Step, because it sets up the profiler that
 * frames record into.
 */
#include "core/CoreEngine.h"

#include "core/Logger.h"
#include "core/Profiler.h"
#include "platform/Clock.h"

namespace Framework {

CoreEngine* gCoreEngine = nullptr;
float gDeltaTime = kMaxFrameTime;

CoreEngine::CoreEngine(Platform::Clock& clock) : mFrameTimer(clock) {}

CoreEngine::~CoreEngine() {
  // The systems go first, so their destructors can still reach the engine through gCoreEngine.
  DestroySystems();
  if (gCoreEngine == this) gCoreEngine = nullptr;
}

void CoreEngine::AddSystem(std::unique_ptr<System> system) { mSystems.push_back(std::move(system)); }

void CoreEngine::InitializeSystems() {
  for (auto& system : mSystems) system->Initialize();
  // A second pass, so LateInitialize can count on every system's Initialize having run.
  for (auto& system : mSystems) system->LateInitialize();
  std::vector<System*> systems;
  for (auto& system : mSystems) systems.push_back(system.get());
  InitProfiler(systems);
}

void CoreEngine::GameLoop() {
  while (Step()) {
  }
}

void CoreEngine::BeginLoop() {
  mGameStateManager.mPrevious = mGameStateManager.mCurrent;
  mGameStateManager.mCurrent = mGameStateManager.mNext = mFirstState;
  mNextFrameTime = gDeltaTime;
  mLoopStarted = true;
}

bool CoreEngine::Step() {
  if (!mLoopStarted) BeginLoop();
  GameStateManager& states = mGameStateManager;
  while (states.mCurrent != kStateQuit) {
    if (!mStateEntered) {
      EnterCurrentState();
      mStateEntered = true;
    }
    // Loading a level may already have asked for another state; the loop then leaves this one
    // without running a frame.
    if (states.mNext == states.mCurrent) {
      RunFrame();
      if (states.mNext != states.mCurrent) LeaveCurrentState();
      return true;
    }
    LeaveCurrentState();
  }
  return false;
}

void CoreEngine::EnterCurrentState() {
  GameStateManager& states = mGameStateManager;
  if (states.mCurrent == kStateRestart) {
    // A restart requested in state 13 arrives with mPrevious 13 and mCurrent 11, so both fields
    // become 13. They are set before the loader runs, so a change it asks for survives. LevelStart
    // is not called, matching the LevelExit that LeaveCurrentState skips.
    states.mNext = states.mCurrent = states.mPrevious;
    if (mLevelLoader) mLevelLoader();
    return;
  }
  if (mLevelLoader) mLevelLoader();
  for (auto& system : mSystems) system->LevelStart();
}

void CoreEngine::LeaveCurrentState() {
  GameStateManager& states = mGameStateManager;
  if (mHooks.beforeLevelClear) mHooks.beforeLevelClear();
  for (auto& system : mSystems) system->LevelClear();
  if (states.mNext != kStateRestart)
    for (auto& system : mSystems) system->LevelExit();
  states.mPrevious = states.mCurrent;
  states.mCurrent = states.mNext;
  mStateEntered = false;
}

void CoreEngine::RunFrame() {
  ++mFrameCount;
  if (mHooks.beforeFrame) mHooks.beforeFrame(mFrameCount);
  AdvanceProfileSample();
  const float frameTime = mNextFrameTime;
  Platform::Clock& stopwatch = Platform::SystemSteadyClock();
  const int64_t frameStart = stopwatch.NowNanoseconds();
  for (size_t index = 0; index < mSystems.size(); ++index) {
    const int64_t start = stopwatch.NowNanoseconds();
    mSystems[index]->Update(frameTime);
    const int64_t last = stopwatch.NowNanoseconds();
    // Slot 0 holds the whole frame's time, so systems are shifted by one; 2,000,000 ns is recorded
    // as 2 ms.
    RecordProfileSample(int(index) + 1, float(last - start) / 1000000000.0f * 1000.0f);
  }
  if (mHooks.beforeSwap) mHooks.beforeSwap(mFrameCount);
  if (mSwapBuffers) mSwapBuffers();
  if (mHooks.afterSwap) mHooks.afterSwap(mFrameCount);
  RecordProfileFrameLength(float(stopwatch.NowNanoseconds() - frameStart) / 1000000.0f);
  mNextFrameTime = mFrameTimer.EndFrame();
  gDeltaTime = mNextFrameTime;
  RecordProfileSample(0, frameTime * 1000.0f);
  FlushDueLogRepeats();
}

void CoreEngine::Shutdown() {
  for (auto& system : mSystems) system->Shutdown();
}

void CoreEngine::DestroySystems() {
  // Resetting one by one fixes the deletion order, which clear() alone does not promise. Emptied
  // slots stay null meanwhile, hence the check in Broadcast.
  for (auto& system : mSystems) system.reset();
  mSystems.clear();
}

void CoreEngine::SendTo(int index, Message* message) {
  if (System* system = SystemAt(index)) system->SendMessage(message);
}

void CoreEngine::Broadcast(Message* message) {
  for (size_t index = 0; index < mSystems.size(); ++index)
    if (mSystems[index]) mSystems[index]->SendMessage(message);
}

}  // namespace Framework
