#include "platform/EventTranslation.h"

#include <algorithm>
#include <climits>

#include "platform/KeyMap.h"
#include "platform/Utf8.h"
#include "platform/VirtualKeys.h"

namespace Platform {

namespace {

static_assert(kMaxMessagesPerEvent >= int(sizeof(SDL_TextInputEvent::text)),
              "a text event can give one character message per byte");

int Emit(TranslatedMessage* out, uint32_t message, uint64_t wParam = 0, int64_t lParam = 0) {
  *out = TranslatedMessage{};
  out->message = message;
  out->wParam = wParam;
  out->lParam = lParam;
  return 1;
}

bool IsAltKey(SDL_Keycode key) { return key == SDLK_LALT || key == SDLK_RALT; }

// Alt combinations, Alt itself and F10 are system keys, which the input system leaves alone.
// A key that went down as a plain key is released as one, even if Alt came in between, so
// that no key stays held in the input system.
int TranslateKey(const SDL_KeyboardEvent& key, TranslationContext& context, TranslatedMessage* out) {
  const bool down = key.type == SDL_KEYDOWN;
  const SDL_Keycode sym = key.keysym.sym;
  if (IsAltKey(sym)) context.altHeld = down;
  const int virtualKey = VirtualKeyFromSdl(sym);
  if (virtualKey <= 0 || virtualKey >= int(context.plainKeysDown.size())) return 0;
  const bool systemKey =
      context.altHeld || (key.keysym.mod & KMOD_ALT) != 0 || IsAltKey(sym) || virtualKey == VK_F10;
  const uint64_t wParam = uint64_t(virtualKey);
  if (down) {
    const int64_t lParam = key.repeat ? KEY_PREVIOUSLY_DOWN : 0;
    if (systemKey) return Emit(out, WM_SYSKEYDOWN, wParam, lParam);
    context.plainKeysDown.set(size_t(virtualKey));
    return Emit(out, WM_KEYDOWN, wParam, lParam);
  }
  if (context.plainKeysDown.test(size_t(virtualKey))) {
    context.plainKeysDown.reset(size_t(virtualKey));
    return Emit(out, WM_KEYUP, wParam);
  }
  return Emit(out, systemKey ? WM_SYSKEYUP : WM_KEYUP, wParam);
}

int TranslateText(const SDL_TextInputEvent& textEvent, TranslatedMessage* out) {
  const auto* text = reinterpret_cast<const unsigned char*>(textEvent.text);
  // The field is NUL-terminated by SDL, but a hand-made event may fill all of it.
  const unsigned char* end = std::find(text, text + sizeof(textEvent.text), '\0');
  int count = 0;
  while (text < end && count < kMaxMessagesPerEvent) {
    int length = 1;
    const uint32_t codePoint = DecodeCodePoint(text, end, length);
    count += Emit(out + count, WM_CHAR, codePoint);
    text += length;
  }
  return count;
}

int64_t CursorPoint(const TranslationContext& context) { return PackLowHigh(context.cursorX, context.cursorY); }

int TranslateMouseButton(const SDL_MouseButtonEvent& button, TranslationContext& context,
                         TranslatedMessage* out) {
  const bool down = button.type == SDL_MOUSEBUTTONDOWN;
  uint32_t message = 0;
  switch (button.button) {
    case SDL_BUTTON_LEFT: message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP; break;
    case SDL_BUTTON_RIGHT: message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP; break;
    case SDL_BUTTON_MIDDLE: message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP; break;
    default: return 0;
  }
  context.cursorX = button.x;
  context.cursorY = button.y;
  return Emit(out, message, 0, CursorPoint(context));
}

// The delta travels as a signed 16-bit value in the high word of wParam.
int TranslateWheel(const SDL_MouseWheelEvent& wheel, const TranslationContext& context, TranslatedMessage* out) {
  if (wheel.y == 0) return 0;  // horizontal scrolling has no message here
  int64_t delta = int64_t(wheel.y) * WHEEL_DELTA;
  if (wheel.direction == SDL_MOUSEWHEEL_FLIPPED) delta = -delta;
  delta = std::clamp<int64_t>(delta, INT16_MIN, INT16_MAX);
  const uint64_t wParam = uint64_t(uint16_t(int16_t(delta))) << 16;
  return Emit(out, WM_MOUSEWHEEL, wParam, CursorPoint(context));
}

int SizeMessage(uint64_t kind, int width, int height, TranslatedMessage* out) {
  return Emit(out, WM_SIZE, kind, PackLowHigh(width, height));
}

int TranslateWindowEvent(const SDL_WindowEvent& window, TranslationContext& context, TranslatedMessage* out) {
  switch (window.event) {
    case SDL_WINDOWEVENT_FOCUS_LOST:
      context.altHeld = false;  // the Alt release of an Alt-Tab goes to the other window
      return Emit(out, WM_ACTIVATE, WA_INACTIVE);
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      return Emit(out, WM_ACTIVATE, WA_ACTIVE);
    case SDL_WINDOWEVENT_MAXIMIZED:
      context.maximized = true;
      return SizeMessage(SIZE_MAXIMIZED, context.clientWidth, context.clientHeight, out);
    case SDL_WINDOWEVENT_MINIMIZED:
      return SizeMessage(SIZE_MINIMIZED, 0, 0, out);
    case SDL_WINDOWEVENT_RESTORED:
      context.maximized = false;
      return SizeMessage(SIZE_RESTORED, context.clientWidth, context.clientHeight, out);
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      // SDL follows every SIZE_CHANGED with a RESIZED of the same size; only this one counts.
      // A maximise may arrive before its size change, so a change while maximised still
      // says maximised and carries the new size.
      if (window.data1 == context.clientWidth && window.data2 == context.clientHeight) return 0;
      context.clientWidth = window.data1;
      context.clientHeight = window.data2;
      return SizeMessage(context.maximized ? SIZE_MAXIMIZED : SIZE_RESTORED, window.data1, window.data2, out);
    case SDL_WINDOWEVENT_MOVED:
      context.windowPosition.x = window.data1;
      context.windowPosition.y = window.data2;
      return Emit(out, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<int64_t>(&context.windowPosition));
    case SDL_WINDOWEVENT_CLOSE:
      Emit(out, WM_CLOSE);
      return 1 + Emit(out + 1, WM_DESTROY);
    case SDL_WINDOWEVENT_EXPOSED:
      return Emit(out, WM_PAINT);
    default:
      return 0;
  }
}

// Only the first file of a drop is delivered; files pushed on their own (no DROPBEGIN) each
// count as a drop of their own.
int TranslateDropFile(const SDL_DropEvent& drop, TranslationContext& context, TranslatedMessage* out) {
  if (drop.file == nullptr) return 0;
  if (context.dropInProgress) {
    if (context.dropDelivered) return 0;
    context.dropDelivered = true;
  }
  Emit(out, WM_DROPFILES);
  out->droppedPath = drop.file;
  return 1;
}

}  // namespace

int TranslateEvent(const SDL_Event& event, TranslationContext& context, TranslatedMessage* out) {
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      return TranslateKey(event.key, context, out);
    case SDL_TEXTINPUT:
      return TranslateText(event.text, out);
    case SDL_MOUSEMOTION:
      context.cursorX = event.motion.x;
      context.cursorY = event.motion.y;
      return Emit(out, WM_MOUSEMOVE, 0, CursorPoint(context));
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      return TranslateMouseButton(event.button, context, out);
    case SDL_MOUSEWHEEL:
      return TranslateWheel(event.wheel, context, out);
    case SDL_WINDOWEVENT:
      return TranslateWindowEvent(event.window, context, out);
    case SDL_QUIT:
      return Emit(out, WM_QUIT);
    case SDL_DROPBEGIN:
      context.dropInProgress = true;
      context.dropDelivered = false;
      return 0;
    case SDL_DROPFILE:
      return TranslateDropFile(event.drop, context, out);
    case SDL_DROPCOMPLETE:
      context.dropInProgress = false;
      context.dropDelivered = false;
      return 0;
    default:
      return 0;
  }
}

}  // namespace Platform
