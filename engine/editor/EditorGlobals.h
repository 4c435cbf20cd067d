#pragma once
#include <string>

namespace Framework {

// The level the editor saves to with Ctrl+S: the base name (no folder, no ".xml") of the last
// level loaded or saved through the editor's dialogs; empty at start and after New File.
extern std::string CurrentLevelName;
// Set by File > Reset Windows; while set, the editor's windows go back to their home places.
// Cleared at the end of every editor frame.
extern bool ResetWindowsFlag;
// Set when a play test is stopped; the next editor frame reloads the play-test snapshot.
extern bool PlaytestReturnFlag;

// The play-test snapshot's level name ("temp" is written as Resources/LevelData/temp.xml).
inline constexpr const char* kPlaytestLevelName = "temp";

}  // namespace Framework
