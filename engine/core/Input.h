#pragma once
#include <bitset>
#include <cstdint>

#include "core/IInput.h"
#include "math/gmath.h"

namespace Framework {

class InputSystem;

inline constexpr int kKeyCount = 256;
// Codes 252 to 255 are never reported, so queries accept only 0 to 251.
inline constexpr int kHighestQueryableKey = 251;

// Keyboard and mouse state of the input system. The fields are public because the level editor
// and the camera read them directly.
class Input final : public IInput {
 public:
  explicit Input(InputSystem* owner) : mOwner(owner) {}

  bool IsTriggered(int key) const override;
  bool IsHeld(int key) const override;
  bool IsReleased(int key) const override;
  gmath::vec3 ScreenToWorld(const gmath::vec3& point) const override;

  // The world point under the cursor.
  gmath::vec3 CursorToWorld() const;
  // The cursor relative to the window's client area, clamped at 0, as (x, y, 1).
  gmath::vec3 CursorClientPoint() const;
  // Where the pointer is now, in screen pixels: the last mouse message's client point plus the
  // window's position.
  gmath::vec3 ScreenPointer() const;

  // Key messages write only the next set; out-of-range codes are ignored.
  void SetNextKey(uint64_t key, bool down);
  // Once a frame: samples the cursor and moves next into current and current into previous. A
  // key pressed since the last update is down in the new current set even if it was released
  // again, and a key pressed and released since then counts as up before, so every tap shorter
  // than a frame is triggered once, also in frames that follow one another. A modifier (Shift,
  // Ctrl, Alt) that was down when another key went down counts as held in the frame that key is
  // triggered, even if it went down or up again within that frame: a quick Ctrl+P is a Ctrl+P.
  void Update();
  void AdvanceKeys();

  bool mFullScreen = false;  // inverted by the window system on every full-screen switch
  float mWindowWidth = 0.0f;
  float mWindowHeight = 0.0f;
  std::bitset<kKeyCount> mCurrentKeys;
  std::bitset<kKeyCount> mPreviousKeys;
  std::bitset<kKeyCount> mNextKeys;
  std::bitset<kKeyCount> mPressedSinceUpdate;
  std::bitset<kKeyCount> mTappedSinceUpdate;  // pressed and released again since the last update
  std::bitset<kKeyCount> mModifiersAroundPress;  // modifiers down when another key went down
  gmath::vec3 mCursor;  // screen pixels, z 0, sampled once a frame
  gmath::vec3 mPreviousCursor;
  int mWheelDirection = 0;   // 1 forward, 2 backward, 0 idle
  uint16_t mWheelDelta = 0;  // raw; readers treat it as a signed 16-bit delta
  float mWindowX = 0.0f;     // the window's top-left corner in screen pixels
  float mWindowY = 0.0f;
  // World point and client point (x, y, 1) of each button's last press.
  gmath::vec3 mRightClickWorld;
  gmath::vec3 mLeftClickWorld;
  gmath::vec3 mRightClickClient;
  gmath::vec3 mLeftClickClient;
  gmath::vec3 mMiddleClickClient;
  gmath::vec3 mMiddleClickWorld;
  // The client point of the last mouse move or button message. The pointer is known only from
  // window messages, so injected events move it exactly as a real mouse does.
  float mPointerClientX = 0.0f;
  float mPointerClientY = 0.0f;

 private:
  static bool IsQueryable(int key) { return key >= 0 && key <= kHighestQueryableKey; }
  void NoteModifiersAround(size_t pressedKey);

  InputSystem* mOwner;
};

}  // namespace Framework
