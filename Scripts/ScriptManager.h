#pragma once
#include <map>
#include <string>
#include <vector>

namespace Script {

class ObjectBehaviour;

// The module's scripts by name. Each script's instance in StaticVars.cpp registers itself from
// its constructor; behaviours the engine asks for are made from that instance.
class ScriptManager {
 public:
  // The first registration of a name is kept: behaviours made later run the same constructor.
  void AddNewBehaviourFactory(const std::string& scriptName, ObjectBehaviour* instance);
  // A new behaviour of that script, or null for an unknown name.
  ObjectBehaviour* Create(const std::string& scriptName) const;
  void AppendNames(std::vector<std::string>& names) const;

  static ScriptManager* manager;

 private:
  std::map<std::string, ObjectBehaviour*> mInstances;
};

}  // namespace Script
