#include "ScriptGlobals.h"
#include "ScriptIncludes.h"
#include "scripting/ScriptExports.h"

// The module is built with hidden visibility; only the exports are seen by the engine.
#define SCRIPT_EXPORT __attribute__((visibility("default")))

namespace Script {

Framework::IInput* gInput = nullptr;
Framework::IGPInput* gGamePad = nullptr;
Framework::IRaycaster* gRaycaster = nullptr;
Framework::IUIHelper* gUI = nullptr;
Framework::IFactory* gFactory = nullptr;

namespace {

using Creator = Framework::IObjectBehaviour* (*)();

template <typename T>
Framework::IObjectBehaviour* Create() {
  return new T();
}

struct ScriptEntry {
  const char* name;
  Creator create;
};

// Every behaviour the module can make, by script name. The script generator adds a line for
// each new script above the closing brace.
constexpr ScriptEntry kScripts[] = {
    {"Bobber", &Create<Bobber>},
    {"ContactGlow", &Create<ContactGlow>},
    {"Spinner", &Create<Spinner>},
};

}  // namespace

extern "C" {

SCRIPT_EXPORT void BindScript(std::vector<std::string>& scriptNames) {
  for (const ScriptEntry& entry : kScripts) scriptNames.emplace_back(entry.name);
}

SCRIPT_EXPORT void UnBindScipt() {
  gInput = nullptr;
  gGamePad = nullptr;
}

SCRIPT_EXPORT void CreateInput(Framework::IInput* input, Framework::IGPInput* gamePad) {
  gInput = input;
  gGamePad = gamePad;
}

SCRIPT_EXPORT Framework::IObjectBehaviour* AddScript(const std::string& scriptName) {
  for (const ScriptEntry& entry : kScripts) {
    if (scriptName != entry.name) continue;
    Framework::IObjectBehaviour* behaviour = entry.create();
    behaviour->name = scriptName;
    return behaviour;
  }
  return nullptr;
}

SCRIPT_EXPORT void CloseApplication() {
  gRaycaster = nullptr;
  gUI = nullptr;
  gFactory = nullptr;
}

SCRIPT_EXPORT void BindDebugger(Framework::IRaycaster* raycaster) { gRaycaster = raycaster; }

// Behaviours keep no module-wide state between levels.
SCRIPT_EXPORT void Unload() {}

SCRIPT_EXPORT void BindUI(Framework::IUIHelper* ui) { gUI = ui; }

SCRIPT_EXPORT void BindFactory(Framework::IFactory* factory) { gFactory = factory; }

SCRIPT_EXPORT void UpdateDialogSystem() {}

SCRIPT_EXPORT uint32_t ScriptAbiVersion() { return kScriptAbiVersion; }

}  // extern "C"

}  // namespace Script
