#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The functions every script module exports (C linkage, so the names are the symbols), and the
// layout version that engine and module must agree on.
namespace Framework {
class IInput;
class IGPInput;
class IObjectBehaviour;
class IRaycaster;
class IUIHelper;
class IFactory;
}  // namespace Framework

// Raise when any interface shared with modules changes its slots or data layout.
inline constexpr uint32_t kScriptAbiVersion = 1;

namespace Script {
extern "C" {
void BindScript(std::vector<std::string>& scriptNames);
void UnBindScipt();
void CreateInput(Framework::IInput* input, Framework::IGPInput* gamePad);
Framework::IObjectBehaviour* AddScript(const std::string& scriptName);
void CloseApplication();
void BindDebugger(Framework::IRaycaster* raycaster);
void Unload();
void BindUI(Framework::IUIHelper* ui);
void BindFactory(Framework::IFactory* factory);
void UpdateDialogSystem();
uint32_t ScriptAbiVersion();
}
}  // namespace Script

namespace Framework {

// The engine's view of the exports, resolved by name from a loaded module.
using BindScriptFn = void (*)(std::vector<std::string>&);
using UnBindSciptFn = void (*)();
using CreateInputFn = void (*)(IInput*, IGPInput*);
using AddScriptFn = IObjectBehaviour* (*)(const std::string&);
using CloseApplicationFn = void (*)();
using BindDebuggerFn = void (*)(IRaycaster*);
using UnloadFn = void (*)();
using BindUIFn = void (*)(IUIHelper*);
using BindFactoryFn = void (*)(IFactory*);
using UpdateDialogSystemFn = void (*)();
using ScriptAbiVersionFn = uint32_t (*)();

}  // namespace Framework
