#pragma once
#include <cstdint>

// Window message numbers and their argument values. The engine's systems were written against
// these numbers; the platform layer produces them from SDL events (EventTranslation.h).
namespace Platform {

inline constexpr uint32_t WM_DESTROY = 0x0002;
inline constexpr uint32_t WM_SIZE = 0x0005;
inline constexpr uint32_t WM_ACTIVATE = 0x0006;
inline constexpr uint32_t WM_PAINT = 0x000F;
inline constexpr uint32_t WM_CLOSE = 0x0010;
inline constexpr uint32_t WM_QUIT = 0x0012;
inline constexpr uint32_t WM_ACTIVATEAPP = 0x001C;
inline constexpr uint32_t WM_WINDOWPOSCHANGED = 0x0047;
inline constexpr uint32_t WM_KEYDOWN = 0x0100;
inline constexpr uint32_t WM_KEYUP = 0x0101;
inline constexpr uint32_t WM_CHAR = 0x0102;
inline constexpr uint32_t WM_SYSKEYDOWN = 0x0104;
inline constexpr uint32_t WM_SYSKEYUP = 0x0105;
inline constexpr uint32_t WM_MOUSEMOVE = 0x0200;
inline constexpr uint32_t WM_LBUTTONDOWN = 0x0201;
inline constexpr uint32_t WM_LBUTTONUP = 0x0202;
inline constexpr uint32_t WM_RBUTTONDOWN = 0x0204;
inline constexpr uint32_t WM_RBUTTONUP = 0x0205;
inline constexpr uint32_t WM_MBUTTONDOWN = 0x0207;
inline constexpr uint32_t WM_MBUTTONUP = 0x0208;
inline constexpr uint32_t WM_MOUSEWHEEL = 0x020A;
inline constexpr uint32_t WM_DROPFILES = 0x0233;

// WM_SIZE wParam
inline constexpr uint64_t SIZE_RESTORED = 0;
inline constexpr uint64_t SIZE_MINIMIZED = 1;
inline constexpr uint64_t SIZE_MAXIMIZED = 2;

// WM_ACTIVATE wParam
inline constexpr uint64_t WA_INACTIVE = 0;
inline constexpr uint64_t WA_ACTIVE = 1;
inline constexpr uint64_t WA_CLICKACTIVE = 2;

// One notch of the mouse wheel.
inline constexpr int WHEEL_DELTA = 120;

// Bit 30 of a key message's lParam: the key was already down (auto-repeat).
inline constexpr int64_t KEY_PREVIOUSLY_DOWN = int64_t(1) << 30;

// What a WM_WINDOWPOSCHANGED lParam points to: the window's outer rectangle in screen pixels.
struct WindowPosition {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// Packs two 16-bit values the way window messages carry sizes and points.
constexpr int64_t PackLowHigh(int low, int high) {
  return int64_t((uint32_t(uint16_t(low))) | (uint32_t(uint16_t(high)) << 16));
}
constexpr int LowWord(int64_t value) { return int(uint16_t(uint64_t(value) & 0xFFFF)); }
constexpr int HighWord(int64_t value) { return int(uint16_t((uint64_t(value) >> 16) & 0xFFFF)); }

}  // namespace Platform
