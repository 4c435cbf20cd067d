/*
 * Builds SDL events by hand and queues them through one helper, Push, which stamps the time and
 * logs a failure. Key, button and motion calls also update one shared record of held modifiers,
 * held buttons and cursor position, and later events copy their fields from it. The order of calls
 * therefore matters: a motion has to come before the click that should land there, and a modifier
 * press before the key it modifies. The record has no lock, so calls from several threads would
 * need one.
 */
#include "platform/InjectedEvents.h"

#include <SDL.h>

#include <algorithm>

#include "platform/KeyMap.h"
#include "platform/VirtualKeys.h"

namespace Platform {

namespace {

// What a person's hands would have left pressed: SDL does not track pushed events itself.
struct InjectedInputState {
  Uint16 modifiers = KMOD_NONE;
  Uint32 mouseButtons = 0;
  int cursorX = 0;
  int cursorY = 0;
};

InjectedInputState& InjectedState() {
  // Lives until the process ends and starts with nothing held and the cursor at 0,0. Nothing here
  // resets it, not even a pushed focus loss, so a script has to release what it pressed.
  static InjectedInputState state;
  return state;
}

// Keyboard focus wins over mouse focus. With neither, the id is 0 and the event is still queued,
// only without a window.
Uint32 FocusWindowId() {
  SDL_Window* window = SDL_GetKeyboardFocus();
  if (!window) window = SDL_GetMouseFocus();
  return window ? SDL_GetWindowID(window) : 0;
}

bool Push(SDL_Event& event) {
  event.common.timestamp = SDL_GetTicks();
  // SDL copies the event into its queue, so callers may pass a local. The result is 1 when queued,
  // 0 when an event filter dropped it and negative on error; just 1 counts as success.
  if (SDL_PushEvent(&event) == 1) return true;
  SDL_Log("Could not push an injected event (type 0x%x): %s", unsigned(event.type), SDL_GetError());
  return false;
}

// Keys that are no modifier give KMOD_NONE, which is 0, so the caller can OR it in or mask it out
// without a special case.
Uint16 ModifierOfKey(SDL_Keycode key) {
  switch (key) {
    case SDLK_LSHIFT: return KMOD_LSHIFT;
    case SDLK_RSHIFT: return KMOD_RSHIFT;
    case SDLK_LCTRL: return KMOD_LCTRL;
    case SDLK_RCTRL: return KMOD_RCTRL;
    case SDLK_LALT: return KMOD_LALT;
    case SDLK_RALT: return KMOD_RALT;
    case SDLK_LGUI: return KMOD_LGUI;
    case SDLK_RGUI: return KMOD_RGUI;
    default: return KMOD_NONE;
  }
}

// SDL's text field holds 31 bytes and a NUL; this is where the next piece has to end so that
// no code point is cut in two.
size_t TextPieceEnd(const std::string& utf8, size_t begin) {
  constexpr size_t kPieceBytes = sizeof(SDL_TextInputEvent::text) - 1;
  if (utf8.size() - begin <= kPieceBytes) return utf8.size();
  // Backs up while the byte at the cut is a UTF-8 continuation byte (10xxxxxx). With 30 ASCII
  // bytes and then a 3-byte character at 30 to 32, the cut starts at 31, steps back to 30 and
  // leaves the character whole for the next piece.
  size_t end = begin + kPieceBytes;
  while (end > begin && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) --end;
  return end > begin ? end : begin + kPieceBytes;  // not UTF-8 at all: cut anywhere
}

Uint8 SdlButtonOf(int virtualKeyButton) {
  switch (virtualKeyButton) {
    case VK_LBUTTON: return SDL_BUTTON_LEFT;
    case VK_RBUTTON: return SDL_BUTTON_RIGHT;
    case VK_MBUTTON: return SDL_BUTTON_MIDDLE;
    default: return 0;
  }
}

}  // namespace

void PushKeyEvent(int virtualKey, bool down) {
  const SDL_Keycode key = SdlKeyFromVirtualKey(virtualKey);
  if (key == SDLK_UNKNOWN) {
    SDL_Log("Injected key %d has no SDL key; it is left out.", virtualKey);
    return;
  }
  InjectedInputState& state = InjectedState();
  const Uint16 modifier = ModifierOfKey(key);
  // Updated before keysym.mod is filled below, so the press of a modifier already carries its own
  // bit and its release no longer does.
  state.modifiers = Uint16(down ? (state.modifiers | modifier) : (state.modifiers & ~modifier));
  SDL_Event event{};
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.windowID = FocusWindowId();
  event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  // Each injected press counts as a fresh one, even when the same key was pushed down before
  // without a release.
  event.key.repeat = 0;
  event.key.keysym.sym = key;
  event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
  event.key.keysym.mod = state.modifiers;
  Push(event);
}

void PushTextEvent(const std::string& utf8) {
  for (size_t begin = 0; begin < utf8.size();) {
    const size_t end = TextPieceEnd(utf8, begin);
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    event.text.windowID = FocusWindowId();
    // A piece has at most 31 bytes and the event was zeroed, so the terminating NUL is already in
    // place.
    std::copy(utf8.begin() + std::ptrdiff_t(begin), utf8.begin() + std::ptrdiff_t(end), event.text.text);
    // Stops at the first piece that fails, so the text that arrives is a prefix and has no gap in
    // the middle.
    if (!Push(event)) return;
    begin = end;
  }
}

void PushMouseMotion(int clientX, int clientY) {
  InjectedInputState& state = InjectedState();
  SDL_Event event{};
  event.type = SDL_MOUSEMOTION;
  event.motion.windowID = FocusWindowId();
  event.motion.which = 0;
  event.motion.state = state.mouseButtons;
  event.motion.x = clientX;
  event.motion.y = clientY;
  // Relative motion is measured from the last injected position, so the record may be overwritten
  // only after these two lines. Going from 100,50 to 130,40 gives 30,-10.
  event.motion.xrel = clientX - state.cursorX;
  event.motion.yrel = clientY - state.cursorY;
  state.cursorX = clientX;
  state.cursorY = clientY;
  Push(event);
}

void PushMouseButton(int virtualKeyButton, bool down) {
  const Uint8 button = SdlButtonOf(virtualKeyButton);
  if (button == 0) {
    SDL_Log("Injected mouse button %d is not left, right or middle; it is left out.", virtualKeyButton);
    return;
  }
  InjectedInputState& state = InjectedState();
  // SDL numbers the buttons 1 left, 2 middle, 3 right, and the mask is 1 << (button - 1). Left and
  // right held give 1 | 4 = 5; releasing left leaves 4.
  const Uint32 mask = SDL_BUTTON(button);
  state.mouseButtons = down ? (state.mouseButtons | mask) : (state.mouseButtons & ~mask);
  SDL_Event event{};
  event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  event.button.windowID = FocusWindowId();
  event.button.which = 0;
  event.button.button = button;
  event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  // Always a single click: two quick presses are not marked as a double click.
  event.button.clicks = 1;
  event.button.x = state.cursorX;
  event.button.y = state.cursorY;
  Push(event);
}

void PushMouseWheel(int notches) {
  const InjectedInputState& state = InjectedState();
  SDL_Event event{};
  event.type = SDL_MOUSEWHEEL;
  event.wheel.windowID = FocusWindowId();
  event.wheel.which = 0;
  event.wheel.x = 0;
  event.wheel.y = notches;
  event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
  event.wheel.preciseX = 0.0f;
  event.wheel.preciseY = float(notches);
#if SDL_VERSION_ATLEAST(2, 26, 0)
  event.wheel.mouseX = state.cursorX;
  event.wheel.mouseY = state.cursorY;
#else
  (void)state;
#endif
  Push(event);
}

// The pump frees the file name with SDL_free once it has translated the event.
void PushFileDrop(const std::string& path) {
  SDL_Event event{};
  event.type = SDL_DROPFILE;
  event.drop.windowID = FocusWindowId();
  event.drop.file = SDL_strdup(path.c_str());
  if (!event.drop.file) {
    SDL_Log("Could not copy the injected drop path \"%s\".", path.c_str());
    return;
  }
  // Once queued, the copied name belongs to whoever takes the event; if the push fails, nobody
  // else will free it.
  if (!Push(event)) SDL_free(event.drop.file);
}

void PushDropBegin() {
  SDL_Event event{};
  event.type = SDL_DROPBEGIN;
  event.drop.windowID = FocusWindowId();
  Push(event);
}

void PushDropComplete() {
  SDL_Event event{};
  event.type = SDL_DROPCOMPLETE;
  event.drop.windowID = FocusWindowId();
  Push(event);
}

// Queues the notification alone; SDL's own idea of which window has focus does not change.
void PushFocusChange(bool gained) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.windowID = FocusWindowId();
  event.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
  Push(event);
}

void PushQuit() {
  SDL_Event event{};
  event.type = SDL_QUIT;
  Push(event);
}

}  // namespace Platform
