/*
 * Checks the mapping between SDL key codes and Windows virtual-key codes in both directions. A
 * table gives hand-picked pairs, and loops then cover whole ranges and the round trip from each
 * code. Several SDL keys may share one virtual key, so the way back can return just one of them.
 */
#include <gtest/gtest.h>

#include <SDL_keyboard.h>

#include "platform/KeyMap.h"
#include "platform/VirtualKeys.h"

using namespace Platform;

namespace {

struct KeyCase {
  SDL_Keycode sdlKey;
  int virtualKey;
  bool canonical;  // the key a virtual-key code turns back into
};

// Return and keypad Enter both give VK_RETURN, and the left and right Shift, Ctrl and Alt keys
// share a code too. One row of such a pair is canonical and the other is not. The two GUI keys
// have codes of their own, so both are canonical.
const KeyCase kKeyCases[] = {
    {SDLK_a, 'A', true},
    {SDLK_m, 'M', true},
    {SDLK_z, 'Z', true},
    {SDLK_0, '0', true},
    {SDLK_9, '9', true},
    {SDLK_F1, 0x70, true},
    {SDLK_F10, VK_F10, true},
    {SDLK_F12, 0x7B, true},
    {SDLK_F13, 0x7C, true},
    {SDLK_F24, VK_F24, true},
    {SDLK_LEFT, VK_LEFT, true},
    {SDLK_UP, VK_UP, true},
    {SDLK_RIGHT, VK_RIGHT, true},
    {SDLK_DOWN, VK_DOWN, true},
    {SDLK_ESCAPE, VK_ESCAPE, true},
    {SDLK_RETURN, VK_RETURN, true},
    {SDLK_KP_ENTER, VK_RETURN, false},
    {SDLK_TAB, VK_TAB, true},
    {SDLK_BACKSPACE, VK_BACK, true},
    {SDLK_SPACE, VK_SPACE, true},
    {SDLK_LSHIFT, VK_SHIFT, true},
    {SDLK_RSHIFT, VK_SHIFT, false},
    {SDLK_LCTRL, VK_CONTROL, true},
    {SDLK_RCTRL, VK_CONTROL, false},
    {SDLK_LALT, VK_MENU, true},
    {SDLK_RALT, VK_MENU, false},
    {SDLK_DELETE, VK_DELETE, true},
    {SDLK_INSERT, VK_INSERT, true},
    {SDLK_HOME, VK_HOME, true},
    {SDLK_END, VK_END, true},
    {SDLK_PAGEUP, VK_PRIOR, true},
    {SDLK_PAGEDOWN, VK_NEXT, true},
    {SDLK_KP_0, VK_NUMPAD0, true},
    {SDLK_KP_9, VK_NUMPAD0 + 9, true},
    {SDLK_KP_MULTIPLY, VK_MULTIPLY, true},
    {SDLK_KP_PLUS, VK_ADD, true},
    {SDLK_KP_MINUS, VK_SUBTRACT, true},
    {SDLK_KP_PERIOD, VK_DECIMAL, true},
    {SDLK_KP_DIVIDE, VK_DIVIDE, true},
    {SDLK_SEMICOLON, VK_OEM_1, true},
    {SDLK_EQUALS, VK_OEM_PLUS, true},
    {SDLK_COMMA, VK_OEM_COMMA, true},
    {SDLK_MINUS, VK_OEM_MINUS, true},
    {SDLK_PERIOD, VK_OEM_PERIOD, true},
    {SDLK_SLASH, VK_OEM_2, true},
    {SDLK_BACKQUOTE, VK_OEM_3, true},
    {SDLK_LEFTBRACKET, VK_OEM_4, true},
    {SDLK_BACKSLASH, VK_OEM_5, true},
    {SDLK_RIGHTBRACKET, VK_OEM_6, true},
    {SDLK_QUOTE, VK_OEM_7, true},
    {SDLK_CAPSLOCK, VK_CAPITAL, true},
    {SDLK_PAUSE, VK_PAUSE, true},
    {SDLK_PRINTSCREEN, VK_SNAPSHOT, true},
    {SDLK_LGUI, VK_LWIN, true},
    {SDLK_RGUI, VK_RWIN, true},
    {SDLK_APPLICATION, VK_APPS, true},
    {SDLK_NUMLOCKCLEAR, VK_NUMLOCK, true},
    {SDLK_SCROLLLOCK, VK_SCROLL, true},
};

}  // namespace

