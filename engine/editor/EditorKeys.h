#pragma once
#include "platform/VirtualKeys.h"

// The function keys the editor answers to (F1 .. F24 are consecutive virtual-key codes).
namespace Framework {

inline constexpr int kKeyF1 = Platform::VK_F1;
inline constexpr int kKeyF2 = Platform::VK_F1 + 1;
inline constexpr int kKeyF3 = Platform::VK_F1 + 2;
inline constexpr int kKeyF4 = Platform::VK_F1 + 3;
inline constexpr int kKeyF5 = Platform::VK_F1 + 4;
inline constexpr int kKeyF7 = Platform::VK_F1 + 6;
inline constexpr int kKeyF8 = Platform::VK_F1 + 7;
inline constexpr int kKeyF11 = Platform::VK_F1 + 10;

}  // namespace Framework
