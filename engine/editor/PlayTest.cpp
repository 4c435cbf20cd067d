// Play testing from the editor: the level is saved as a snapshot, played in state 12, and the
// snapshot is put back when the test stops.
#include "core/CoreEngine.h"
#include "editor/EditorGlobals.h"
#include "editor/LevelEditor.h"
#include "objects/GameObjectFactory.h"
#include "objects/LevelFile.h"

namespace Framework {

void LevelEditor::StartPlayTest() {
  // Without its snapshot the test would play whatever temp.xml held before.
  if (!gCoreEngine || !SaveLevel(kPlaytestLevelName)) return;
  gCoreEngine->mGameStateManager.mNext = kStatePlayTest;
}

void LevelEditor::StopPlayTest() {
  if (!gCoreEngine) return;
  gCoreEngine->mGameStateManager.mNext = kStateEditor;
  PlaytestReturnFlag = true;
}

void LevelEditor::ReturnFromPlayTest() {
  if (!gCoreEngine || gCoreEngine->mGameStateManager.mPrevious != kStatePlayTest || !PlaytestReturnFlag) return;
  PlaytestReturnFlag = false;
  ClearLevel();
  const std::string path = std::string(kLevelFolder) + kPlaytestLevelName + ".xml";
  ParsedLevel level = ParseLevelFile(path);
  if (level.ok && gFactory) {
    ApplyLevelFile(level);
    return;
  }
  mConsole.AddLog("[ERROR] The play-test snapshot %s could not be read: %s", path.c_str(), level.error.c_str());
  ResetActiveCamera();
}

}  // namespace Framework
