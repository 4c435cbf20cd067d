#pragma once
#include <memory>
#include <string>

#include "core/CoreEngine.h"
#include "core/Logger.h"

namespace Platform {
class Clock;
class MainWindow;
class PadDevice;
}  // namespace Platform

namespace Framework {

// One run of the game: the session log, the window, the engine with its twelve systems, and the
// teardown in the order the systems rely on (Shutdown, delete in index order, then the GL
// context, then the log closes and is copied).
class GameSession {
 public:
  GameSession();
  ~GameSession();  // Finish()
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;

  // Opens the log, scans the content, opens the window and builds and initialises the systems.
  // False (with one log line and one stderr line) when the engine cannot start.
  bool Start(Platform::Clock& clock);
  CoreEngine* Engine() const { return mEngine.get(); }
  Platform::MainWindow* Window() const { return mWindow.get(); }
  void Run();
  void Finish();

 private:
  Logger mLogger;
  std::unique_ptr<Platform::MainWindow> mWindow;
  std::unique_ptr<Platform::PadDevice> mGamePad;
  std::unique_ptr<CoreEngine> mEngine;
  bool mFinished = false;
};

class ComponentRegistry;

// Registers every component type this build has beyond the Transform.
void RegisterEngineComponentTypes(ComponentRegistry& registry);

// Appends the twelve systems in their fixed order; window and gamepad may be null (tests).
void AddEngineSystems(CoreEngine& engine, Platform::MainWindow* window, Platform::PadDevice* gamePad);
// Hands each system the services of others that it reaches without depending on them: the
// video gate of game logic and physics, and the script helpers' sound, video, text and canvas.
void ConnectSystems(CoreEngine& engine);

}  // namespace Framework
