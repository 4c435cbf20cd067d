#include "editor/LevelEditor.h"

#include "core/CoreEngine.h"

namespace Framework {

EditorConsole* EngineConsole() {
  if (!gCoreEngine) return nullptr;
  LevelEditor* editor = gCoreEngine->GetSystem<LevelEditor>(kLevelEditor);
  return editor ? &editor->mConsole : nullptr;
}

}  // namespace Framework
