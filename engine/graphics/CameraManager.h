#pragma once
#include <map>

#include "graphics/Camera.h"

namespace Framework {

// Every camera of the renderer by id. Camera 0 is the editor camera; each camera component
// adds one of its own. Ids are handed out once and never reused, so a removed camera's id
// can never name another camera. Each camera's render target is kept beside it by the
// graphics system (created in AddCamera, released in RemoveCamera, rebuilt on resize).
class CameraManager {
 public:
  // The next unused id (0 for the first camera), holding a default camera.
  int AddCamera();
  // An unknown id does nothing.
  void RemoveCamera(int id);
  // Null for an unknown id; a lookup never creates a camera.
  Camera* GetCamera(int id);
  const Camera* GetCamera(int id) const;

  // The per-frame update: every camera's shake and mode update in id order, then mouse look
  // and wheel zoom on the active camera. Returns the active camera (null when it is gone).
  Camera* UpdateAll(const CameraInput& input);

  // The cameras that exist, in id order.
  const std::map<int, Camera>& Cameras() const { return mCameras; }
  // The highest id in use, or -1 when there is no camera.
  int NewestCameraId() const;
  int ActiveCameraId() const { return mActiveCameraId; }

  void SetWorldForward(bool worldForward) { mWorldForward = worldForward; }
  bool WorldForward() const { return mWorldForward; }

 private:
  void MouseLook(Camera& camera, const CameraInput& input);

  std::map<int, Camera> mCameras;
  int mNextId = 0;
  int mActiveCameraId = 0;  // mouse look and zoom act on it; always the editor camera
  bool mWorldForward = false;
};

}  // namespace Framework
