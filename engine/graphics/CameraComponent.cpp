/*
 * Drives one camera for one game object and plays a path of points through it. Camera access goes
 * through GetCamera, which returns the renderer's camera or, failing that, one the component owns.
 * AttachToOwner places the camera from the owner, while SetTarget works the other way and turns
 * the owner to match the camera's aim. Initialize must come before the operations that use the
 * owner, because it looks up the Transform they need. EditorUpdate ties these together: it
 * attaches the camera, shows its picture and advances the path.
 */
#include "graphics/CameraComponent.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "core/CoreEngine.h"
#include "core/GameState.h"
#include "core/Logger.h"
#include "core/Random.h"
#include "graphics/DebugDraw.h"
#include "graphics/GraphicsSystem.h"
#include "graphics/RenderTarget.h"
#include "objects/ComponentType.h"
#include "objects/Composition.h"
#include "objects/GameObjectFactory.h"
#include "objects/Transform.h"
#include "physics/IBody.h"

namespace Framework {

namespace {

using gmath::vec3;

constexpr float kHalfPi = 1.5707963f;
constexpr float kAspectWidth = 16.0f;
constexpr float kAspectHeight = 9.0f;
constexpr float kArrowLength = 1.0f;
constexpr const char* kWindowTitle = "Camera #No.";


vec3 ClampedLerp(const vec3& from, const vec3& to, float t) {
  const float weight = std::clamp(t, 0.0f, 1.0f);
  return weight * to + (1.0f - weight) * from;
}

// The angles of a direction: theta from +Y, phi in the X-Z plane (0 when straight up).
void AnglesOf(const vec3& direction, float& theta, float& phi) {
  const vec3 unit = gmath::Normalize(direction);
  theta = std::acos(std::clamp(unit.y, -1.0f, 1.0f));
  phi = theta == 0.0f ? 0.0f : std::atan2(unit.z, unit.x);
}

// The rotation whose forward column points along the angles' direction, with no roll: it is
// Ry(pi/2 - phi) * Rx(theta - pi/2), written out.
gmath::mat3 FacingRotation(float theta, float phi) {
  // With theta and phi both pi/2 this is the identity, facing +Z. The last column equals
  // SphericalOffset(theta, phi, 1), so AnglesOf applied to it gives the same direction back.
  const float sinTheta = std::sin(theta), cosTheta = std::cos(theta);
  const float sinPhi = std::sin(phi), cosPhi = std::cos(phi);
  gmath::mat3 rotation;
  rotation.at(0, 0) = sinPhi;   rotation.at(0, 1) = -cosPhi * cosTheta;  rotation.at(0, 2) = cosPhi * sinTheta;
  rotation.at(1, 0) = 0.0f;     rotation.at(1, 1) = sinTheta;            rotation.at(1, 2) = cosTheta;
  rotation.at(2, 0) = -cosPhi;  rotation.at(2, 1) = -sinPhi * cosTheta;  rotation.at(2, 2) = sinPhi * sinTheta;
  return rotation;
}

bool InEditorState() {
  return gCoreEngine && gCoreEngine->mGameStateManager.mCurrent == kStateEditor;
}

Composition* FindOwner(ObjectId owner) { return gFactory ? gFactory->FindObject(owner) : nullptr; }

}  // namespace

// The camera id and Transform keep their defaults, because two components sharing an id would both
// remove the same camera on destruction. The fallback camera is duplicated, since each component
// owns its own.
CameraComponent::CameraComponent(const CameraComponent& source)
    : ICameraComponent(source),
      mPathPoints(source.mPathPoints),
      mLookPoints(source.mLookPoints),
      mPathT(source.mPathT),
      mFromIndex(source.mFromIndex),
      mToIndex(source.mToIndex),
      mPlaying(source.mPlaying),
      mOwnCamera(source.mOwnCamera ? std::make_unique<Camera>(*source.mOwnCamera) : nullptr) {}

CameraComponent::~CameraComponent() {
  if (!gGraphics || mCameraId == kNoCamera) return;
  gGraphics->ReleaseRenderTarget(mCameraId);
  CameraManager& cameras = gGraphics->mCameraManager;
  cameras.RemoveCamera(mCameraId);
  // Runs after the removal, so the newest id cannot be the camera just removed. With no cameras
  // left, -1 becomes 0.
  if (gGraphics->mDisplayedCameraId == mCameraId) gGraphics->mDisplayedCameraId = std::max(cameras.NewestCameraId(), 0);
}

Camera& CameraComponent::GetCamera() {
  if (gGraphics && mCameraId != kNoCamera) {
    // An id the manager does not know falls through to the component's own camera, so callers
    // still get one.
    if (Camera* camera = gGraphics->mCameraManager.GetCamera(mCameraId)) return *camera;
  }
  if (!mOwnCamera) mOwnCamera = std::make_unique<Camera>();
  return *mOwnCamera;
}

void CameraComponent::SetLens(Camera& camera) {
  camera.SetMode(kCameraFixed);
  camera.UseGameLens();
}

void CameraComponent::PlaceAtOwner(Camera& camera) {
  // Needs a non-null Transform, which the callers check. The shake offset is added because the
  // editor places the camera every frame and would otherwise wipe out the displacement.
  camera.position = mOwnerTransform->Translation + camera.shakeOffset;
  AnglesOf(mOwnerTransform->GetForward(), camera.theta, camera.phi);
}

void CameraComponent::Initialize() {
  if (gGraphics && mCameraId == kNoCamera) {
    mCameraId = gGraphics->mCameraManager.AddCamera();
    gGraphics->EnsureRenderTarget(mCameraId);
  }
  const Composition* owner = FindOwner(mOwner);
  mOwnerTransform = owner ? owner->GetTransform() : nullptr;
  if (!mOwnerTransform)
    LogLinef("[ERROR] CameraComponent on object %s has no Transform; the camera does not follow it.",
             ObjectIdToText(mOwner).c_str());

  Camera& camera = GetCamera();
  // SetLens comes first because leaving orbit mode changes phi, which PlaceAtOwner then overwrites
  // with the owner's angle.
  SetLens(camera);
  if (mOwnerTransform) PlaceAtOwner(camera);
  if (gGraphics && mCameraId != kNoCamera && !InEditorState()) gGraphics->mDisplayedCameraId = mCameraId;
  // Both lists get one entry, so they stay matched by index, and one more path point with one more
  // look point completes the first segment.
  mPathPoints.push_back(camera.position);
  mLookPoints.push_back(camera.target);
}

void CameraComponent::Shake(const float& duration, const float& frequency, const float& strength) {
  GetCamera().StartShake(duration, frequency, strength, NextRandom);
}

void CameraComponent::StopShake() { GetCamera().StopShake(); }

float CameraComponent::AttachToOwner() {
  Camera& camera = GetCamera();
  if (!mOwnerTransform) return camera.phi;
  SetLens(camera);
  PlaceAtOwner(camera);
  return camera.phi;
}

gmath::vec3 CameraComponent::GetDirection() {
  const Camera& camera = GetCamera();
  const vec3 offset = SphericalOffset(camera.theta, camera.phi, camera.distance);
  // In orbit mode the result is as long as the camera distance; the other modes return a unit
  // vector, or zero when the offset is too short to normalise.
  if (camera.mode == kCameraOrbit) return -1.0f * offset;
  if (gmath::LengthSquared(offset) < gmath::kLengthEpsilon * gmath::kLengthEpsilon) return vec3();
  return gmath::Normalize(offset);
}

gmath::vec3 CameraComponent::GetUp() { return GetCamera().up; }
gmath::vec3 CameraComponent::GetRight() { return GetCamera().right; }
gmath::mat4& CameraComponent::GetViewMatrix() { return GetCamera().view; }

// The order matters: the owner is turned using the angles the camera holds after aiming, and the
// body is synchronised once the new rotation is in place.
void CameraComponent::SetTarget(gmath::vec3 point) {
  GetCamera().SetTarget(point);
  if (!mOwnerTransform) return;
  TurnOwnerToView();
  SyncOwnerBody();
}

// The owner turns to look the way the camera now looks, so that AttachToOwner keeps the aim.
void CameraComponent::TurnOwnerToView() {
  const vec3 direction = GetDirection();
  if (gmath::LengthSquared(direction) == 0.0f) return;
  float theta = 0.0f, phi = 0.0f;
  AnglesOf(direction, theta, phi);
  mOwnerTransform->Rotation = FacingRotation(theta, phi);
}

void CameraComponent::SyncOwnerBody() {
  const Composition* owner = FindOwner(mOwner);
  Component* body = owner ? owner->GetComponent(kBody) : nullptr;
  if (body && body->mTypeId == kBody) static_cast<IBody*>(body)->SyncOrientation();
}

void CameraComponent::SetPosition(gmath::vec3 point) {
  Camera& camera = GetCamera();
  camera.position = point + camera.shakeOffset;
}

void CameraComponent::StartMove(gmath::vec3 point, float duration, float value) {
  Camera& camera = GetCamera();
  camera.moveTarget = point;
  camera.moveDuration = duration;
  // A duration of 4 stores 0.25; zero stores 0 and avoids the division.
  camera.moveInverseDuration = duration != 0.0f ? 1.0f / duration : 0.0f;
  camera.moveValue = value;
  camera.movePending = true;
}

void CameraComponent::AddPathPoint(gmath::vec3 point) { mPathPoints.push_back(point); }
void CameraComponent::AddLookPoint(gmath::vec3 point) { mLookPoints.push_back(point); }
void CameraComponent::Play() { mPlaying = true; }
void CameraComponent::Pause() { mPlaying = false; }

void CameraComponent::Stop() {
  mPlaying = false;
  mFromIndex = 0;
  mToIndex = 1;
}

// A segment needs both of its points in both lists; anything else ends the playback.
void CameraComponent::AdvancePath(float deltaTime) {
  if (!mPlaying || !mOwnerTransform) return;
  // Only indexes present in both lists count: with 3 path points and 2 look points, just the
  // segment from 0 to 1 plays.
  const int64_t pointCount = int64_t(std::min(mPathPoints.size(), mLookPoints.size()));
  if (mFromIndex < 0 || mToIndex < 0 || mFromIndex >= pointCount || mToIndex >= pointCount) {
    // The indexes are left as they are, so Play can go on from here once points have been added.
    mPlaying = false;
    return;
  }
  mPathT += deltaTime;
  const size_t from = size_t(mFromIndex), to = size_t(mToIndex);
  mOwnerTransform->SetTranslation(ClampedLerp(mPathPoints[from], mPathPoints[to], mPathT));
  // The camera moves before it aims, because a fixed camera solves its angles from its position.
  SetPosition(mOwnerTransform->GetWorldPosition());
  SetTarget(ClampedLerp(mLookPoints[from], mLookPoints[to], mPathT));
  if (mPathT < 1.0f) return;
  ++mFromIndex;
  ++mToIndex;
  // Time past the end of the segment is dropped. With 3 points the segments are 0 to 1 and 1 to 2;
  // then mToIndex reaches 3 and Stop rewinds.
  mPathT = 0.0f;
  if (mToIndex >= pointCount) Stop();
}

void CameraComponent::Inspect() {
  if (ImGui::Button("Play")) Play();
  if (ImGui::Button("Pause")) Pause();
  if (ImGui::Button("Stop")) Stop();
}

// The camera's resolved picture, letterboxed to 16:9 and flipped to image order.
void CameraComponent::ShowCameraImage() {
  const ImVec2 available = ImGui::GetContentRegionAvail();
  float width = available.x, height = available.y;
  // An area of 800 by 600 compares 50 with 66.7, so the width stays and the height shrinks to 450.
  if (width / kAspectWidth > height / kAspectHeight)
    width = height / kAspectHeight * kAspectWidth;
  else if (height / kAspectHeight > width / kAspectWidth)
    height = width / kAspectWidth * kAspectHeight;
  const RenderTarget* target = gGraphics && mCameraId != kNoCamera ? gGraphics->GetRenderTarget(mCameraId) : nullptr;
  if (!target || target->mResolveTexture == 0 || width <= 0.0f || height <= 0.0f) return;
  ImGui::Image(ImTextureID(intptr_t(target->mResolveTexture)), ImVec2(width, height), ImVec2(0, 1), ImVec2(1, 0),
               ImVec4(1, 1, 1, 1), ImVec4(0, 0, 0, 0));
}

void CameraComponent::EditorUpdate() {
  const vec3 direction = GetDirection();
  LogLinef("%g %g %g", direction.x, direction.y, direction.z);
  if (mOwnerTransform)
    gDebugDraw.AddArrow(mOwnerTransform->Translation, direction, kArrowLength,
                        DebugDraw::PackColor(0, 255, 255, 255));
  if (!ImGui::GetCurrentContext()) return;
  if (ImGui::Begin(kWindowTitle)) {
    // Attaching comes before playback, so while a path plays its position and aim are the ones
    // that remain. Playback advances only on frames where Begin returns true.
    AttachToOwner();
    ShowCameraImage();
    AdvancePath(gDeltaTime);
  }
  // ImGui requires End after Begin even when Begin returns false.
  ImGui::End();
}

}  // namespace Framework
