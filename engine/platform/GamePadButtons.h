/*
 * Gives each pad button a bit of its own in a 16-bit word, so held buttons combine with OR and one
 * is tested with AND: up and right together are 0x0001 | 0x0008 = 0x0009.
 */
#pragma once
#include <cstdint>

// Button masks of the pad's button word.
namespace Platform {

inline constexpr uint16_t GAMEPAD_DPAD_UP = 0x0001;
inline constexpr uint16_t GAMEPAD_DPAD_DOWN = 0x0002;
inline constexpr uint16_t GAMEPAD_DPAD_LEFT = 0x0004;
inline constexpr uint16_t GAMEPAD_DPAD_RIGHT = 0x0008;
inline constexpr uint16_t GAMEPAD_START = 0x0010;
inline constexpr uint16_t GAMEPAD_BACK = 0x0020;
inline constexpr uint16_t GAMEPAD_LEFT_THUMB = 0x0040;
inline constexpr uint16_t GAMEPAD_RIGHT_THUMB = 0x0080;
inline constexpr uint16_t GAMEPAD_LEFT_SHOULDER = 0x0100;
inline constexpr uint16_t GAMEPAD_RIGHT_SHOULDER = 0x0200;
inline constexpr uint16_t GAMEPAD_A = 0x1000;
inline constexpr uint16_t GAMEPAD_B = 0x2000;
inline constexpr uint16_t GAMEPAD_X = 0x4000;
inline constexpr uint16_t GAMEPAD_Y = 0x8000;

}  // namespace Platform
