// A script module for the engine's tests, built in several versions from one source:
// ORX_MODULE_VERSION 1 or 2 (different fields), ORX_MODULE_MISSING_EXPORT, ORX_MODULE_WRONG_ABI,
// ORX_MODULE_WITHOUT_OTHER (the script "Other" is not in it).
#include <string>
#include <vector>

#include "objects/Serializer.h"
#include "scripting/ScriptBehaviour.h"
#include "scripting/ScriptExports.h"

// The loader's check for missing functions goes by plain names, so each function below needs C
// linkage and must be visible.
#define ORX_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Counts every call it gets, so tests can read the passes back through the fields.
class Counter : public Script::Behaviour {
 public:
  // The tests read these fields through int pointers, which fits all the counters. speed is an int
  // only in version 2, so it may be read that way only then.
  Counter() {
    Reflect("count", count);
    Reflect("updates", updates);
    Reflect("physicsUpdates", physicsUpdates);
    Reflect("lateUpdates", lateUpdates);
    Reflect("alwaysUpdates", alwaysUpdates);
    Reflect("initializes", initializes);
    Reflect("starts", starts);
    Reflect("speed", speed);
    Reflect("collisionEnters", collisionEnters);
    Reflect("collisionStays", collisionStays);
    Reflect("collisionExits", collisionExits);
    Reflect("triggerEnters", triggerEnters);
    Reflect("triggerStays", triggerStays);
    Reflect("triggerExits", triggerExits);
#if ORX_MODULE_VERSION == 2
    // Version 1 has no such field, so a reload from 1 to 2 also meets a name without an old value.
    Reflect("label", label);
#endif
  }
  void Initialize() override { ++initializes; }
  void Start() override { ++starts; }
  void Update(float) override { ++updates; }
  void PhysicsUpdate(float) override { ++physicsUpdates; }
  void LateUpdate(float) override { ++lateUpdates; }
  void AlwaysUpdate(float) override { ++alwaysUpdates; }
  void OnCollisionEnter(Framework::IComposition* other) override { Count(collisionEnters, other); }
  void OnCollisionStay(Framework::IComposition* other) override { Count(collisionStays, other); }
  void OnCollisionExit(Framework::IComposition* other) override { Count(collisionExits, other); }
  void OnTriggerEnter(Framework::IComposition* other) override { Count(triggerEnters, other); }
  void OnTriggerStay(Framework::IComposition* other) override { Count(triggerStays, other); }
  void OnTriggerExit(Framework::IComposition* other) override { Count(triggerExits, other); }
  // Only calls that name another object count.
  void Count(int& calls, Framework::IComposition* other) {
    // A callback that comes without its partner then shows up as a count that is too low.
    if (other) ++calls;
  }

  // No callback changes count, so it holds what a test or a reload put there.
  int count = 0;
  int updates = 0, physicsUpdates = 0, lateUpdates = 0, alwaysUpdates = 0, initializes = 0, starts = 0;
  int collisionEnters = 0, collisionStays = 0, collisionExits = 0;
  int triggerEnters = 0, triggerStays = 0, triggerExits = 0;
#if ORX_MODULE_VERSION == 2
  int speed = 2;  // the type changed: a reload must not copy the old float into it
  std::string label = "v2";
#else
  // Shares its name with the int of version 2, so that matching by name alone is not enough to
  // carry it over.
  float speed = 1.5f;
#endif
};

// Writes its count as its data element.
class Other : public Counter {
 public:
  // The element bears the script's name, as script data does in a saved manager. With count at 9
  // it holds a Count element whose value is 9, which a test looks for after this class has gone
  // from the module.
  void Serialize(Framework::Serializer& serializer) override {
    serializer.BeginElement("Other");
    serializer.WriteInt("Count", count);
    serializer.EndElement();
  }
};

}  // namespace

// Other is left out here and in AddScript under the same macro. Dropping it in one place only
// would list a script that cannot be made, or make one that is not listed.
ORX_EXPORT void BindScript(std::vector<std::string>& names) {
  names.push_back("Counter");
#ifndef ORX_MODULE_WITHOUT_OTHER
  names.push_back("Other");
#endif
}
ORX_EXPORT void UnBindScipt() {}
ORX_EXPORT void CreateInput(Framework::IInput*, Framework::IGPInput*) {}
// Returns null for a name this build lacks, which the engine logs as a failure to create the
// script. The caller owns what it gets.
ORX_EXPORT Framework::IObjectBehaviour* AddScript(const std::string& scriptName) {
  Framework::IObjectBehaviour* behaviour = nullptr;
  if (scriptName == "Counter") behaviour = new Counter();
#ifndef ORX_MODULE_WITHOUT_OTHER
  if (scriptName == "Other") behaviour = new Other();
#endif
  if (behaviour) behaviour->name = scriptName;
  return behaviour;
}
ORX_EXPORT void CloseApplication() {}
ORX_EXPORT void BindDebugger(Framework::IRaycaster*) {}
ORX_EXPORT void Unload() {}
ORX_EXPORT void BindUI(Framework::IUIHelper*) {}
ORX_EXPORT void BindFactory(Framework::IFactory*) {}
#ifndef ORX_MODULE_MISSING_EXPORT
// Leaving out this one function makes the variant with a missing export; its name is the one
// expected in the log.
ORX_EXPORT void UpdateDialogSystem() {}
#endif
ORX_EXPORT uint32_t ScriptAbiVersion() {
#ifdef ORX_MODULE_WRONG_ABI
  // One more than the engine's own number. All the exports are still there, so only the version
  // check can refuse this variant.
  return kScriptAbiVersion + 1;
#else
  return kScriptAbiVersion;
#endif
}
