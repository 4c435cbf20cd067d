#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/Camera.h"
#include "graphics/ICameraComponent.h"
#include "math/gmath.h"

namespace Framework {

class Transform;

// Gives an object its own camera in the renderer's camera manager, placed at the owner's
// Transform. Outside the editor the camera initialised last is the one displayed. The
// component also holds a path of camera points with matching look points, which the editor's
// camera window plays back.
//
// Without a renderer (tools, headless tests) the component keeps a camera of its own, so every
// operation still has a camera to act on. On an owner without a Transform the operations that
// need the owner do nothing.
class CameraComponent final : public ICameraComponent {
 public:
  CameraComponent() = default;
  // Copies everything but the camera and the owner's Transform, which Initialize takes anew.
  CameraComponent(const CameraComponent& source);
  CameraComponent& operator=(const CameraComponent&) = delete;
  ~CameraComponent() override;  // removes the camera and its render target

  void Initialize() override;
  void Inspect() override;
  void EditorUpdate() override;
  uint32_t GetSize() const override { return uint32_t(sizeof(CameraComponent)); }

  void Shake(const float& duration, const float& frequency, const float& strength) override;
  void StopShake() override;
  float AttachToOwner() override;
  gmath::vec3 GetDirection() override;
  gmath::vec3 GetUp() override;
  gmath::vec3 GetRight() override;
  gmath::mat4& GetViewMatrix() override;
  void SetTarget(gmath::vec3 point) override;
  void SetPosition(gmath::vec3 point) override;
  void StartMove(gmath::vec3 point, float duration, float value) override;
  void AddPathPoint(gmath::vec3 point) override;
  void AddLookPoint(gmath::vec3 point) override;
  void Play() override;
  void Pause() override;
  void Stop() override;

  // One step of path playback (the editor's camera window runs it every frame): moves the
  // owner along the current segment by the frame time and aims at the matching look point.
  void AdvancePath(float deltaTime);

  // The camera this component drives: the renderer's, or its own without a renderer.
  Camera& GetCamera();

  static constexpr int kNoCamera = -1;

  int mCameraId = kNoCamera;
  Transform* mOwnerTransform = nullptr;  // taken in Initialize; null when the owner has none
  std::vector<gmath::vec3> mPathPoints;
  std::vector<gmath::vec3> mLookPoints;
  float mPathT = 0.0f;  // 0..1 within the current segment
  int64_t mFromIndex = 0;
  int64_t mToIndex = 1;
  bool mPlaying = false;

 private:
  void SetLens(Camera& camera);
  void PlaceAtOwner(Camera& camera);
  void TurnOwnerToView();
  void SyncOwnerBody();
  void ShowCameraImage();

  // Stands in for the renderer's camera when there is none; made on first use.
  std::unique_ptr<Camera> mOwnCamera;
};

}  // namespace Framework
