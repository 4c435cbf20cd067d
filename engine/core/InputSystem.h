#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "core/GamePadInput.h"
#include "core/Input.h"
#include "core/System.h"
#include "math/gmath.h"

namespace Framework {

// How long a wheel turn stays visible, in seconds of frame time.
inline constexpr float kWheelVisibleTime = 0.1f;
// Screen-to-world: the mapped point is scaled down by this before it is unprojected.
inline constexpr float kScreenToWorldDivisor = 3.35f;

// The camera that is on screen: its projection times view matrix and its near distance. False
// when there is none.
using DisplayedCameraProvider = std::function<bool(gmath::mat4& projectionTimesView, float& nearDistance)>;

// System 1: turns window messages into per-frame key and mouse-button states, samples the
// cursor, polls the first gamepad while the window has focus and maps screen points into the
// world through the displayed camera.
class InputSystem final : public System {
 public:
  // The pad device is not owned; null means no gamepad.
  explicit InputSystem(Platform::PadDevice* padDevice = nullptr);
  InputSystem(const InputSystem&) = delete;
  InputSystem& operator=(const InputSystem&) = delete;

  void Update(float dt) override;
  void Initialize() override;
  void LevelStart() override {}
  void LevelExit() override {}
  void LevelClear() override;  // stops the vibration
  std::string GetName() override { return "Input System"; }
  void SendMessage(Message* message) override;

  // Every message arrives twice (once ahead of the other systems); handling it again changes
  // nothing.
  void HandleWindowMessage(uint32_t message, uint64_t wParam, int64_t lParam);
  // The world point under a client point; (0, 0, 0) without a displayed camera.
  gmath::vec3 ScreenToWorld(float x, float y) const;

  void SetPadDevice(Platform::PadDevice* padDevice) { mGamePad.SetDevice(padDevice); }

  Input mInput;
  GamePadInput mGamePad;
  float mWheelTimer = 0.0f;
  bool mGamePadEnabled = false;
  // Set by the graphics system; unset, every screen point maps to (0, 0, 0).
  DisplayedCameraProvider mDisplayedCamera;

 private:
  void HandleKeyDown(uint64_t key);
  void HandleButtonDown(int button, int64_t lParam, gmath::vec3& worldPoint, gmath::vec3& clientPoint);
  void HandleButtonUp(int button, int64_t lParam);
  void TrackPointer(int64_t lParam);
  void HandleWheel(uint64_t wParam);
  void HandleWindowPosition(int64_t lParam);
  void CountDownWheel(float dt);
  bool ShouldPollPad() const;
};

// Maps a client point into the world without perspective division: R x ((u, v, near) - T), with
// R the inverse of the matrix's upper-left 3 x 3 part, T its translation, and (u, v) the point in
// [-1, 1] divided by kScreenToWorldDivisor. A zero window size or a singular matrix gives
// (0, 0, 0).
gmath::vec3 ScreenToWorldThrough(const gmath::mat4& projectionTimesView, float nearDistance, float x, float y,
                                 float width, float height);

}  // namespace Framework
