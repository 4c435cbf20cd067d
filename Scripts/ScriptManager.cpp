/*
 * Keeps one instance per script name and makes new behaviours by calling CreateInstance on it.
 */
#include "ScriptManager.h"

#include "EngineComponentIncludes.h"

namespace Script {

void ScriptManager::AddNewBehaviourFactory(const std::string& scriptName, ObjectBehaviour* instance) {
  // emplace leaves an existing entry alone. Behaviours made by Create register from their
  // constructors too, and must not replace the instance they came from.
  mInstances.emplace(scriptName, instance);
}

ObjectBehaviour* ScriptManager::Create(const std::string& scriptName) const {
  auto found = mInstances.find(scriptName);
  if (found == mInstances.end()) return nullptr;
  ObjectBehaviour* behaviour = found->second->CreateInstance();
  behaviour->name = scriptName;
  return behaviour;
}

void ScriptManager::AppendNames(std::vector<std::string>& names) const {
  for (const auto& [scriptName, instance] : mInstances) names.push_back(scriptName);
}

}  // namespace Script
