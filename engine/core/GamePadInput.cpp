/*
 * Turns polled gamepad records into button edges, stick and trigger values, and motor speeds.
 * Update shifts three generations of button and trigger flags and fills the newest from mPadState;
 * the edge queries compare the current and previous generations. The axis and travel getters read
 * mPadState directly, so they show a poll one Update earlier than the button queries do. Use of
 * the pad sets mInUse, which the input system clears on a key press.
 */
#include "core/GamePadInput.h"

#include <algorithm>
#include <cmath>

#include "platform/GamePadButtons.h"

namespace Framework {

namespace {

struct PadButton {
  int mask;
  const char* name;
};

// In button-index order.
constexpr PadButton kPadButtons[kPadButtonCount] = {
    {Platform::GAMEPAD_DPAD_UP, "GAMEPAD_DPAD_UP"},
    {Platform::GAMEPAD_DPAD_DOWN, "GAMEPAD_DPAD_DOWN"},
    {Platform::GAMEPAD_DPAD_LEFT, "GAMEPAD_DPAD_LEFT"},
    {Platform::GAMEPAD_DPAD_RIGHT, "GAMEPAD_DPAD_RIGHT"},
    {Platform::GAMEPAD_START, "GAMEPAD_START"},
    {Platform::GAMEPAD_BACK, "GAMEPAD_BACK"},
    {Platform::GAMEPAD_LEFT_THUMB, "GAMEPAD_LEFT_THUMB"},
    {Platform::GAMEPAD_RIGHT_THUMB, "GAMEPAD_RIGHT_THUMB"},
    {Platform::GAMEPAD_LEFT_SHOULDER, "GAMEPAD_LEFT_SHOULDER"},
    {Platform::GAMEPAD_RIGHT_SHOULDER, "GAMEPAD_RIGHT_SHOULDER"},
    {Platform::GAMEPAD_A, "GAMEPAD_A"},
    {Platform::GAMEPAD_B, "GAMEPAD_B"},
    {Platform::GAMEPAD_X, "GAMEPAD_X"},
    {Platform::GAMEPAD_Y, "GAMEPAD_Y"},
};

// Both ends count as inside. The int16_t widens to int for the comparison, so -32768 needs no
// special case.
bool IsInsideDeadZone(int16_t value, int deadZone) { return value >= -deadZone && value <= deadZone; }

// NaN gives 0, so a bad strength stops the motor rather than running it flat out.
float ClampStrength(float strength) {
  // std::clamp would hand NaN through, and converting NaN to uint16_t in Vibrate is undefined.
  if (std::isnan(strength)) return 0.0f;
  return std::clamp(strength, 0.0f, 1.0f);
}

}  // namespace

GamePadInput::GamePadInput() {
  for (const PadButton& button : kPadButtons) mButtonNames[button.mask] = button.name;
}

int GamePadInput::ButtonMaskToIndex(int buttonMask) {
  for (int index = 0; index < kPadButtonCount; ++index) {
    // An exact match, so two masks combined into one value give kUnknownButtonIndex.
    if (kPadButtons[index].mask == buttonMask) return index;
  }
  return kUnknownButtonIndex;
}

int GamePadInput::ButtonIndexToMask(int buttonIndex) {
  if (buttonIndex < 0 || buttonIndex >= kPadButtonCount) return kUnknownButtonMask;
  return kPadButtons[buttonIndex].mask;
}

// Overwrites mPadState, so sticks and triggers read after it are fresh, while the button sets wait
// for the next Update.
bool GamePadInput::IsConnected() { return ReadPad(); }

bool GamePadInput::IsTriggered(int buttonMask) const {
  const int index = ButtonMaskToIndex(buttonMask);
  // The index test comes first because std::bitset does not check bounds in operator[], and
  // kUnknownButtonIndex is one past the last bit.
  return index < kPadButtonCount && mCurrentButtons[size_t(index)] && !mPreviousButtons[size_t(index)];
}

bool GamePadInput::IsHeld(int buttonMask) const {
  const int index = ButtonMaskToIndex(buttonMask);
  return index < kPadButtonCount && mCurrentButtons[size_t(index)] && mPreviousButtons[size_t(index)];
}

bool GamePadInput::IsReleased(int buttonMask) const {
  const int index = ButtonMaskToIndex(buttonMask);
  return index < kPadButtonCount && !mCurrentButtons[size_t(index)] && mPreviousButtons[size_t(index)];
}

bool GamePadInput::IsLeftStickInDeadZone() const {
  // Each axis is tested alone, so the zone is a square, not a circle.
  return IsInsideDeadZone(mPadState.thumbLX, kLeftStickDeadZone) &&
         IsInsideDeadZone(mPadState.thumbLY, kLeftStickDeadZone);
}

bool GamePadInput::IsRightStickInDeadZone() const {
  return IsInsideDeadZone(mPadState.thumbRX, kRightStickDeadZone) &&
         IsInsideDeadZone(mPadState.thumbRY, kRightStickDeadZone);
}

bool GamePadInput::IsLeftTriggerTriggered() {
  const bool triggered = mCurrentLeftTrigger && !mPreviousLeftTrigger;
  if (triggered) mInUse = true;
  return triggered;
}

bool GamePadInput::IsRightTriggerTriggered() {
  const bool triggered = mCurrentRightTrigger && !mPreviousRightTrigger;
  if (triggered) mInUse = true;
  return triggered;
}

float GamePadInput::GetLeftStickX() { return LeftAxis(mPadState.thumbLX); }
float GamePadInput::GetLeftStickY() { return LeftAxis(mPadState.thumbLY); }
float GamePadInput::GetRightStickX() { return RightAxis(mPadState.thumbRX); }
float GamePadInput::GetRightStickY() { return RightAxis(mPadState.thumbRY); }

float GamePadInput::GetLeftTrigger() const { return TriggerTravel(mPadState.leftTrigger); }
float GamePadInput::GetRightTrigger() const { return TriggerTravel(mPadState.rightTrigger); }

void GamePadInput::Vibrate(float leftStrength, float rightStrength) {
  if (!mDevice) return;
  // Truncates: 0.5 * 65535 is 32767.5 and becomes 32767. The clamp keeps the product within
  // uint16_t at the default scale.
  const auto leftSpeed = uint16_t(mMotorScale * ClampStrength(leftStrength));
  const auto rightSpeed = uint16_t(mMotorScale * ClampStrength(rightStrength));
  mDevice->SetMotors(leftSpeed, rightSpeed);
}

void GamePadInput::StopVibration() { Vibrate(0.0f, 0.0f); }

void GamePadInput::Update() {
  // Oldest first: each set is copied before the next line overwrites it.
  mPreviousButtons = mCurrentButtons;
  mCurrentButtons = mNextButtons;
  mPreviousLeftTrigger = mCurrentLeftTrigger;
  mCurrentLeftTrigger = mNextLeftTrigger;
  mPreviousRightTrigger = mCurrentRightTrigger;
  mCurrentRightTrigger = mNextRightTrigger;

  // A failed read leaves zeros, so the next set becomes empty and a button that was held reports
  // released at the following Update instead of sticking.
  ReadPad();

  mNextButtons.reset();
  for (int index = 0; index < kPadButtonCount; ++index) {
    if (mPadState.buttons & kPadButtons[index].mask) {
      mNextButtons[size_t(index)] = true;
      mInUse = true;
    }
  }

  mNextLeftTrigger = mPadState.leftTrigger == kTriggerPressed;
  mNextRightTrigger = mPadState.rightTrigger == kTriggerPressed;
  if (mNextLeftTrigger || mNextRightTrigger) mInUse = true;
}

void GamePadInput::Reset() {
  mUserIndex = 0;
  mNextLeftTrigger = mCurrentLeftTrigger = mPreviousLeftTrigger = false;
  mNextRightTrigger = mCurrentRightTrigger = mPreviousRightTrigger = false;
  mPadState = Platform::PadState();
}

// A cleared record first, so a failed read leaves it all zero.
bool GamePadInput::ReadPad() {
  mPadState = Platform::PadState();
  if (!mDevice) return false;
  if (mDevice->ReadState(mPadState)) return true;
  // Drops whatever a failed read may have written.
  mPadState = Platform::PadState();
  return false;
}

float GamePadInput::LeftAxis(int16_t value) {
  // Values past the threshold are not rescaled: 7949 gives 0, 7950 gives about 0.243 and 16384
  // gives 0.5.
  if (value > kLeftStickAbove || value < kLeftStickBelow) {
    mInUse = true;
    return float(value) / mStickScale;
  }
  return 0.0f;
}

float GamePadInput::RightAxis(int16_t value) {
  if (value > kRightStickAbove || value < kRightStickBelow) {
    mInUse = true;
    return float(value) / mStickScale;
  }
  return 0.0f;
}

float GamePadInput::TriggerTravel(uint8_t value) const {
  // 30 gives 0, 31 gives about 0.12 and 255 gives 1.
  return value <= kTriggerThreshold ? 0.0f : float(value) / mTriggerScale;
}

}  // namespace Framework
