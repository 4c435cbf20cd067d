#pragma once

namespace Framework {

// The first gamepad as the script module sees it. Buttons are given by their button mask
// (GamePadButtons.h). The module calls these by slot position, so the order of the operations
// must not change.
class IGPInput {
 public:
  // Reads the pad afresh into the stored state; false when no pad answers.
  virtual bool IsConnected() = 0;
  virtual bool IsTriggered(int buttonMask) const = 0;
  virtual bool IsHeld(int buttonMask) const = 0;
  virtual bool IsReleased(int buttonMask) const = 0;
  virtual bool IsLeftStickInDeadZone() const = 0;
  virtual bool IsRightStickInDeadZone() const = 0;
  // Pressed this frame and not the frame before; a trigger is pressed only when fully down.
  virtual bool IsLeftTriggerTriggered() = 0;
  virtual bool IsRightTriggerTriggered() = 0;
  // Stick axes in [-1, 1), 0 inside the dead zone.
  virtual float GetLeftStickX() = 0;
  virtual float GetLeftStickY() = 0;
  virtual float GetRightStickX() = 0;
  virtual float GetRightStickY() = 0;
  // Trigger travel in [0, 1], 0 while barely touched.
  virtual float GetLeftTrigger() const = 0;
  virtual float GetRightTrigger() const = 0;
  // Motor strengths in [0, 1]; values outside are clamped.
  virtual void Vibrate(float leftStrength, float rightStrength) = 0;
  virtual void StopVibration() = 0;
  // The pad was used more recently than the keyboard.
  virtual bool IsInUse() const = 0;

 protected:
  ~IGPInput() = default;  // owned by the input system, never deleted through the interface
};

}  // namespace Framework
