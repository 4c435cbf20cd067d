/*
 * Holds the shared table of script services and the check that guards calls to unset ones.
 */
#include "scripting/ScriptServices.h"

#include <set>
#include <string>

#include "core/Logger.h"

namespace Framework {

ScriptServices gScriptServices;

bool ScriptServiceReady(bool isSet, const char* serviceName) {
  if (isSet) return true;
  // Lives until exit, so a name is logged once per run.
  static std::set<std::string> reported;
  if (reported.insert(serviceName).second)
    LogLinef("Scripts asked for %s, which this engine does not have yet; the call does nothing.", serviceName);
  return false;
}

}  // namespace Framework
