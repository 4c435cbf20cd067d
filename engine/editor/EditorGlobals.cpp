/*
 * Gives the level name and the two flags their storage and start values.
 */
#include "editor/EditorGlobals.h"

namespace Framework {

std::string CurrentLevelName;
bool ResetWindowsFlag = false;
bool PlaytestReturnFlag = false;

}  // namespace Framework
