#pragma once
#include <string>

#include "core/System.h"
#include "editor/EditorConsole.h"

namespace Framework {

// System 9. For now it owns the console, which every system may write to from its Initialize
// on, and keeps the window size the window system hands it; the editor's frame comes later.
class LevelEditor final : public System {
 public:
  LevelEditor() = default;
  void Update(float) override {}
  void LevelStart() override {}
  void LevelExit() override {}
  void LevelClear() override {}
  std::string GetName() override { return "LevelEditor"; }
  void SendMessage(Message*) override {}

  EditorConsole mConsole;
  int mWindowWidth = 0;
  int mWindowHeight = 0;
};

// The console of the running engine's level editor; null when there is none.
EditorConsole* EngineConsole();

}  // namespace Framework
