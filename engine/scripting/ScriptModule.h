#pragma once
#include <string>

#include "platform/SharedLibrary.h"
#include "scripting/ScriptExports.h"

namespace Framework {

// One loaded script module: its library and entry points.
struct ScriptModule {
  BindScriptFn bindScript = nullptr;
  BindDebuggerFn bindDebugger = nullptr;
  UnBindSciptFn unBindScript = nullptr;
  CloseApplicationFn closeApplication = nullptr;
  BindFactoryFn bindFactory = nullptr;
  CreateInputFn createInput = nullptr;
  Platform::SharedLibrary library;
  UnloadFn unload = nullptr;
  AddScriptFn addScript = nullptr;
  BindUIFn bindUI = nullptr;
  bool loaded = false;
  std::string path;
  UpdateDialogSystemFn updateDialogSystem = nullptr;

  // Opens the library and resolves every export; on any failure nothing is kept and the reason
  // says what was wrong.
  bool Open(std::string& reason);
  void Close();
};

}  // namespace Framework
