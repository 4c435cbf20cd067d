#pragma once
#include <SDL_events.h>

#include <bitset>
#include <cstdint>

#include "platform/MessageCodes.h"

// Turns SDL events into the window messages the engine's systems read. Pure: it touches no
// SDL state, so a headless test can feed it hand-made events.
namespace Platform {

struct TranslatedMessage {
  uint32_t message = 0;
  uint64_t wParam = 0;
  int64_t lParam = 0;
  const char* droppedPath = nullptr;  // WM_DROPFILES only; owned by the SDL event
};

// A text event gives one WM_CHAR per code point, and its text field holds 32 bytes, so never
// more than 32 code points; every other event gives at most two messages.
inline constexpr int kMaxMessagesPerEvent = 32;

// What translation needs to remember between events.
struct TranslationContext {
  int clientWidth = 0;       // the window's client size, for size messages without one
  int clientHeight = 0;
  bool dropInProgress = false;      // between SDL_DROPBEGIN and SDL_DROPCOMPLETE
  bool dropDelivered = false;       // the first file of this drop went out already
  WindowPosition windowPosition;    // what WM_WINDOWPOSCHANGED's lParam points to
  int cursorX = 0;                  // client cursor from the last mouse event
  int cursorY = 0;
  bool altHeld = false;             // keys pressed with Alt are system keys
  bool maximized = false;           // size changes while maximised are reported as such
  std::bitset<256> plainKeysDown;   // keys that went down as WM_KEYDOWN: their release is a WM_KEYUP
};

// Writes up to kMaxMessagesPerEvent messages into out and returns how many.
int TranslateEvent(const SDL_Event& event, TranslationContext& context, TranslatedMessage* out);

}  // namespace Platform
