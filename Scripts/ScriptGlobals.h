#pragma once

namespace Framework {
class IInput;
class IGPInput;
class IRaycaster;
class IUIHelper;
class IFactory;
}  // namespace Framework

// What the engine hands the module, for behaviours to use. The input readers are set after
// every load; the others may be null in some engine builds, so check before use.
namespace Script {

extern Framework::IInput* gInput;
extern Framework::IGPInput* gGamePad;
extern Framework::IRaycaster* gRaycaster;
extern Framework::IUIHelper* gUI;
extern Framework::IFactory* gFactory;

}  // namespace Script
