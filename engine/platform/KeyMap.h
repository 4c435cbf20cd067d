#pragma once
#include <SDL_keycode.h>

// Virtual-key codes from SDL key codes and back. Both sides of a key share one table.
namespace Platform {

// 0 when the key has no virtual-key code.
int VirtualKeyFromSdl(SDL_Keycode key);
// SDLK_UNKNOWN when the code names no key.
SDL_Keycode SdlKeyFromVirtualKey(int virtualKey);

}  // namespace Platform
