#pragma once
#include <bitset>
#include <cstdint>
#include <map>
#include <string>

#include "core/IGPInput.h"
#include "platform/GamePad.h"

namespace Framework {

inline constexpr int kPadButtonCount = 14;
// The index of every mask that is not a button: a bit that is never set.
inline constexpr int kUnknownButtonIndex = 14;
inline constexpr int kUnknownButtonMask = 0x8000;

// Stick dead zones: inside them a stick counts as centred.
inline constexpr int kLeftStickDeadZone = 7849;
inline constexpr int kRightStickDeadZone = 8689;
// Stick values the axis getters report; anything between reads as 0.
inline constexpr int kLeftStickAbove = 7949;
inline constexpr int kLeftStickBelow = -7749;
inline constexpr int kRightStickAbove = 8789;
inline constexpr int kRightStickBelow = -8589;
// Trigger bytes up to this read as 0.
inline constexpr int kTriggerThreshold = 30;
// Only a fully pulled trigger counts as pressed.
inline constexpr int kTriggerPressed = 255;

// The first gamepad, polled once a frame by the input system. Its device is set by the input
// system and not owned; without one every query answers false or 0.
class GamePadInput final : public IGPInput {
 public:
  GamePadInput();

  bool IsConnected() override;
  bool IsTriggered(int buttonMask) const override;
  bool IsHeld(int buttonMask) const override;
  bool IsReleased(int buttonMask) const override;
  bool IsLeftStickInDeadZone() const override;
  bool IsRightStickInDeadZone() const override;
  bool IsLeftTriggerTriggered() override;
  bool IsRightTriggerTriggered() override;
  float GetLeftStickX() override;
  float GetLeftStickY() override;
  float GetRightStickX() override;
  float GetRightStickY() override;
  float GetLeftTrigger() const override;
  float GetRightTrigger() const override;
  void Vibrate(float leftStrength, float rightStrength) override;
  void StopVibration() override;
  bool IsInUse() const override { return mInUse; }

  // Once a frame: moves the button and trigger sets on, then reads the pad into the next sets,
  // so a button shows as triggered one frame after the poll that saw it.
  void Update();
  // Back to the start-up state of the pad: user 0, trigger flags and the stored state cleared.
  void Reset();

  void SetDevice(Platform::PadDevice* device) { mDevice = device; }
  Platform::PadDevice* Device() const { return mDevice; }

  static int ButtonMaskToIndex(int buttonMask);  // kUnknownButtonIndex for any other value
  static int ButtonIndexToMask(int buttonIndex);  // kUnknownButtonMask for any other value

  bool mInUse = true;
  float mStickScale = 32768.0f;
  float mTriggerScale = 255.0f;
  float mMotorScale = 65535.0f;
  uint32_t mUserIndex = 0;
  std::bitset<kPadButtonCount> mCurrentButtons;
  std::bitset<kPadButtonCount> mPreviousButtons;
  std::bitset<kPadButtonCount> mNextButtons;
  bool mNextLeftTrigger = false;
  bool mCurrentLeftTrigger = false;
  bool mPreviousLeftTrigger = false;
  bool mNextRightTrigger = false;
  bool mCurrentRightTrigger = false;
  bool mPreviousRightTrigger = false;
  Platform::PadState mPadState;
  std::map<int, std::string> mButtonNames;  // button mask -> name

 private:
  bool ReadPad();
  float LeftAxis(int16_t value);
  float RightAxis(int16_t value);
  float TriggerTravel(uint8_t value) const;

  Platform::PadDevice* mDevice = nullptr;
};

}  // namespace Framework
