// A script module for the engine's tests, built in several versions from one source:
// ORX_MODULE_VERSION 1 or 2 (different fields), ORX_MODULE_MISSING_EXPORT, ORX_MODULE_WRONG_ABI.
#include <string>
#include <vector>

#include "scripting/ScriptBehaviour.h"
#include "scripting/ScriptExports.h"

#define ORX_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Counts every call it gets, so tests can read the passes back through the fields.
class Counter : public Script::Behaviour {
 public:
  Counter() {
    Reflect("count", count);
    Reflect("updates", updates);
    Reflect("physicsUpdates", physicsUpdates);
    Reflect("lateUpdates", lateUpdates);
    Reflect("alwaysUpdates", alwaysUpdates);
    Reflect("initializes", initializes);
    Reflect("starts", starts);
    Reflect("speed", speed);
#if ORX_MODULE_VERSION == 2
    Reflect("label", label);
#endif
  }
  void Initialize() override { ++initializes; }
  void Start() override { ++starts; }
  void Update(float) override { ++updates; }
  void PhysicsUpdate(float) override { ++physicsUpdates; }
  void LateUpdate(float) override { ++lateUpdates; }
  void AlwaysUpdate(float) override { ++alwaysUpdates; }

  int count = 0;
  int updates = 0, physicsUpdates = 0, lateUpdates = 0, alwaysUpdates = 0, initializes = 0, starts = 0;
#if ORX_MODULE_VERSION == 2
  int speed = 2;  // the type changed: a reload must not copy the old float into it
  std::string label = "v2";
#else
  float speed = 1.5f;
#endif
};

class Other : public Counter {};

}  // namespace

ORX_EXPORT void BindScript(std::vector<std::string>& names) {
  names.push_back("Counter");
  names.push_back("Other");
}
ORX_EXPORT void UnBindScipt() {}
ORX_EXPORT void CreateInput(Framework::IInput*, Framework::IGPInput*) {}
ORX_EXPORT Framework::IObjectBehaviour* AddScript(const std::string& scriptName) {
  Framework::IObjectBehaviour* behaviour = nullptr;
  if (scriptName == "Counter") behaviour = new Counter();
  if (scriptName == "Other") behaviour = new Other();
  if (behaviour) behaviour->name = scriptName;
  return behaviour;
}
ORX_EXPORT void CloseApplication() {}
ORX_EXPORT void BindDebugger(Framework::IRaycaster*) {}
ORX_EXPORT void Unload() {}
ORX_EXPORT void BindUI(Framework::IUIHelper*) {}
ORX_EXPORT void BindFactory(Framework::IFactory*) {}
#ifndef ORX_MODULE_MISSING_EXPORT
ORX_EXPORT void UpdateDialogSystem() {}
#endif
ORX_EXPORT uint32_t ScriptAbiVersion() {
#ifdef ORX_MODULE_WRONG_ABI
  return kScriptAbiVersion + 1;
#else
  return kScriptAbiVersion;
#endif
}
