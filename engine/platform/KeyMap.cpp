/*
 * Translates key codes in both directions by scanning one constant table from the top and taking
 * the first match. Several SDL keys may share a virtual-key code, so the trip from SDL and back
 * can lose the side or the keypad: right shift becomes VK_SHIFT, which turns back into left shift.
 * A new key needs one row, and its place matters when another row already has the same virtual-key
 * code.
 */
#include "platform/KeyMap.h"

#include <iterator>

#include "platform/VirtualKeys.h"

namespace Platform {

namespace {

// One row serves both lookups, so the two directions cannot drift apart.
struct KeyPair {
  SDL_Keycode sdlKey;
  // Letters and digits use their ASCII character as the code, letters in upper case, while SDL's
  // letter keys are lower case: 'a' (97) pairs with 'A' (65), whether or not shift is held.
  int virtualKey;
};

// Where two SDL keys share a virtual-key code, the first one listed (the left or main key) is
// the one a virtual-key code turns back into.
constexpr KeyPair kKeyPairs[] = {
    {SDLK_a, 'A'}, {SDLK_b, 'B'}, {SDLK_c, 'C'}, {SDLK_d, 'D'}, {SDLK_e, 'E'}, {SDLK_f, 'F'}, {SDLK_g, 'G'},
    {SDLK_h, 'H'}, {SDLK_i, 'I'}, {SDLK_j, 'J'}, {SDLK_k, 'K'}, {SDLK_l, 'L'}, {SDLK_m, 'M'}, {SDLK_n, 'N'},
    {SDLK_o, 'O'}, {SDLK_p, 'P'}, {SDLK_q, 'Q'}, {SDLK_r, 'R'}, {SDLK_s, 'S'}, {SDLK_t, 'T'}, {SDLK_u, 'U'},
    {SDLK_v, 'V'}, {SDLK_w, 'W'}, {SDLK_x, 'X'}, {SDLK_y, 'Y'}, {SDLK_z, 'Z'},

    {SDLK_0, '0'}, {SDLK_1, '1'}, {SDLK_2, '2'}, {SDLK_3, '3'}, {SDLK_4, '4'},
    {SDLK_5, '5'}, {SDLK_6, '6'}, {SDLK_7, '7'}, {SDLK_8, '8'}, {SDLK_9, '9'},

    {SDLK_F1, VK_F1 + 0},    {SDLK_F2, VK_F1 + 1},    {SDLK_F3, VK_F1 + 2},    {SDLK_F4, VK_F1 + 3},
    {SDLK_F5, VK_F1 + 4},    {SDLK_F6, VK_F1 + 5},    {SDLK_F7, VK_F1 + 6},    {SDLK_F8, VK_F1 + 7},
    {SDLK_F9, VK_F1 + 8},    {SDLK_F10, VK_F1 + 9},   {SDLK_F11, VK_F1 + 10},  {SDLK_F12, VK_F1 + 11},
    {SDLK_F13, VK_F1 + 12},  {SDLK_F14, VK_F1 + 13},  {SDLK_F15, VK_F1 + 14},  {SDLK_F16, VK_F1 + 15},
    {SDLK_F17, VK_F1 + 16},  {SDLK_F18, VK_F1 + 17},  {SDLK_F19, VK_F1 + 18},  {SDLK_F20, VK_F1 + 19},
    {SDLK_F21, VK_F1 + 20},  {SDLK_F22, VK_F1 + 21},  {SDLK_F23, VK_F1 + 22},  {SDLK_F24, VK_F1 + 23},

    {SDLK_LEFT, VK_LEFT}, {SDLK_UP, VK_UP}, {SDLK_RIGHT, VK_RIGHT}, {SDLK_DOWN, VK_DOWN},

    {SDLK_ESCAPE, VK_ESCAPE},
    {SDLK_RETURN, VK_RETURN},
    {SDLK_KP_ENTER, VK_RETURN},
    {SDLK_TAB, VK_TAB},
    {SDLK_BACKSPACE, VK_BACK},
    {SDLK_SPACE, VK_SPACE},
    {SDLK_LSHIFT, VK_SHIFT},
    {SDLK_RSHIFT, VK_SHIFT},
    {SDLK_LCTRL, VK_CONTROL},
    {SDLK_RCTRL, VK_CONTROL},
    {SDLK_LALT, VK_MENU},
    {SDLK_RALT, VK_MENU},
    {SDLK_DELETE, VK_DELETE},
    {SDLK_INSERT, VK_INSERT},
    {SDLK_HOME, VK_HOME},
    {SDLK_END, VK_END},
    {SDLK_PAGEUP, VK_PRIOR},
    {SDLK_PAGEDOWN, VK_NEXT},

    {SDLK_KP_0, VK_NUMPAD0 + 0}, {SDLK_KP_1, VK_NUMPAD0 + 1}, {SDLK_KP_2, VK_NUMPAD0 + 2},
    {SDLK_KP_3, VK_NUMPAD0 + 3}, {SDLK_KP_4, VK_NUMPAD0 + 4}, {SDLK_KP_5, VK_NUMPAD0 + 5},
    {SDLK_KP_6, VK_NUMPAD0 + 6}, {SDLK_KP_7, VK_NUMPAD0 + 7}, {SDLK_KP_8, VK_NUMPAD0 + 8},
    {SDLK_KP_9, VK_NUMPAD0 + 9},
    {SDLK_KP_MULTIPLY, VK_MULTIPLY},
    {SDLK_KP_PLUS, VK_ADD},
    {SDLK_KP_MINUS, VK_SUBTRACT},
    {SDLK_KP_PERIOD, VK_DECIMAL},
    {SDLK_KP_DIVIDE, VK_DIVIDE},

    {SDLK_SEMICOLON, VK_OEM_1},
    {SDLK_EQUALS, VK_OEM_PLUS},
    {SDLK_COMMA, VK_OEM_COMMA},
    {SDLK_MINUS, VK_OEM_MINUS},
    {SDLK_PERIOD, VK_OEM_PERIOD},
    {SDLK_SLASH, VK_OEM_2},
    {SDLK_BACKQUOTE, VK_OEM_3},
    {SDLK_LEFTBRACKET, VK_OEM_4},
    {SDLK_BACKSLASH, VK_OEM_5},
    {SDLK_RIGHTBRACKET, VK_OEM_6},
    {SDLK_QUOTE, VK_OEM_7},

    {SDLK_CAPSLOCK, VK_CAPITAL},
    {SDLK_PAUSE, VK_PAUSE},
    {SDLK_PRINTSCREEN, VK_SNAPSHOT},
    {SDLK_LGUI, VK_LWIN},
    {SDLK_RGUI, VK_RWIN},
    {SDLK_APPLICATION, VK_APPS},
    {SDLK_NUMLOCKCLEAR, VK_NUMLOCK},
    {SDLK_SCROLLLOCK, VK_SCROLL},
};

}  // namespace

int VirtualKeyFromSdl(SDL_Keycode key) {
  // The table has no row for the unknown key, so this gives the same 0 as a full scan would, just
  // sooner.
  if (key == SDLK_UNKNOWN) return 0;
  // SDL keys are not repeated in the table, so row order has no effect in this direction. SDLK_F5,
  // for example, gives VK_F1 + 4.
  for (const KeyPair& pair : kKeyPairs)
    if (pair.sdlKey == key) return pair.virtualKey;
  return 0;
}

SDL_Keycode SdlKeyFromVirtualKey(int virtualKey) {
  if (virtualKey == 0) return SDLK_UNKNOWN;
  // Here row order decides: VK_RETURN gives SDLK_RETURN because that row stands above
  // SDLK_KP_ENTER. Moving the keypad row up would make injected Return presses arrive as the
  // keypad's Enter.
  for (const KeyPair& pair : kKeyPairs)
    if (pair.virtualKey == virtualKey) return pair.sdlKey;
  return SDLK_UNKNOWN;
}

}  // namespace Platform
