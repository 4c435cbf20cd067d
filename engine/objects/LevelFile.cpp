/*
 * Loads levels in two steps and writes them back. ParseLevelFile reads the file and its settings
 * into a ParsedLevel without changing the world; ApplyLevel then sets gWorldSettings and fills the
 * object store. The open document travels between them with its cursor resting where the objects
 * should start, so nothing may move it in between. LoadLevel runs both for the current game state,
 * and WriteLevelFile produces the element order that the readers expect.
 */
#include "objects/LevelFile.h"

#include "core/Console.h"
#include "core/CoreEngine.h"
#include "core/GameState.h"
#include "core/Logger.h"
#include "core/WindowSystem.h"
#include "objects/Component.h"
#include "objects/GameObjectFactory.h"
#include "objects/ObjectStore.h"
#include "objects/Serializer.h"
#include "objects/XmlNames.h"
#include "platform/MainWindow.h"

namespace Framework {

// Outlives any single level: a level without Settings runs with the values left by the one before,
// and WriteLevelFile saves whatever is here at the time.
WorldSettings gWorldSettings;

// Defaulted here, where Serializer is a complete type, because destroying the owned document needs
// its full definition.
ParsedLevel::ParsedLevel() = default;
ParsedLevel::~ParsedLevel() = default;
ParsedLevel::ParsedLevel(ParsedLevel&&) noexcept = default;
ParsedLevel& ParsedLevel::operator=(ParsedLevel&&) noexcept = default;

// An empty result means the state has no level file. StateHidesCursor relies on this too, so
// giving a state a file also hides its cursor, unless it is the editor or play test state.
std::string LevelFileForState(int state) {
  switch (state) {
    case 1: case 2: return "Level1.xml";
    case 3: return "Intro.xml";
    case 4: return "Level2.xml";
    case 6: return "Level2_1.xml";
    case 7: return "Level2BossNew.xml";
    case 8: return "LevelHubSnow.xml";
    case 9: return "KWPNLEVEL.xml";
    case 12: return "temp.xml";
    case 13: return "MainMenu.xml";
    case 14: return "SplashScreen.xml";
    case 16: return "FinalScene.xml";
    case 17: return "PrologueCutscene.xml";
    case 18: return "LEVEL2_BOSS_PRE.xml";
    case 19: return "LEVEL2_BOSS_RESTART.xml";
    case 20: case 21: return "Level3_PuzzleTotem.xml";
    case 22: return "Level3_Boss.xml";
    case 23: return "Level3_Boss_Restart.xml";
    case 24: return "Level3_Boss_Outro.xml";
    case 25: return "LevelHubSnowBalloon.xml";
    case 26: return "FlyingBalloon.xml";
    case 27: return "ReturnHome.xml";
    default: return "";
  }
}

// State 5, for example, has no file, so the cursor stays visible there.
bool StateHidesCursor(int state) { return state != kStateEditor && state != kStatePlayTest && !LevelFileForState(state).empty(); }

namespace {

// The file stores three numbers per vector, so w is set to 1 on each read and a different w does
// not survive a save and load.
void ReadVec4(Serializer& serializer, gmath::vec4& value) {
  serializer.ReadVec3(value.x, value.y, value.z);
  value.w = 1.0f;
}

// The cursor stands on Settings' first child; reads the seven settings in order.
void ReadSettings(Serializer& serializer, WorldSettings& settings) {
  // Values are taken by position, not by element name, so this order must match the writes in
  // WriteLevelFile.
  ReadVec4(serializer, settings.ambient);
  ReadVec4(serializer, settings.diffuse);
  ReadVec4(serializer, settings.direction);
  ReadVec4(serializer, settings.specular);
  serializer.ReadFloat(settings.gamma);
  serializer.ReadString(settings.skyBox);
  serializer.ReadFloat(settings.gravity);
}

// Does nothing when there is no engine, window system or window.
void SetCursorShown(bool shown) {
  WindowSystem* window = gCoreEngine ? gCoreEngine->GetSystem<WindowSystem>(kWindowSystem) : nullptr;
  if (window && window->Window()) window->Window()->SetCursorVisible(shown);
}

}  // namespace

ParsedLevel ParseLevelFile(const std::string& path) {
  ParsedLevel level;
  level.path = path;
  level.document = std::make_unique<Serializer>();
  Serializer& serializer = *level.document;
  if (!serializer.LoadFile(path)) {
    level.error = serializer.Error();
    return level;
  }
  // Starting from the current world settings gives a value missing from the file something to fall
  // back on.
  level.settings = gWorldSettings;
  serializer.EnterFirstChild();
  if (serializer.CurrentName() == "Settings") {
    serializer.EnterFirstChild();
    ReadSettings(serializer, level.settings);
    // Asked before the cursor moves on, so that the answer concerns the settings just read.
    const bool complete = !serializer.Failed();
    serializer.PopCursor();
    // Steps to the element after Settings, where ApplyLevel expects GameObjects. Without Settings
    // the cursor is not moved, as the first child may already be GameObjects.
    serializer.NextSibling();
    level.hasSettings = true;
    if (!complete) ConsoleLinef("Level \"%s\": the Settings element is incomplete; missing values keep their defaults.", path.c_str());
  } else {
    ConsoleLinef("Level \"%s\" has no Settings element; the world settings stay as they were.", path.c_str());
  }
  if (serializer.CurrentName() != "GameObjects") {
    ConsoleLinef("Level \"%s\" has no GameObjects element; it holds no objects.", path.c_str());
  }
  // A level with no Settings or no GameObjects still counts as parsed; only a file that cannot be
  // loaded leaves ok unset.
  level.ok = true;
  return level;
}

// Settings take effect even when the file has no GameObjects. Objects are added to those already
// in the store; nothing is cleared here.
void ApplyLevel(ParsedLevel& level, ObjectStore& objects) {
  if (!level.ok || !level.document) return;
  if (level.hasSettings) gWorldSettings = level.settings;
  Serializer& serializer = *level.document;
  if (serializer.CurrentName() != "GameObjects") return;
  int declared = 0;
  const bool hasCount = serializer.QueryAttribute("GameObjectsCount", declared);
  serializer.EnterFirstChild();
  int present = 0;
  for (; !serializer.AtEnd(); ++present, serializer.NextSibling()) {
    // Once the pool is full the rest is only counted, so it is reported in one line.
    if (level.objectsDropped == 0 && objects.HasRoom()) objects.ReadGameObject(serializer);
    else ++level.objectsDropped;
  }
  if (!hasCount)
    ConsoleLinef("Level \"%s\": GameObjectsCount is missing or no number; the %d objects the file holds were read.",
             level.path.c_str(), present);
  else if (declared != present)
    ConsoleLinef("Level \"%s\": GameObjectsCount says %d objects but the file holds %d; the objects present were read.",
             level.path.c_str(), declared, present);
  if (level.objectsDropped == 0) {
    objects.NoteLoadedWhole(level.path);
  } else {
    objects.NoteLoadedPartly(level.path);
    ConsoleLinef("[ERROR] Level \"%s\": the object pool is full; %d of its %d objects were not loaded, and the editor "
             "will not save over this file.", level.path.c_str(), level.objectsDropped, present);
  }
  serializer.PopCursor();
  // Has to wait until all objects are read, since a cycle shows only when each parent in it
  // exists, and has to precede Refresh, which could otherwise meet a parent chain without end.
  objects.BreakParentCycles();
  // Every Refresh re-reads state that is final once all objects exist, so one pass at the end
  // leaves the same result as a pass after each object.
  for (Composition* object : objects.Objects())
    for (Component* component = object->mFirstComponent; component; component = component->mNext)
      component->Refresh();
}

void LoadLevel() {
  if (!gCoreEngine || !gFactory) return;
  const int state = gCoreEngine->mGameStateManager.mCurrent;
  const std::string fileName = LevelFileForState(state);
  // The states listed here are expected to have no file, so only other states without one are
  // logged.
  if (state != kStateEditor && fileName.empty() && state != kStateLevelWithoutFile && state != kStateQuit &&
      state != kStateNone)
    LogLinef("Game state %d has no level file; the level is empty.", state);
  if (!fileName.empty()) {
    const std::string path = kLevelFolder + fileName;
    ParsedLevel level = ParseLevelFile(path);
    // A failed parse leaves the world settings and the objects as they were; the cursor is still
    // updated below.
    if (level.ok) ApplyLevel(level, gFactory->mObjects);
    else LogLinef("[ERROR] Level \"%s\" could not be loaded: %s", path.c_str(), level.error.c_str());
  }
  SetCursorShown(!StateHidesCursor(state));
}

// Any ".." is refused, even inside a name such as "a..b". The unsigned type matters: the UTF-8
// byte 0xC3 is 195 and passes, while as a signed char it would be -61 and fail the test against
// 0x20.
bool IsValidLevelName(const std::string& name) {
  if (name.empty() || name.find("..") != std::string::npos) return false;
  for (unsigned char c : name)
    if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F) return false;
  return true;
}

