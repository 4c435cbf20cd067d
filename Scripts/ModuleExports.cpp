/*
 * Holds the pointers that the engine binds, and the C-linkage functions it calls to bind them,
 * list the scripts and make behaviours by name.
 */
#include "EngineComponentIncludes.h"
#include "scripting/ScriptExports.h"

// The module is built with hidden visibility; only the exports are seen by the engine.
#define SCRIPT_EXPORT __attribute__((visibility("default")))

namespace Script {

// These are null from static initialisation, before the script instances are constructed, and stay
// so until the matching bind call.
Framework::IInput* gInput = nullptr;
Framework::IGPInput* gGamePad = nullptr;
Framework::IRaycaster* gRaycaster = nullptr;
Framework::IUIHelper* gUI = nullptr;
Framework::IFactory* gFactory = nullptr;

extern "C" {

SCRIPT_EXPORT void BindScript(std::vector<std::string>& scriptNames) { ScriptManager::manager->AppendNames(scriptNames); }

// Clears only the input readers; the other three pointers stay until CloseApplication or a new
// bind. With C linkage the spelling here is the exported symbol, so a rename changes what a lookup
// by name finds.
SCRIPT_EXPORT void UnBindScipt() {
  gInput = nullptr;
  gGamePad = nullptr;
}

SCRIPT_EXPORT void CreateInput(Framework::IInput* input, Framework::IGPInput* gamePad) {
  gInput = input;
  gGamePad = gamePad;
}

// Gives a new behaviour, or null when no script is registered under that name.
SCRIPT_EXPORT Framework::IObjectBehaviour* AddScript(const std::string& scriptName) {
  return ScriptManager::manager->Create(scriptName);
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
