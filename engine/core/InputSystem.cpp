/*
 * Routes window messages into mInput and drives the per-frame step of keys, wheel and pad.
 * Messages write the next key set, the tracked pointer, the window rectangle, the click points and
 * the wheel fields; Update then publishes the keys and cursor for the frame. Screen-to-world
 * mapping combines the window size held in mInput with the camera that mDisplayedCamera supplies,
 * and falls back to the zero vector when either is unusable.
 */
#include "core/InputSystem.h"

#include <cinttypes>
#include <cmath>

#include "core/CoreEngine.h"
#include "core/Logger.h"
#include "core/WindowSystem.h"
#include "platform/MessageCodes.h"
#include "platform/VirtualKeys.h"

namespace Framework {

InputSystem::InputSystem(Platform::PadDevice* padDevice) : mInput(this) { mGamePad.SetDevice(padDevice); }

void InputSystem::Update(float dt) {
  mInput.Update();
  if (ShouldPollPad()) mGamePad.Update();
  CountDownWheel(dt);
}

void InputSystem::Initialize() {
  // Moves the key sets on without sampling the cursor, so mCursor and mPreviousCursor keep their
  // values.
  mInput.AdvanceKeys();
  mInput.mFullScreen = false;
  if (gCoreEngine) {
    if (const WindowSystem* window = gCoreEngine->GetSystem<WindowSystem>(kWindowSystem)) {
      mInput.mWindowWidth = float(window->mWidth);
      mInput.mWindowHeight = float(window->mHeight);
    }
  }
  mInput.mWindowX = 0.0f;
  mInput.mWindowY = 0.0f;
  mGamePad.Reset();
  mGamePadEnabled = true;
}

void InputSystem::LevelClear() { mGamePad.StopVibration(); }

void InputSystem::SendMessage(Message* message) {
  // The id check must precede the static_cast, since the cast itself verifies nothing.
  if (!message || message->mMessageId != kWindowMessageId) return;
  const auto* windowMessage = static_cast<const WindowMessage*>(message);
  HandleWindowMessage(windowMessage->mMessage, windowMessage->mWParam, windowMessage->mLParam);
}

void InputSystem::HandleWindowMessage(uint32_t message, uint64_t wParam, int64_t lParam) {
  switch (message) {
    case Platform::WM_SIZE:
      mInput.mWindowWidth = float(Platform::LowWord(lParam));
      mInput.mWindowHeight = float(Platform::HighWord(lParam));
      break;
    case Platform::WM_WINDOWPOSCHANGED: HandleWindowPosition(lParam); break;
    case Platform::WM_KEYDOWN: HandleKeyDown(wParam); break;
    // SetNextKey drops out-of-range codes itself, so key-up needs no check of its own.
    case Platform::WM_KEYUP: mInput.SetNextKey(wParam, false); break;
    case Platform::WM_MOUSEMOVE: TrackPointer(lParam); break;
    case Platform::WM_LBUTTONDOWN:
      HandleButtonDown(Platform::VK_LBUTTON, lParam, mInput.mLeftClickWorld, mInput.mLeftClickClient);
      break;
    case Platform::WM_RBUTTONDOWN:
      HandleButtonDown(Platform::VK_RBUTTON, lParam, mInput.mRightClickWorld, mInput.mRightClickClient);
      break;
    case Platform::WM_MBUTTONDOWN:
      HandleButtonDown(Platform::VK_MBUTTON, lParam, mInput.mMiddleClickWorld, mInput.mMiddleClickClient);
      break;
    case Platform::WM_LBUTTONUP: HandleButtonUp(Platform::VK_LBUTTON, lParam); break;
    case Platform::WM_RBUTTONUP: HandleButtonUp(Platform::VK_RBUTTON, lParam); break;
    case Platform::WM_MBUTTONUP: HandleButtonUp(Platform::VK_MBUTTON, lParam); break;
    case Platform::WM_MOUSEWHEEL: HandleWheel(wParam); break;
    default: break;
  }
}

gmath::vec3 InputSystem::ScreenToWorld(float x, float y) const {
  if (!mDisplayedCamera) return gmath::vec3();
  gmath::mat4 projectionTimesView;
  float nearDistance = 0.0f;
  if (!mDisplayedCamera(projectionTimesView, nearDistance)) return gmath::vec3();
  return ScreenToWorldThrough(projectionTimesView, nearDistance, x, y, mInput.mWindowWidth, mInput.mWindowHeight);
}

void InputSystem::HandleKeyDown(uint64_t key) {
  // Tested before mInUse is cleared, so an ignored code does not count as keyboard use.
  if (key >= uint64_t(kKeyCount)) {
    LogLinef("Input: ignored key-down with code %" PRIu64 " (outside 0 to 255)", key);
    return;
  }
  mGamePad.mInUse = false;
  mInput.SetNextKey(key, true);
}

void InputSystem::HandleButtonDown(int button, int64_t lParam, gmath::vec3& worldPoint, gmath::vec3& clientPoint) {
  // Tracked first, because CursorToWorld and CursorClientPoint below work from the pointer stored
  // here.
  TrackPointer(lParam);
  mInput.SetNextKey(uint64_t(button), true);
  worldPoint = mInput.CursorToWorld();
  clientPoint = mInput.CursorClientPoint();
}

void InputSystem::HandleButtonUp(int button, int64_t lParam) {
  TrackPointer(lParam);
  mInput.SetNextKey(uint64_t(button), false);
}

// Mouse moves and button messages carry the pointer's client point, each coordinate a signed
// 16-bit value (negative while the pointer is held outside the window).
void InputSystem::TrackPointer(int64_t lParam) {
  // The cast restores the sign: the word 0xFFFF is -1, not 65535.
  mInput.mPointerClientX = float(int16_t(Platform::LowWord(lParam)));
  mInput.mPointerClientY = float(int16_t(Platform::HighWord(lParam)));
}

void InputSystem::HandleWheel(uint64_t wParam) {
  mWheelTimer = kWheelVisibleTime;
  const auto delta = uint16_t(Platform::HighWord(int64_t(wParam)));
  mInput.mWheelDelta = delta;
  if (delta == 0) {
    mInput.mWheelDirection = 0;
  } else {
    // A word of 120 is a forward turn and gives 1; 0xFF88 is -120 as int16_t and gives 2.
    mInput.mWheelDirection = int16_t(delta) > 0 ? 1 : 2;
  }
}

void InputSystem::HandleWindowPosition(int64_t lParam) {
  // For this message lParam is the address of the record, which is read here and not kept.
  const auto* position = reinterpret_cast<const Platform::WindowPosition*>(lParam);
  if (!position) {
    LogLine("Input: window-position message without a position record ignored");
    return;
  }
  mInput.mWindowX = float(position->x);
  mInput.mWindowY = float(position->y);
}

void InputSystem::CountDownWheel(float dt) {
  // An idle timer returns early. At a dt of 0.016667 the sixth countdown after a wheel message
  // takes the timer from 0.1 to below zero and clears the wheel fields.
  if (mWheelTimer <= 0.0f) return;
  mWheelTimer -= dt;
  if (mWheelTimer <= 0.0f) {
    mInput.mWheelDirection = 0;
    mInput.mWheelDelta = 0;
  }
}

bool InputSystem::ShouldPollPad() const { return gCoreEngine && gCoreEngine->mFocused && mGamePadEnabled; }

gmath::vec3 ScreenToWorldThrough(const gmath::mat4& projectionTimesView, float nearDistance, float x, float y,
                                 float width, float height) {
  if (width == 0.0f || height == 0.0f) return gmath::vec3();
  const gmath::mat3 rotation = gmath::Inverse(gmath::UpperLeft3x3(projectionTimesView));
  const gmath::vec3 translation(projectionTimesView[12], projectionTimesView[13], projectionTimesView[14]);
  // x = 0 gives u = -1 / 3.35, about -0.299, and x = width gives +0.299. v runs the other way
  // because client y grows downwards: y = 0 gives +0.299.
  const float u = ((x / width) * 2.0f - 1.0f) / kScreenToWorldDivisor;
  const float v = (1.0f - (y / height) * 2.0f) / kScreenToWorldDivisor;
  const gmath::vec3 world = rotation * (gmath::vec3(u, v, nearDistance) - translation);
  // Stops infinities and NaN, as from a matrix without an inverse, from reaching callers.
  if (!std::isfinite(world.x) || !std::isfinite(world.y) || !std::isfinite(world.z)) return gmath::vec3();
  return world;
}

}  // namespace Framework