bool WriteLevelFile(const std::string& path, const std::string& rootName, const ObjectStore& objects) {
  const WorldSettings& settings = gWorldSettings;
  Serializer serializer;
  // ParseLevelFile does not look at the root's name, so the fallback "Level" loads just as well.
  serializer.BeginRoot(XmlElementNameOr(rootName, "Level"));
  serializer.BeginElement("Settings");
  serializer.WriteVec3("World_Ambient", settings.ambient.x, settings.ambient.y, settings.ambient.z);
  serializer.WriteVec3("World_Diffuse", settings.diffuse.x, settings.diffuse.y, settings.diffuse.z);
  serializer.WriteVec3("World_Direction", settings.direction.x, settings.direction.y, settings.direction.z);
  serializer.WriteVec3("World_Specular", settings.specular.x, settings.specular.y, settings.specular.z);
  serializer.WriteFloat("Gamma", settings.gamma);
  serializer.WriteString("SkyBox", settings.skyBox);
  serializer.WriteFloat("World_Gravity", settings.gravity);
  serializer.EndElement();
  objects.WriteGameObjects(serializer);
  if (serializer.SaveFile(path)) return true;
  LogLinef("[ERROR] Level not saved: %s", serializer.Error().c_str());
  return false;
}

// Takes the name without its extension and uses it for both the file and the root element.
bool SaveLevel(const std::string& levelName) {
  if (!IsValidLevelName(levelName)) {
    LogLinef("[ERROR] \"%s\" is not a level name: no separators, \"..\" or control characters.", levelName.c_str());
    return false;
  }
  if (!gFactory) return false;
  return WriteLevelFile(kLevelFolder + levelName + ".xml", levelName, gFactory->mObjects);
}

// The path is built as in LoadLevel, so "Level1" matches the note ApplyLevel left for
// "Level1.xml". SaveLevel does not ask this itself; a caller that must keep a partly loaded file
// has to ask first.
bool LevelLoadedPartly(const std::string& levelName, const ObjectStore& objects) {
  return objects.LoadedPartly(kLevelFolder + levelName + ".xml");
}

}  // namespace Framework
