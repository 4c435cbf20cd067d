#pragma once
#include <memory>
#include <string>
#include <vector>

#include "animation/SkeletalTypes.h"
#include "math/gmath.h"

namespace Framework {

class AnimationLibrary;
class DeformationInstance;
class DeformationLibrary;
class SkinnedMeshBuffers;

// Per-bone run-time state: this frame's interpolated values and matrices, and the spring.
struct BoneState {
  const Bone* bone = nullptr;
  gmath::mat4 local;
  gmath::mat4 global;  // model space
  gmath::vec3 translation;
  gmath::vec3 scale{1.0f, 1.0f, 1.0f};
  gmath::quat rotation;
  gmath::vec3 springVelocity;
  gmath::vec3 springAngle;
  bool spring = false;  // one of the spring bones, found once when the model is bound
  bool affineOffset = false;  // the bone's offset has (0, 0, 0, 1) as its bottom row
};

// The frame time of the most recent Update of a controller that tracks a position; the spring
// step reads it.
extern float AnimationFrameTime;

// Plays the clips of one skeletal model for one object: the key pair being interpolated, speed
// (negative plays backwards), loop or hold at the ends, pause, seek, a queued clip reached
// through a 0.2 s blend, springy ear and tummy bones, and the final bone matrices.
//
// Sizes are fixed when a model is bound, so Update does not allocate.
class AnimationController {
 public:
  explicit AnimationController(AnimationLibrary* library = nullptr);
  ~AnimationController();
  AnimationController(const AnimationController&) = delete;
  AnimationController& operator=(const AnimationController&) = delete;

  // Binds the library's model of that name; false (and a log line) for a name it lacks, which
  // leaves the controller as it was.
  bool SetModel(const std::string& name);
  // Plays a clip of the bound model from its first pair, keeping segmentTime; clears the queue.
  // An unknown clip (or one of fewer than two keys) changes nothing and logs.
  bool Play(const std::string& name);
  // Selects the key pair containing the time (clamped to the clip); does nothing in bind pose.
  void Seek(float time);
  // Blends over 0.2 s from the current clip into the named one, then plays it.
  bool BlendTo(const std::string& name);
  void Update(float dt, const gmath::mat4& root);
  void ComputeBindPose(const gmath::mat4& root);
  void ComputePose(const gmath::mat4& root);

  bool HasModel() const { return model != nullptr; }
  const std::string& ModelName() const;
  std::string GetClipName() const;  // "BindPose" in bind pose
  std::vector<std::string> GetClipList() const;
  std::vector<std::string> GetModelList() const;
  std::vector<std::string> GetBoneNames() const;
  float ClipDuration() const;
  float ClipTime() const;
  bool IsFinished() const;
  gmath::mat4 BoneTransform(const std::string& name) const;
  const AnimationClip* Clip() const { return clip; }
  int KeyA() const { return keyA; }
  int KeyB() const { return keyB; }

  // --- Playback state (the renderer's operations and inspector set these directly)
  const AnimationClip* clip = nullptr;
  std::string clipName;
  float segmentTime = 0.0f;
  float segmentLength = 0.0f;
  int keyA = 0;
  int keyB = 1;
  std::vector<BoneState> boneStates;
  SkinnedMeshData skinnedData;
  const SkeletalModel* model = nullptr;
  bool bindPose = true;
  bool loop = true;
  bool paused = false;
  float speed = 1.0f;
  AnimationLibrary* library = nullptr;
  SkinnedMeshBuffers* buffers = nullptr;
  DeformationLibrary* deformations = nullptr;
  // Set when the bound model has deformations of its own; it plays on deformedVertices, the
  // controller's copy of the model's vertices, which the skinned buffers then draw.
  std::unique_ptr<DeformationInstance> deformation;
  std::vector<SkinnedVertex> deformedVertices;
  std::string queuedClipName;
  bool hasQueued = false;
  const gmath::vec3* trackedPosition = nullptr;  // the owner Transform's translation
  gmath::vec3 lastPosition;
  gmath::vec3 motionDelta;

 private:
  void SelectPair(int first);
  void StepTime(float step);
  void StepForwardEnd();
  void StepBackwardStart();
  void TrackMotion(float dt);
  void BuildBlendClip(const AnimationClip& source, const AnimationClip& target);
  // The deformation that plays on this controller's own skinned copy: attached when a model is
  // bound and stepped before the pose.
  void AttachModelDeformation();
  void StepModelDeformation(float dt);

  std::unique_ptr<AnimationClip> blendClip;
  std::unique_ptr<AnimationClip> blendSource;  // a blend started during a blend reads this copy
};

// The bones whose names make them springs (exact, case-sensitive).
bool IsSpringBone(const std::string& name);
// One implicit Euler step of a damped spring towards target; false when it is at rest.
bool SpringStep(float& x, float& v, float target, float zeta, float omega);

}  // namespace Framework
