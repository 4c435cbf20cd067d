/*
 * Gives the engine one set of key numbers, equal to the Windows virtual-key codes. They are not
 * character codes beyond letters and digits, and many overlap ASCII: '.' is 0x2E, which here is
 * VK_DELETE, and 'a' is 0x61, the numpad 1 key. Punctuation therefore needs the VK_OEM names, and
 * letters must be upper case.
 */
#pragma once

// Virtual-key codes: the key numbers that input, the editor and the script module use.
// Letters and digits are their upper-case ASCII codes ('A', '7').
namespace Platform {

inline constexpr int VK_LBUTTON = 0x01;
inline constexpr int VK_RBUTTON = 0x02;
inline constexpr int VK_MBUTTON = 0x04;
inline constexpr int VK_BACK = 0x08;
inline constexpr int VK_TAB = 0x09;
inline constexpr int VK_RETURN = 0x0D;
inline constexpr int VK_SHIFT = 0x10;
inline constexpr int VK_CONTROL = 0x11;
// The Alt key.
inline constexpr int VK_MENU = 0x12;
inline constexpr int VK_PAUSE = 0x13;
inline constexpr int VK_CAPITAL = 0x14;
inline constexpr int VK_ESCAPE = 0x1B;
inline constexpr int VK_SPACE = 0x20;
// Page Up; VK_NEXT is Page Down.
inline constexpr int VK_PRIOR = 0x21;
inline constexpr int VK_NEXT = 0x22;
inline constexpr int VK_END = 0x23;
inline constexpr int VK_HOME = 0x24;
inline constexpr int VK_LEFT = 0x25;
inline constexpr int VK_UP = 0x26;
inline constexpr int VK_RIGHT = 0x27;
inline constexpr int VK_DOWN = 0x28;
inline constexpr int VK_SNAPSHOT = 0x2C;
inline constexpr int VK_INSERT = 0x2D;
inline constexpr int VK_DELETE = 0x2E;
inline constexpr int VK_LWIN = 0x5B;
inline constexpr int VK_RWIN = 0x5C;
inline constexpr int VK_APPS = 0x5D;
// Digit n is VK_NUMPAD0 + n, so 5 is 0x65.
inline constexpr int VK_NUMPAD0 = 0x60;  // through VK_NUMPAD9 = 0x69
inline constexpr int VK_MULTIPLY = 0x6A;
inline constexpr int VK_ADD = 0x6B;
inline constexpr int VK_SUBTRACT = 0x6D;
inline constexpr int VK_DECIMAL = 0x6E;
inline constexpr int VK_DIVIDE = 0x6F;
// Function key n is VK_F1 + n - 1, so F5 is 0x74.
inline constexpr int VK_F1 = 0x70;  // through VK_F24 = 0x87
inline constexpr int VK_F10 = 0x79;
inline constexpr int VK_F24 = 0x87;
inline constexpr int VK_NUMLOCK = 0x90;
inline constexpr int VK_SCROLL = 0x91;
// The characters beside the VK_OEM codes are those of a US keyboard without Shift.
inline constexpr int VK_OEM_1 = 0xBA;       // ;
inline constexpr int VK_OEM_PLUS = 0xBB;    // =
inline constexpr int VK_OEM_COMMA = 0xBC;   // ,
inline constexpr int VK_OEM_MINUS = 0xBD;   // -
inline constexpr int VK_OEM_PERIOD = 0xBE;  // .
inline constexpr int VK_OEM_2 = 0xBF;       // /
inline constexpr int VK_OEM_3 = 0xC0;       // `
inline constexpr int VK_OEM_4 = 0xDB;       // [
inline constexpr int VK_OEM_5 = 0xDC;       // backslash
inline constexpr int VK_OEM_6 = 0xDD;       // ]
inline constexpr int VK_OEM_7 = 0xDE;       // '

}  // namespace Platform
