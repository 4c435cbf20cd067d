#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/FrameTimer.h"
#include "core/GameState.h"
#include "core/System.h"
#include "core/SystemIndex.h"

namespace Platform {
class Clock;
}

namespace Framework {

// Points where a driver (the harness, a test) may look in on a frame. Unset hooks cost nothing.
struct FrameHooks {
  std::function<void(uint64_t frame)> beforeFrame;  // before the first system's Update
  std::function<void(uint64_t frame)> beforeSwap;   // after the last Update, before the swap
  std::function<void(uint64_t frame)> afterSwap;    // the frame has been presented
  std::function<void()> beforeLevelClear;           // a state is ending; nothing is cleared yet
};

// The one engine object: the systems in their fixed order, the game states and the frame timer.
// It is a library first: Start, then Step frame by frame (or GameLoop), then Stop.
class CoreEngine {
 public:
  explicit CoreEngine(Platform::Clock& clock);
  virtual ~CoreEngine();  // deletes the systems in index order
  CoreEngine(const CoreEngine&) = delete;
  CoreEngine& operator=(const CoreEngine&) = delete;

  // Appends a system; its index is its position.
  void AddSystem(std::unique_ptr<System> system);
  // Initialize, then LateInitialize on every system, then the profiler table.
  void InitializeSystems();

  // The main loop: returns when the current state becomes quit.
  void GameLoop();
  // One frame, with whatever state changes come before and after it; false once the loop ended.
  bool Step();
  // Shutdown on every system in index order.
  virtual void Shutdown();
  // Deletes the systems in index order (the destructor does it too).
  void DestroySystems();

  // The system at an index as its class, or null when the index is out of range or the system
  // there is another class (a placeholder, say).
  template <typename SystemClass>
  SystemClass* GetSystem(int index) const {
    if (index < 0 || index >= int(mSystems.size())) return nullptr;
    return dynamic_cast<SystemClass*>(mSystems[size_t(index)].get());
  }
  System* SystemAt(int index) const {
    return index >= 0 && index < int(mSystems.size()) ? mSystems[size_t(index)].get() : nullptr;
  }
  int SystemCount() const { return int(mSystems.size()); }
  // Sends a message to one system, if it exists.
  void SendTo(int index, Message* message);
  // Sends a message to every system in index order.
  void Broadcast(Message* message);

  float FrameRate() const { return mFrameTimer.frameRate; }
  uint64_t FrameCount() const { return mFrameCount; }

  bool mPaused = false;
  bool mFocused = true;
  GameStateManager mGameStateManager;
  std::vector<std::unique_ptr<System>> mSystems;
  FrameTimer mFrameTimer;

  // Loads the current state's level; the object model sets it. Unset, entering a state loads
  // nothing.
  std::function<void()> mLevelLoader;
  // Writes the current level as Resources/LevelData/<name>.xml; the object model sets it.
  std::function<bool(const std::string& name)> mLevelSaver;
  // The state the loop starts in.
  int32_t mFirstState = kStateSplash;
  // Swaps the window's buffers after a frame; unset when there is no window.
  std::function<void()> mSwapBuffers;
  FrameHooks mHooks;

 private:
  void EnterCurrentState();
  void RunFrame();
  void LeaveCurrentState();
  void BeginLoop();

  bool mLoopStarted = false;
  bool mStateEntered = false;
  float mNextFrameTime = 0.0f;
  uint64_t mFrameCount = 0;
};

// The engine of the run, and the frame time of the last frame (0.016667 at start).
extern CoreEngine* gCoreEngine;
extern float gDeltaTime;

}  // namespace Framework
