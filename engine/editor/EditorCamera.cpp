// The editor's reach into the renderer's active camera: reset after a level is read, aimed at
// the selection by Ctrl+F, and kept from the mouse while the editor's windows want it.
#include <imgui.h>

#include "core/CoreEngine.h"
#include "editor/LevelEditor.h"
#include "graphics/GraphicsSystem.h"

namespace Framework {

namespace {

GraphicsSystem* EngineGraphics() {
  return gCoreEngine ? gCoreEngine->GetSystem<GraphicsSystem>(kGraphicsSystem) : nullptr;
}

Camera* ActiveCamera() {
  GraphicsSystem* graphics = EngineGraphics();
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

// The cameras update before the editor in a frame, so they go by what Dear ImGui decided in the
// editor's last frame. A drag that starts in the 3D view is not wanted by Dear ImGui, so it goes
// on turning the camera over a panel.
void LevelEditor::ShareMouseWithCameras(bool builtFrame) {
  if (GraphicsSystem* graphics = EngineGraphics())
    graphics->mWindowsWantMouse = builtFrame && ImGui::GetIO().WantCaptureMouse;
}

}  // namespace Framework
