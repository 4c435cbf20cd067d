/*
 * Connects the engine to a script module through function pointers looked up by name. Open drops
 * the previous library, resolves the exports, then compares interface versions; a failure at
 * either check closes the library again. Open leaves `loaded` false even on success.
 */
#include "scripting/ScriptModule.h"

namespace Framework {

namespace {

template <typename Function>
bool Resolve(const Platform::SharedLibrary& library, const char* name, Function& function, std::string& missing) {
  // Only the first missing name is kept for the message; later lookups still run.
  function = reinterpret_cast<Function>(library.Symbol(name));
  if (!function && missing.empty()) missing = name;
  return function != nullptr;
}

}  // namespace

bool ScriptModule::Open(std::string& reason) {
  Close();
  if (!library.Open(path, reason)) return false;
  std::string missing;
  Resolve(library, "BindScript", bindScript, missing);
  // The string must match the exported symbol letter for letter, including this spelling.
  Resolve(library, "UnBindScipt", unBindScript, missing);
  Resolve(library, "CreateInput", createInput, missing);
  Resolve(library, "AddScript", addScript, missing);
  Resolve(library, "CloseApplication", closeApplication, missing);
  Resolve(library, "BindDebugger", bindDebugger, missing);
  Resolve(library, "Unload", unload, missing);
  Resolve(library, "BindUI", bindUI, missing);
  Resolve(library, "BindFactory", bindFactory, missing);
  Resolve(library, "UpdateDialogSystem", updateDialogSystem, missing);
  ScriptAbiVersionFn abiVersion = nullptr;
  Resolve(library, "ScriptAbiVersion", abiVersion, missing);
  // The version function may be called only once no export is missing, since its pointer would
  // otherwise be null.
  if (!missing.empty()) {
    reason = path + " does not export " + missing;
  } else if (abiVersion() != kScriptAbiVersion) {
    reason = path + " was built for script interface version " + std::to_string(abiVersion()) +
             ", this engine has version " + std::to_string(kScriptAbiVersion);
  } else {
    return true;
  }
  Close();
  return false;
}

void ScriptModule::Close() {
  // The pointers lead into the library's code, so they are cleared along with it. `path` stays, so
  // Open can be called again.
  library.Close();
  bindScript = nullptr;
  bindDebugger = nullptr;
  unBindScript = nullptr;
  closeApplication = nullptr;
  bindFactory = nullptr;
  createInput = nullptr;
  unload = nullptr;
  addScript = nullptr;
  bindUI = nullptr;
  updateDialogSystem = nullptr;
  loaded = false;
}

}  // namespace Framework
