#pragma once
#include <vector>

#include "graphics/Frustum.h"
#include "math/gmath.h"

namespace Framework {

enum CameraMode { kCameraOrbit = 0, kCameraFreeFly = 1, kCameraFixed = 2 };

// This frame's input as the camera updates use it, gathered by the caller so that the
// updates never read the input system themselves.
struct CameraInput {
  float deltaTime = 0.016667f;  // the last frame's length, seconds
  // The cursor in the window's client area, in pixels, each coordinate clamped at 0.
  float cursorX = 0;
  float cursorY = 0;
  float wheelDelta = 0;  // the wheel's signed 16-bit value, 0 when it did not turn
  // World-space drag of the middle button: the world point under the press minus the world
  // point under the cursor now.
  gmath::vec3 panDelta;
  bool rightHeld = false;
  bool middleTriggered = false;  // went down this frame
  bool middleHeld = false;
  bool ctrlHeld = false;
  bool keyRHeld = false;
  bool keyWHeld = false;
  bool keySHeld = false;
  bool keyAHeld = false;
  bool keyDHeld = false;
};

// Right-handed perspective projection with clip depth -1..1.
gmath::mat4 Perspective(float fieldOfView, float aspect, float nearPlane, float farPlane);

// Spherical angles to the offset from the fixed point: theta from +Y, phi in the X-Z plane.
gmath::vec3 SphericalOffset(float theta, float phi, float distance);

// A camera placed by spherical angles about a point. The mode decides whether the target
// (orbit) or the position (free fly, fixed) is the fixed point.
struct Camera {
  Camera() = default;

  // Per-frame updates, run by CameraManager::UpdateAll.
  void UpdateEffects(float deltaTime);
  void UpdateOrbit(const CameraInput& input);
  void UpdateFreeFly(const CameraInput& input);
  void UpdateFixed();
  void Zoom(float delta);

  void Reset();
  void SetTarget(const gmath::vec3& point);
  void SetMode(int newMode);
  // The lens every game camera starts with: 16:9, near 0.1, far 5000, at distance 10.
  void UseGameLens();

  // Arms a shake of duration * frequency swings, each at a random angle drawn from
  // nextRandom (values 0..32767); ignored while a shake runs.
  void StartShake(float duration, float frequency, float strength, int (*nextRandom)());
  // The shake ends when its current swing runs out.
  void StopShake() { shakeStopRequested = true; }

  // Stores the planes of the current projection (view space) and returns them.
  const FrustumPlanes& ExtractFrustum();

  gmath::vec3 up;
  gmath::vec3 right;
  FrustumPlanes frustum{};

  // Move request, written by the camera component; nothing consumes it yet.
  gmath::vec3 moveTarget;
  float moveDuration = 0;
  float moveValue = 0;
  bool movePending = false;
  float moveInverseDuration = 0;

  // Shake state.
  gmath::vec3 shakeOffset;
  int shakeDirection = 1;
  bool shakeStopRequested = false;
  unsigned shakeIndex = 0;
  unsigned shakeHandledIndex = 0;
  std::vector<float> shakeAngles;  // radians
  gmath::vec3 shakeStep;
  float shakePeriod = 0;  // seconds
  float shakeTimer = 0;   // seconds
  bool shakeActive = false;
  float shakeStrength = 0;

  float theta = 1.5707963f;  // polar angle from +Y, radians
  float phi = -1.5707963f;   // azimuth, radians
  float distance = 15;

  gmath::vec3 panOrigin;  // target or position when the middle button went down
  float lastCursorX = 0;
  float lastCursorY = 0;

  gmath::vec3 target;
  gmath::vec3 position{0, 2, 8};
  gmath::mat4 view;
  gmath::mat4 projection;

  int mode = kCameraFixed;
  bool worldForward = false;  // W and S move horizontally

  float nearPlane = 0.1f;
  float farPlane = 100;
  float aspectWidth = 16;
  float fieldOfView = 0.785398f;  // radians
  float aspectHeight = 9;
  float speed = 300;

 private:
  gmath::vec3 Offset() const { return SphericalOffset(theta, phi, distance); }
  void PanFrom(gmath::vec3& anchor, const CameraInput& input);
  gmath::vec3 MoveFromKeys(const gmath::vec3& forward, const gmath::vec3& side,
                           const CameraInput& input) const;
  void EndShake();
  // View from the eye (plus the shake step) to the target, then the projection.
  void UpdateMatrices(const gmath::vec3& viewDirection);

  bool mProjectionRefused = false;  // logged once until the projection is valid again
};

}  // namespace Framework
