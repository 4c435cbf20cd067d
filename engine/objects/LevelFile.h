#pragma once
#include <memory>
#include <string>

#include "objects/WorldSettings.h"

namespace Framework {

class ObjectStore;
class Serializer;

inline constexpr const char* kLevelFolder = "Resources/LevelData/";

// The level file of a game state ("" for states without one).
std::string LevelFileForState(int state);
// States whose level hides the cursor.
bool StateHidesCursor(int state);

// A level file read and checked but not applied yet, so a caller can keep the open level when
// the file does not parse.
struct ParsedLevel {
  ParsedLevel();
  ~ParsedLevel();
  ParsedLevel(ParsedLevel&&) noexcept;
  ParsedLevel& operator=(ParsedLevel&&) noexcept;

  bool ok = false;
  std::string path;
  std::string error;  // why it could not be read
  bool hasSettings = false;
  WorldSettings settings;
  std::unique_ptr<Serializer> document;
  // Set by ApplyLevel: objects of the file left out because the object pool was full.
  int objectsDropped = 0;
};

ParsedLevel ParseLevelFile(const std::string& path);
// Applies the settings (when the file had them) and reads every object the file holds into the
// store (GameObjectsCount is only checked), breaks parent cycles, then runs each component's
// Refresh once. Objects past a full pool are counted in objectsDropped and the store notes the
// file as loaded partly (until it is read whole).
void ApplyLevel(ParsedLevel& level, ObjectStore& objects);

// Loads the current game state's level (the main loop's level loader).
void LoadLevel();

// Level names become file names: no separators, "..", control characters or nothing.
bool IsValidLevelName(const std::string& name);
// Writes the whole level (world settings, then every object) as Resources/LevelData/<name>.xml
// through a temporary file; false with a log line when the name is refused or the write failed.
bool SaveLevel(const std::string& levelName);
// True when Resources/LevelData/<name>.xml went into the store only in part (the object pool was
// full), so writing the store over that file would lose the objects left out.
bool LevelLoadedPartly(const std::string& levelName, const ObjectStore& objects);
bool WriteLevelFile(const std::string& path, const std::string& rootName, const ObjectStore& objects);

}  // namespace Framework
