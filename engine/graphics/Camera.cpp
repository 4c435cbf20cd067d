/*
 * Places a camera by two spherical angles and a distance, and turns that into view and projection
 * matrices. The angles and distance give one offset vector: in orbit mode the eye is derived from
 * the target with it, in the other modes the target from the eye. Each mode update ends in
 * UpdateMatrices, which needs the finished position and target. UpdateEffects has to run before
 * the mode update, because it moves position and sets the shake step that the view adds to the
 * eye.
 */
#include "graphics/Camera.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/Logger.h"

namespace Framework {
namespace {

constexpr float kHalfPi = 1.5707963f;
constexpr float kOrbitResetTheta = 1.2217305f;  // 70 degrees
constexpr float kModeThetaShift = 0.35f;
constexpr float kDegree = 0.0174533f;
// A shake longer than this many swings is refused (the list would be absurdly large).
constexpr double kMaxShakeSwings = 1 << 20;

// The horizontal vector to the right of a view direction; a vertical view uses +X.
gmath::vec3 RightOf(const gmath::vec3& direction) {
  // Looking along (0, 0, -1) gives (1, 0, 0). A vertical direction has no x or z, so the result
  // has zero length and the fallback keeps the up vector built from it defined.
  const gmath::vec3 right = gmath::Normalize({-direction.z, 0, direction.x});
  if (gmath::LengthSquared(right) == 0) return {1, 0, 0};
  return right;
}

gmath::vec3 Flattened(gmath::vec3 v) {
  v.y = 0;
  return v;
}

bool ProjectionIsValid(float fieldOfView, float aspectWidth, float aspectHeight, float nearPlane,
                       float farPlane) {
  const float aspect = aspectWidth / aspectHeight;
  return fieldOfView > 0 && fieldOfView < 3.1415926f && std::isfinite(aspect) && aspect > 0 &&
         std::isfinite(nearPlane) && std::isfinite(farPlane) && nearPlane != farPlane;
}

}  // namespace

gmath::mat4 Perspective(float fieldOfView, float aspect, float nearPlane, float farPlane) {
  const float t = std::tan(fieldOfView * 0.5f);
  gmath::mat4 m;
  for (float& element : m.m) element = 0;
  m.at(0, 0) = 1 / (aspect * t);
  m.at(1, 1) = 1 / t;
  // Together with the -1 below this maps depth: at z = -near the clip depth is -near and w is
  // near, giving -1; at z = -far the quotient is 1.
  m.at(2, 2) = -(farPlane + nearPlane) / (farPlane - nearPlane);
  m.at(3, 2) = -1;
  m.at(2, 3) = -2 * farPlane * nearPlane / (farPlane - nearPlane);
  return m;
}

gmath::vec3 SphericalOffset(float theta, float phi, float distance) {
  const float sinTheta = std::sin(theta);
  return {distance * sinTheta * std::cos(phi), distance * std::cos(theta),
          distance * sinTheta * std::sin(phi)};
}

void Camera::UpdateMatrices(const gmath::vec3& viewDirection) {
  const gmath::vec3 viewRight = RightOf(viewDirection);
  const gmath::vec3 viewUp = gmath::Normalize(gmath::Cross(viewRight, viewDirection));
  // The shake step shifts the eye but not the target. The view is rebuilt even when the projection
  // below is refused.
  view = gmath::LookAt(position + shakeStep, target, viewUp);

  if (!ProjectionIsValid(fieldOfView, aspectWidth, aspectHeight, nearPlane, farPlane)) {
    if (!mProjectionRefused) {
      LogLinef("[ERROR] Camera projection refused (field of view %g, aspect %g:%g, near %g, far %g); "
               "keeping the previous one",
               fieldOfView, aspectWidth, aspectHeight, nearPlane, farPlane);
    }
    mProjectionRefused = true;
    return;
  }
  mProjectionRefused = false;
  projection = Perspective(fieldOfView, aspectWidth / aspectHeight, nearPlane, farPlane);
}

void Camera::PanFrom(gmath::vec3& anchor, const CameraInput& input) {
  if (input.middleTriggered) panOrigin = anchor;
  if (!input.middleHeld) return;
  // The drag is applied to the point stored at the press, not to last frame's result, so it does
  // not accumulate. Beyond 15 it grows with distance: at 30 the pan is doubled.
  gmath::vec3 delta = speed * input.panDelta;
  if (distance > 15) delta = (distance / 15) * delta;
  anchor = panOrigin + delta;
}

gmath::vec3 Camera::MoveFromKeys(const gmath::vec3& forward, const gmath::vec3& side,
                                 const CameraInput& input) const {
  gmath::vec3 move;
  if (!input.rightHeld) return move;
  if (input.keyWHeld) {
    move = move + speed * forward;
  } else if (input.keySHeld) {
    move = move - speed * forward;
  }
  if (input.keyAHeld) {
    move = move - speed * side;
  } else if (input.keyDHeld) {
    move = move + speed * side;
  }
  return move;
}

void Camera::UpdateOrbit(const CameraInput& input) {
  // Taken before Reset can change the angles, so on a reset frame the target returns to the origin
  // while the eye still uses the old offset. The new angles count from the next call that computes
  // the offset.
  const gmath::vec3 offset = Offset();
  PanFrom(target, input);

  const gmath::vec3 toTarget = -1.0f * offset;
  const gmath::vec3 forward = gmath::Normalize(worldForward ? Flattened(toTarget) : toTarget);
  const gmath::vec3 side{-forward.z, 0, forward.x};
  const gmath::vec3 move = MoveFromKeys(forward, side, input);

  if (input.ctrlHeld && input.keyRHeld) Reset();

  target = target + 0.01f * move;
  // Rebuilding the eye from the target discards what UpdateEffects added to position, so in orbit
  // mode a shake shows only through shakeStep.
  position = target + offset;
  UpdateMatrices(gmath::Normalize(toTarget));
}

void Camera::UpdateFreeFly(const CameraInput& input) {
  const gmath::vec3 offset = Offset();
  const gmath::vec3 forward = gmath::Normalize(offset);
  const gmath::vec3 side = RightOf(forward);
  PanFrom(position, input);

  if (input.ctrlHeld && input.keyRHeld) Reset();

  const gmath::vec3 moveForward = worldForward ? Flattened(forward) : forward;
  position = position + 0.01f * MoveFromKeys(moveForward, side, input);
  target = position + offset;
  UpdateMatrices(forward);
}

void Camera::UpdateFixed() {
  const gmath::vec3 offset = Offset();
  const gmath::vec3 forward = gmath::Normalize(offset);
  // UpdateEffects swings along this stored vector and runs first, so it sees the one from an
  // earlier update.
  right = RightOf(forward);
  up = gmath::Normalize(gmath::Cross(right, forward));
  target = position + offset;
  UpdateMatrices(forward);
}

// Moves both points along the view line and leaves distance alone, so in orbit mode the target
// travels too. A delta of 120 moves them 0.12 units; fixed cameras ignore it.
void Camera::Zoom(float delta) {
  const gmath::vec3 offset = Offset();
  if (mode == kCameraOrbit) {
    const gmath::vec3 toTarget = gmath::Normalize(-1.0f * offset);
    target = target + (delta * 0.1f * 0.01f) * toTarget;
    position = target + offset;
    UpdateMatrices(toTarget);
  } else if (mode == kCameraFreeFly) {
    const gmath::vec3 forward = gmath::Normalize(offset);
    position = position + (delta * 0.001f) * forward;
    right = RightOf(forward);
    target = position + offset;
    UpdateMatrices(forward);
  }
}

void Camera::Reset() {
  target = {0, 0, 0};
  position = {0, 2, 8};
  // Ending the shake outright also drops its eye step, which would otherwise stay in the view.
  if (shakeActive) EndShake();
  theta = kHalfPi;
  phi = -kHalfPi;
  if (mode == kCameraOrbit) {
    theta = kOrbitResetTheta;
    phi = kHalfPi;
    distance = 10;
  }
}

void Camera::SetTarget(const gmath::vec3& point) {
  if (mode == kCameraOrbit) {
    target = point;
    distance = 10;
  } else if (mode == kCameraFreeFly) {
    // Shifts the eye by as much as the target has to move, so the angles stay and the next update
    // derives the new target.
    position = position + (point - target);
  } else {
    target = point;
    const gmath::vec3 direction = gmath::Normalize(target - position);
    theta = std::acos(std::clamp(direction.y, -1.0f, 1.0f));
    phi = std::atan2(direction.z, direction.x);
  }
}

void Camera::UseGameLens() {
  aspectWidth = 16.0f;
  aspectHeight = 9.0f;
  nearPlane = 0.1f;
  farPlane = 5000.0f;
  distance = 10.0f;
}

// From theta 1.571 and phi -1.571, entering orbit gives 1.221 and 1.571, close to what Reset sets
// there. Switching between free fly and fixed keeps the angles.
void Camera::SetMode(int newMode) {
  if (newMode == mode) return;
  const int oldMode = mode;
  mode = newMode;
  if (newMode == kCameraOrbit) {
    theta -= kModeThetaShift;
    phi = -phi;
  } else if (oldMode == kCameraOrbit && newMode == kCameraFreeFly) {
    theta += kModeThetaShift;
    phi = -phi;
  } else if (oldMode == kCameraOrbit && newMode == kCameraFixed) {
    phi = -phi;
  }
}

void Camera::StartShake(float duration, float frequency, float strength, int (*nextRandom)()) {
  if (shakeActive) return;
  const float period = 1 / frequency;
  // In float, as the period is: a 1 s shake at 10 Hz has exactly 10 swings.
  const float quotient = duration / period;
  // A negative quotient becomes 0 swings; the shake is then armed with an empty list, which
  // UpdateEffects ends on its next call.
  const double swings = std::max(0.0, std::floor(static_cast<double>(quotient)));
  if (std::isnan(swings) || swings > kMaxShakeSwings) {
    LogLinef("[ERROR] Camera shake refused (duration %g, frequency %g)", duration, frequency);
    return;
  }
  shakeAngles.clear();
  shakeStrength = strength;
  shakeIndex = 0;
  shakePeriod = period;
  shakeTimer = period;
  for (int i = 0; i < static_cast<int>(swings); ++i) {
    const float q = static_cast<float>(nextRandom());
    shakeAngles.push_back((q / 32767.0f * 180.0f - 90.0f) * kDegree);
  }
  // No swing has this index, so the first one is picked up as new.
  shakeHandledIndex = std::numeric_limits<unsigned>::max();
  shakeActive = true;
}

void Camera::EndShake() {
  shakeTimer = 0;
  shakeOffset = {0, 0, 0};
  shakeStopRequested = false;
  shakeActive = false;
  shakeStrength = 1;
  // UpdateMatrices adds this step on every rebuild, so the eye would stay displaced if it were not
  // cleared.
  shakeStep = {0, 0, 0};
  shakePeriod = 0;
  shakeIndex = 0;
}

void Camera::UpdateEffects(float deltaTime) {
  if (!shakeActive) return;
  if (shakeAngles.empty()) {
    EndShake();
    return;
  }
  if (shakeIndex != shakeHandledIndex) {
    shakeHandledIndex = shakeIndex;
    // Swings alternate sides, index 0 going against the right vector, and each is turned by its
    // random angle in the X-Y plane. The step is worked out once per swing, with that frame's
    // time.
    const gmath::vec3 base = (shakeIndex % 2 == 1) ? right : -1.0f * right;
    const float angle = shakeAngles[shakeIndex];
    const float x = base.x * std::cos(angle) - base.y * std::sin(angle);
    const float y = base.x * std::sin(angle) + base.y * std::cos(angle);
    shakeStep = {x * deltaTime, y * deltaTime, 0};
  }
  shakeTimer -= deltaTime;
  if (shakeTimer <= 0) {
    ++shakeIndex;
    shakeDirection = 1;
    if (shakeIndex < shakeAngles.size() && !shakeStopRequested) {
      shakeTimer = shakePeriod;
    } else {
      EndShake();
      return;
    }
  } else if (shakeTimer < shakePeriod * 0.5f) {
    // The first half of a swing steps outwards and the second half back: with a 0.1 s period the
    // sign turns once less than 0.05 s remain.
    shakeDirection = -1;
  }
  shakeOffset = shakeOffset + (shakeStrength * static_cast<float>(shakeDirection)) * shakeStep;
  position = position + 2.0f * shakeOffset;
}

const FrustumPlanes& Camera::ExtractFrustum() {
  // Uses the stored projection, so call this after the update that rebuilt it. The next call
  // overwrites what the returned reference shows.
  frustum = Frustum::ExtractPlanes(projection, nearPlane, farPlane);
  return frustum;
}

}  // namespace Framework
