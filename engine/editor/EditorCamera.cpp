// The editor's reach into the renderer's active camera: reset after a level is read, aimed at
// the selection by Ctrl+F.
#include "core/CoreEngine.h"
#include "editor/LevelEditor.h"
#include "graphics/GraphicsSystem.h"

namespace Framework {

namespace {

Camera* ActiveCamera() {
  GraphicsSystem* graphics = gCoreEngine ? gCoreEngine->GetSystem<GraphicsSystem>(kGraphicsSystem) : nullptr;
  if (!graphics) return nullptr;
  CameraManager& cameras = graphics->mCameraManager;
  return cameras.GetCamera(cameras.ActiveCameraId());
}

}  // namespace

void LevelEditor::ResetActiveCamera() {
  if (Camera* camera = ActiveCamera()) camera->Reset();
}

void LevelEditor::SetActiveCameraTarget(const gmath::vec3& target) {
  if (Camera* camera = ActiveCamera()) camera->SetTarget(target);
}

}  // namespace Framework