TEST(KeyMap, MapsEachKeyBothWays) {
  for (const KeyCase& key : kKeyCases) {
    SCOPED_TRACE(SDL_GetKeyName(key.sdlKey));
    EXPECT_EQ(VirtualKeyFromSdl(key.sdlKey), key.virtualKey);
    // A non-canonical key has to come back as some other key: keypad Enter goes to VK_RETURN,
    // which returns SDLK_RETURN.
    if (key.canonical) EXPECT_EQ(SdlKeyFromVirtualKey(key.virtualKey), key.sdlKey);
    else EXPECT_NE(SdlKeyFromVirtualKey(key.virtualKey), key.sdlKey);
  }
}

TEST(KeyMap, EveryLetterDigitAndFunctionKeyIsMapped) {
  for (int offset = 0; offset < 26; ++offset) EXPECT_EQ(VirtualKeyFromSdl(SDLK_a + offset), 'A' + offset);
  for (int offset = 0; offset < 10; ++offset) {
    EXPECT_EQ(VirtualKeyFromSdl(SDLK_0 + offset), '0' + offset);
    // This asks only for some mapping, because SDL numbers keypad 0 after keypad 9 and adding the
    // offset to SDLK_KP_0 would name wrong keys.
    EXPECT_NE(SdlKeyFromVirtualKey(VK_NUMPAD0 + offset), SDLK_UNKNOWN);
  }
  for (int vk = VK_F1; vk <= VK_F24; ++vk) EXPECT_NE(SdlKeyFromVirtualKey(vk), SDLK_UNKNOWN) << vk;
}

// The round trip starts from the virtual key, since starting from an SDL key fails for the
// non-canonical ones.
TEST(KeyMap, EveryMappedVirtualKeyComesBackToItself) {
  int mappedCount = 0;
  for (int vk = 0; vk < 256; ++vk) {
    const SDL_Keycode key = SdlKeyFromVirtualKey(vk);
    if (key == SDLK_UNKNOWN) continue;
    ++mappedCount;
    EXPECT_EQ(VirtualKeyFromSdl(key), vk) << "virtual key " << vk;
  }
  // Every canonical case of the table above is among them.
  for (const KeyCase& key : kKeyCases) EXPECT_NE(SdlKeyFromVirtualKey(key.virtualKey), SDLK_UNKNOWN);
  // Without this, a map that knew no keys would skip every pass of the loop and raise no failure
  // there.
  EXPECT_GT(mappedCount, 0);
}

TEST(KeyMap, UnknownKeysMapToNothing) {
  // The last entry is a printable key outside ASCII, which must give 0 and not its own character
  // code.
  const SDL_Keycode unmapped[] = {SDLK_UNKNOWN, SDLK_VOLUMEUP, SDLK_AUDIOPLAY, SDLK_KP_EQUALSAS400, 0x00E9};
  for (SDL_Keycode key : unmapped)
    EXPECT_EQ(VirtualKeyFromSdl(key), 0) << key;
  // Mouse buttons have virtual-key codes but no keyboard key. The values 256, 300 and -1 lie
  // outside the byte range and have to be turned down like any unmapped code.
  for (int vk : {0, VK_LBUTTON, VK_RBUTTON, VK_MBUTTON, 0x07, 0xFF, 256, 300, -1})
    EXPECT_EQ(SdlKeyFromVirtualKey(vk), SDLK_UNKNOWN) << vk;
}
