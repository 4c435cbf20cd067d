// The editor's level files: save, clear, load, merge and the quick save.
#include "core/CoreEngine.h"
#include "editor/EditorGlobals.h"
#include "editor/LevelEditor.h"
#include "graphics/DebugDraw.h"
#include "graphics/GraphicsSystem.h"
#include "objects/GameObjectFactory.h"
#include "objects/LevelFile.h"
#include "physics/PhysicsSystem.h"
#include "scripting/GameLogicSystem.h"

namespace Framework {

namespace {

bool CheckLevelName(const std::string& levelName, EditorConsole& console) {
  if (IsValidLevelName(levelName)) return true;
  console.AddLog("[ERROR] \"%s\" is not a level name: it must not be empty or hold \"/\", \"\\\", \"..\" or control "
                 "characters.",
                 levelName.c_str());
  return false;
}

}  // namespace

// A level whose file did not fit whole in the object pool would lose the objects left out if it
// were saved over that file. The play-test snapshot is the editor's own copy and is always written.
bool LevelEditor::RefusesToSaveOver(const std::string& levelName) {
  if (levelName == kPlaytestLevelName || !gFactory) return false;
  if (!LevelLoadedPartly(levelName, gFactory->mObjects)) return false;
  mConsole.AddLog("[ERROR] %s.xml did not load whole (the object pool was full); saving over it would lose the "
                  "objects left out. Save it under another name.",
                  levelName.c_str());
  return true;
}

bool LevelEditor::SaveLevel(const std::string& levelName) {
  if (!CheckLevelName(levelName, mConsole) || RefusesToSaveOver(levelName)) return false;
  if (Framework::SaveLevel(levelName)) return true;
  mConsole.AddLog("[ERROR] %s.xml could not be saved; the file on disk is unchanged.", levelName.c_str());
  return false;
}

void LevelEditor::ClearLevel() {
  // The AI system forgets its way points and agents first, so that they leave all at once.
  if (System* ai = gCoreEngine ? gCoreEngine->SystemAt(kAISystem) : nullptr) ai->LevelClear();
  if (gFactory) {
    gFactory->mObjects.DestroyAll();
    gFactory->mRegistry.ResetPools();
  }
  // Whatever proxies and contacts outlived their bodies go with the level.
  if (gPhysics) gPhysics->LevelExit();
  if (gGameLogic) {
    ScriptModule& module = gGameLogic->CurrentModule();
    if (module.loaded && module.unload) module.unload();
    gGameLogic->ClearStarted();
  }
  gDebugDraw.Clear();
  mSelection.clear();
  mObjectList.highlightedRows.clear();
}

bool LevelEditor::LoadLevelFile(const std::string& levelName) {
  if (!CheckLevelName(levelName, mConsole) || !gFactory) return false;
  ParsedLevel level = ParseLevelFile(kLevelFolder + levelName + ".xml");
  if (!level.ok) {
    mConsole.AddLog("[ERROR] %s.xml could not be loaded (%s); the open level is kept.", levelName.c_str(),
                    level.error.c_str());
    return false;
  }
  ClearLevel();
  // The records name objects of the level that was cleared; the new one may reuse their ids.
  mUndoStack.Clear();
  ApplyLevelFile(level);
  CurrentLevelName = levelName;
  mConsole.AddLog("[LOADED] %s.xml has been loaded.", levelName.c_str());
  return true;
}

bool LevelEditor::MergeLevelFile(const std::string& levelName) {
  if (!CheckLevelName(levelName, mConsole) || !gFactory) return false;
  ParsedLevel level = ParseLevelFile(kLevelFolder + levelName + ".xml");
  if (!level.ok) {
    mConsole.AddLog("[ERROR] %s.xml could not be merged (%s); the open level is kept.", levelName.c_str(),
                    level.error.c_str());
    return false;
  }
  // Objects of the file replace open objects of the same id; the selection would point at them.
  mSelection.clear();
  mObjectList.highlightedRows.clear();
  mUndoStack.DropRecordsOfGoneObjects();
  ApplyLevelFile(level);
  mUndoStack.DropRecordsOfGoneObjects();
  mConsole.AddLog("[MERGED] %s.xml has been Merged.", levelName.c_str());
  return true;
}

// The file's objects join the level and its world settings reach the renderer, as the level
// loader's load and LevelStart would give them.
void LevelEditor::ApplyLevelFile(ParsedLevel& level) {
  if (gFactory) ApplyLevel(level, gFactory->mObjects);
  if (gGraphics) gGraphics->ApplyWorldSettings();
  ResetActiveCamera();
}

void LevelEditor::QuickSave() {
  if (CurrentLevelName.empty()) {
    if (mDialogId == kDialogNone) OpenDialog(kDialogSaveFile);
    return;
  }
  if (SaveLevel(CurrentLevelName)) mConsole.AddLog("[SAVED] %s.xml has been saved.", CurrentLevelName.c_str());
}

}  // namespace Framework
