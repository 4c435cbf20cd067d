#pragma once
#include "math/gmath.h"

namespace Framework {

// Keyboard and mouse buttons as the script module sees them. Key codes are virtual-key codes
// (mouse buttons: left 1, right 2, middle 4). The module calls these by slot position, so the
// order of the operations must not change.
class IInput {
 public:
  virtual bool IsTriggered(int key) const = 0;  // down this frame, up the frame before
  virtual bool IsHeld(int key) const = 0;       // down this frame and the frame before
  virtual bool IsReleased(int key) const = 0;   // up this frame, down the frame before
  // The world point under a client point (x, y); z is ignored.
  virtual gmath::vec3 ScreenToWorld(const gmath::vec3& point) const = 0;

 protected:
  ~IInput() = default;  // owned by the input system, never deleted through the interface
};

}  // namespace Framework
