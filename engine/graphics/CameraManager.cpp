/*
 * Keeps cameras in a map by id and runs their per-frame update. UpdateAll first updates each
 * camera with the same input, then applies mouse look and zoom to the active one only. Ids only
 * count upwards, so the last map entry is the newest camera.
 */
#include "graphics/CameraManager.h"

#include <algorithm>

namespace Framework {
namespace {

constexpr float kLookRate = 0.001f;
constexpr float kMinTheta = 0.0872665f;  // 5 degrees
constexpr float kMaxTheta = 3.0543261f;  // 175 degrees

}  // namespace

int CameraManager::AddCamera() {
  const int id = mNextId++;
  mCameras.emplace(id, Camera());
  return id;
}

void CameraManager::RemoveCamera(int id) { mCameras.erase(id); }

Camera* CameraManager::GetCamera(int id) {
  auto found = mCameras.find(id);
  return found == mCameras.end() ? nullptr : &found->second;
}

const Camera* CameraManager::GetCamera(int id) const {
  auto found = mCameras.find(id);
  return found == mCameras.end() ? nullptr : &found->second;
}

int CameraManager::NewestCameraId() const {
  return mCameras.empty() ? -1 : mCameras.rbegin()->first;
}

void CameraManager::MouseLook(Camera& camera, const CameraInput& input) {
  if (camera.mode == kCameraFixed) return;
  if (input.rightHeld) {
    const float dx = input.cursorX - camera.lastCursorX;
    const float dy = input.cursorY - camera.lastCursorY;
    camera.phi += dx * kLookRate;
    // Orbiting turns the eye about the target, so vertical drags run the other way.
    camera.theta += (camera.mode == kCameraOrbit ? -dy : dy) * kLookRate;
    camera.theta = std::clamp(camera.theta, kMinTheta, kMaxTheta);
  }
  // Recorded even when the button is up, so a new drag starts from the current cursor and the view
  // does not jump.
  camera.lastCursorX = input.cursorX;
  camera.lastCursorY = input.cursorY;
}

Camera* CameraManager::UpdateAll(const CameraInput& input) {
  for (auto& [id, camera] : mCameras) {
    camera.UpdateEffects(input.deltaTime);
    if (camera.mode == kCameraOrbit) {
      camera.UpdateOrbit(input);
    } else if (camera.mode == kCameraFreeFly) {
      camera.UpdateFreeFly(input);
    } else {
      camera.UpdateFixed();
    }
  }
  Camera* active = GetCamera(mActiveCameraId);
  if (active == nullptr) return nullptr;
  MouseLook(*active, input);
  // Called even for a zero delta, because outside fixed mode it rebuilds the matrices with the
  // angles mouse look has just changed.
  active->Zoom(input.wheelDelta);
  // Takes effect in the next frame's mode update.
  active->worldForward = mWorldForward;
  return active;
}

}  // namespace Framework
