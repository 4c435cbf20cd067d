/*
 * Plays a skeletal model's clips and turns them into one skinning matrix per bone in skinnedData.
 * SetModel must succeed first, since it sizes the per-bone arrays that all later steps index; Play
 * or BlendTo then choose a clip. Update steps the deformation, moves time along a pair of
 * neighbouring keys, measures the object's motion and computes the pose, where that motion swings
 * the spring bones. A blend is itself a short clip built from two others, with the target queued
 * to follow it.
 */
#include "animation/AnimationController.h"

#include <algorithm>
#include <cmath>

#include "animation/AnimationConstants.h"
#include "animation/AnimationLibrary.h"
#include "animation/Deformation.h"
#include "core/Logger.h"

namespace Framework {

// Shared by all controllers: TrackMotion sets it and SpringStep reads it in the same update. While
// it is zero a spring keeps its angle and velocity.
float AnimationFrameTime = 0.0f;

namespace {

using gmath::mat3;
using gmath::mat4;
using gmath::quat;
using gmath::vec3;

// Bones that lag behind the object's motion, matched by exact name. SetModel stores the match per
// bone, so no names are compared during playback.
constexpr const char* kSpringBoneNames[] = {"EarRoot_L", "EarMid_L", "EarEnd_L", "EarRoot_R",
                                            "EarMid_R",  "EarEnd_R", "Tummy_Jnt_M"};

// The product a x b, with components in the order x, y, z, w. It does not commute: ComputePose
// passes the rest rotation as a and the clip's rotation as b.
quat Multiply(const quat& a, const quat& b) {
  return quat{a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
              a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// Does not clamp w; both callers keep it between 0 and 1.
vec3 Lerp(const vec3& a, const vec3& b, float w) { return (1.0f - w) * a + w * b; }

// T(translation) x S(scale) x R(rotation).
inline mat4 Compose(const vec3& translation, const vec3& scale, const quat& rotation) {
  const mat3 r = gmath::MatrixFromQuat(rotation);
  mat4 m;
  // The scale multiplies rows, so it acts after the rotation and along the parent's axes: a scale
  // of (2, 1, 1) stretches along the parent's x however the bone is turned.
  for (int column = 0; column < 3; ++column)
    for (int row = 0; row < 3; ++row) m.at(row, column) = scale[row] * r.at(row, column);
  m[12] = translation.x;
  m[13] = translation.y;
  m[14] = translation.z;
  return m;
}

// a x b for a matrix b whose bottom row is (0, 0, 0, 1), as Compose makes them:
// the sums of the full product without the terms that row contributes (zero, and the
// translation column's last times one), so the same values at three quarters of the work.
inline mat4 TimesAffine(const mat4& a, const mat4& b) {
  mat4 result;
  for (int c = 0; c < 3; ++c) {
    // Elements are stored column by column: m[4 * c + r] is row r of column c, and 12 to 14 hold
    // the translation. Only b must have the plain bottom row; a may be any matrix.
    const float b0 = b.m[4 * c], b1 = b.m[4 * c + 1], b2 = b.m[4 * c + 2];
    for (int r = 0; r < 4; ++r) result.m[4 * c + r] = a.m[r] * b0 + a.m[4 + r] * b1 + a.m[8 + r] * b2;
  }
  const float t0 = b.m[12], t1 = b.m[13], t2 = b.m[14];
  for (int r = 0; r < 4; ++r) result.m[12 + r] = a.m[r] * t0 + a.m[4 + r] * t1 + a.m[8 + r] * t2 + a.m[12 + r];
  return result;
}

// Compares exactly, so an offset that is only nearly affine takes the full product in ComputePose.
bool IsAffine(const mat4& m) { return m.m[3] == 0.0f && m.m[7] == 0.0f && m.m[11] == 0.0f && m.m[15] == 1.0f; }

// Rz(aroundZ) x Rx(aroundX) applied to the rotation part; the translation column stays, which
// is the swing T(p) x R x T(-p) about the bone's own position p.
void SwingAboutOwnPosition(mat4& global, float aroundZ, float aroundX) {
  const float cz = std::cos(aroundZ), sz = std::sin(aroundZ), cx = std::cos(aroundX), sx = std::sin(aroundX);
  const float q[3][3] = {{cz, -sz * cx, sz * sx}, {sz, cz * cx, -cz * sx}, {0.0f, sx, cx}};
  // Written to a copy because each new row needs all three old ones; the copy also carries the
  // translation column over unchanged.
  mat4 swung = global;
  for (int column = 0; column < 3; ++column)
    for (int row = 0; row < 3; ++row)
      swung.at(row, column) =
          q[row][0] * global.at(0, column) + q[row][1] * global.at(1, column) + q[row][2] * global.at(2, column);
  global = swung;
}

// Limits the effect of a jump: a move of 5 units in one frame counts as about 1.047.
float ClampMotion(float value) { return std::clamp(value, -kMotionClamp, kMotionClamp); }

// The last key that forward play reaches as the second key of its pair.
int LastForwardKey(size_t keyCount) { return keyCount > 2 ? int(keyCount) - 2 : 1; }

// A static string lets ModelName return a reference even when no model is bound.
const std::string& NoName() {
  static const std::string empty;
  return empty;
}

}  // namespace

bool IsSpringBone(const std::string& name) {
  return std::any_of(std::begin(kSpringBoneNames), std::end(kSpringBoneNames),
                     [&](const char* spring) { return name == spring; });
}

// One implicit step of a damped spring, solving for the angle and velocity at the end of the step.
// With a frame time of 0.1, h is 1; for zeta 0.3, omega 1, x 0, v 1 and target 0, f is 1.6 and d
// is 1 / 2.6, so both x and v become about 0.385. Returns false, changing nothing, when the spring
// already rests on its target.
bool SpringStep(float& x, float& v, float target, float zeta, float omega) {
  if (x == target && v == 0.0f) return false;
  const float h = AnimationFrameTime * kSpringTimeScale;
  const float f = 1.0f + 2.0f * h * zeta * omega;
  const float g = omega * omega * h;
  const float k = g * h;
  const float d = 1.0f / (k + f);
  const float nextX = (x * f + v * h + k * target) * d;
  // The velocity needs the old x, and nextX above needed the old velocity, so x is stored last.
  v = (v + g * (target - x)) * d;
  x = nextX;
  return true;
}

AnimationController::AnimationController(AnimationLibrary* owningLibrary) : library(owningLibrary) {
  skinnedData = library ? library->EmptySkinnedData() : SkinnedMeshData{};
}

AnimationController::~AnimationController() = default;


void AnimationController::AttachModelDeformation() {
  // The instance goes first, because it was attached to the address of the vertices cleared next.
  deformation.reset();
  deformedVertices.clear();
  const DeformationSet* set = deformations ? deformations->FindSet(model->name) : nullptr;
  if (!set || set->deformations.empty()) return;
  // One unusable entry rejects the whole set: a model of 100 vertices accepts indices up to 99. On
  // return skinnedData still points at the model's own vertices, set by SetModel.
  for (const auto& [name, frames] : set->deformations) {
    if (frames.vertexIndices.empty() || frames.largestIndex >= model->vertices.size()) {
      LogLinef("Deformation: %s of %s lists vertices the model lacks; the model plays undeformed", name.c_str(),
               model->name.c_str());
      return;
    }
  }
  // Deformation works on a private copy, so the library's model and other characters using it keep
  // their shape.
  deformedVertices = model->vertices;
  skinnedData.vertices = &deformedVertices;
  deformation = std::make_unique<DeformationInstance>(deformations);
  deformations->AttachMesh(*deformation, model->name, &deformedVertices, buffers, &model->vertices);
}

void AnimationController::StepModelDeformation(float dt) {
  if (deformation) deformation->Step(dt);
}

const std::string& AnimationController::ModelName() const { return model ? model->name : NoName(); }

bool AnimationController::SetModel(const std::string& name) {
  // The lookup comes before any change, so an unknown name leaves the current model and clip in
  // place.
  const SkeletalModel* found = library ? library->FindModel(name) : nullptr;
  if (!found) {
    LogLinef("Animation: no skeletal model named %s; the character stays unbound", name.c_str());
    return false;
  }
  model = found;
  // Clips belong to their model: a new model starts in its rest pose.
  clip = nullptr;
  clipName.clear();
  bindPose = true;
  hasQueued = false;
  keyA = 0;
  keyB = 1;
  segmentTime = segmentLength = 0.0f;
  skinnedData.vertices = &model->vertices;
  skinnedData.indices = &model->indices;
  skinnedData.finalMatrices.assign(model->bones.size(), mat4{});
  boneStates.assign(model->bones.size(), BoneState{});
  for (size_t i = 0; i < boneStates.size(); ++i) {
    // Points into the model's own bone list, so that list must not be reallocated while the model
    // is bound. boneStates, finalMatrices and each key's poses share the same bone index.
    boneStates[i].bone = &model->bones[i];
    boneStates[i].spring = IsSpringBone(model->bones[i].name);
    boneStates[i].affineOffset = IsAffine(model->bones[i].offset);
  }
  // Must follow the vertex assignment above, which it overrides when the model has usable
  // deformations.
  AttachModelDeformation();
  // Fills the matrices now, so a draw before the first Update shows the rest pose.
  ComputeBindPose(mat4{});
  return true;
}

bool AnimationController::Play(const std::string& name) {
  const AnimationClip* found = model && library ? library->FindClip(model->name, name) : nullptr;
  // Playback always works on two keys, so a shorter clip is refused and whatever was playing goes
  // on.
  if (!found || found->keys.size() < 2) {
    LogLinef("Animation: model %s has no playable clip %s", ModelName().c_str(), name.c_str());
    return false;
  }
  clip = found;
  clipName = name;
  SelectPair(0);
  bindPose = false;
  hasQueued = false;
  return true;
}

// Needs a clip and a valid key at first + 1. segmentTime is left alone, so callers that need the
// start or end of the pair set it afterwards.
void AnimationController::SelectPair(int first) {
  keyA = first;
  keyB = first + 1;
  segmentLength = clip->keys[size_t(keyB)].time - clip->keys[size_t(keyA)].time;
}

// Picks the pair that holds the time, up to where forward play ends. With keys at 0, 1, 2 and 3 s,
// 1.5 s gives keys 1 and 2, and exactly 1 s gives keys 0 and 1, the pair that ends there.
void AnimationController::Seek(float time) {
  if (bindPose || !clip) return;
  const float clamped = std::clamp(time, 0.0f, ClipDuration());
  const auto& keys = clip->keys;
  int key = 0;
  while (key < int(keys.size()) - 1 && keys[size_t(key)].time < clamped) ++key;
  SelectPair(key == 0 ? 0 : key - 1);
}

bool AnimationController::BlendTo(const std::string& name) {
  const AnimationClip* target = model && library ? library->FindClip(model->name, name) : nullptr;
  if (!clip || !target || target->keys.size() < 2) {
    LogLinef("Animation: cannot blend model %s from %s to %s", ModelName().c_str(),
             clip ? clipName.c_str() : "no clip", name.c_str());
    return false;
  }
  queuedClipName = name;
  const AnimationClip* source = clip;
  if (!blendClip) blendClip = std::make_unique<AnimationClip>();
  if (clip == blendClip.get()) {
    // Blending out of a blend: read the poses from a copy, as the blend clip is rewritten.
    if (!blendSource) blendSource = std::make_unique<AnimationClip>();
    *blendSource = *blendClip;
    source = blendSource.get();
  }
  // Built before the clip and pair change, because BuildBlendClip starts from the source's current
  // keyB.
  BuildBlendClip(*source, *target);
  hasQueued = true;
  clip = blendClip.get();
  clipName += kBlendNameJoin;
  clipName += name;
  SelectPair(0);
  return true;
}

void AnimationController::BuildBlendClip(const AnimationClip& source, const AnimationClip& target) {
  const size_t boneCount = boneStates.size();
  const int sourceCount = int(source.keys.size());
  const int targetCount = int(target.keys.size());
  // The key being approached; the source then advances one key per blend key, whatever its own key
  // times are.
  const int sourceStart = keyB;
  AnimationClip& blend = *blendClip;
  blend.headerValue1 = kBlendHeaderValue;
  blend.keys.resize(kBlendKeyCount);
  float time = 0.0f;
  for (int k = 0; k < kBlendKeyCount; ++k) {
    Keyframe& key = blend.keys[size_t(k)];
    key.time = time;
    time += kBlendKeyStep;
    key.poses.resize(boneCount);
    // The weights run 0, 0.2, 0.4, 0.6, 0.8, 1, 1, so the target is fully reached at key 5, where
    // forward play ends.
    const float w = std::min(1.0f, kBlendWeightStep * float(k));
    int from = sourceStart + k;
    // For ten source keys starting at 8, a looping source gives 8, 9, 0, 1 and so on, while one
    // that does not loop holds key 9.
    if (from > sourceCount - 1) from = loop ? from % sourceCount : sourceCount - 1;
    const Keyframe& a = source.keys[size_t(from)];
    // A target with fewer than seven keys holds its last one.
    const Keyframe& b = target.keys[size_t(std::min(k, targetCount - 1))];
    for (size_t i = 0; i < boneCount; ++i) {
      const BonePose& pa = a.poses[i];
      const BonePose& pb = b.poses[i];
      key.poses[i] = {Lerp(pa.translation, pb.translation, w), Lerp(pa.scale, pb.scale, w),
                      gmath::Slerp(pa.rotation, pb.rotation, w)};
    }
  }
}

void AnimationController::Update(float dt, const mat4& root) {
  // Runs before the rest pose returns and regardless of paused, so a deformation plays on while
  // the skeleton stands still.
  StepModelDeformation(dt);
  if (bindPose || !clip) {
    ComputeBindPose(root);
    return;
  }
  if (!paused) StepTime(speed * dt);
  // Must come before ComputePose, whose springs use the motion and frame time stored here. Springs
  // keep moving while the clip is paused.
  TrackMotion(dt);
  ComputePose(root);
}

// Crosses at most one end of the current pair per call, however long the step is.
void AnimationController::StepTime(float step) {
  if (step == 0.0f) return;
  segmentTime += step;
  if (step > 0.0f && segmentTime >= segmentLength) StepForwardEnd();
  else if (step < 0.0f && segmentTime < 0.0f) StepBackwardStart();
}

void AnimationController::StepForwardEnd() {
  // With four keys the last forward key is 2, so pairs 0-1 and 1-2 play and pair 2-3 is left to
  // backward play.
  if (keyB < LastForwardKey(clip->keys.size())) {
    SelectPair(keyA + 1);
    segmentTime = 0.0f;
  } else if (hasQueued) {
    // Read before Play replaces the clip. A blend ends at key 5, 0.2 s, so the target is entered
    // at the pair holding 0.2 s rather than at its start.
    const float reached = clip->keys[size_t(keyB)].time;
    Play(queuedClipName);
    Seek(reached);
  } else if (loop) {
    SelectPair(0);
    segmentTime = 0.0f;
  } else {
    segmentTime = segmentLength;
  }
}

void AnimationController::StepBackwardStart() {
  if (keyA > 0) {
    SelectPair(keyA - 1);
    segmentTime = segmentLength;
  } else if (loop) {
    // Wraps to the very last pair, which forward play skips, and starts at its end so that time
    // keeps running down.
    SelectPair(int(clip->keys.size()) - 2);
    segmentTime = segmentLength;
  } else {
    segmentTime = 0.0f;
  }
}

// Not called in the rest pose, so the first update after it measures all movement made in between,
// limited by the clamp.
void AnimationController::TrackMotion(float dt) {
  if (!trackedPosition) return;
  AnimationFrameTime = dt;
  const vec3 position = *trackedPosition;
  const vec3 delta = position - lastPosition;
  lastPosition = position;
  motionDelta = vec3(ClampMotion(delta.x), ClampMotion(delta.y), ClampMotion(delta.z));
}

void AnimationController::ComputeBindPose(const mat4& root) {
  for (size_t i = 0; i < boneStates.size(); ++i) {
    BoneState& state = boneStates[i];
    const Bone& bone = *state.bone;
    state.local = Compose(bone.restTranslation, bone.restScale, bone.restRotation);
    // Reads the parent's matrix from this same pass, so parents must come before their children in
    // the bone list.
    state.global = (bone.parent < 0 ? root : boneStates[size_t(bone.parent)].global) * state.local;
    skinnedData.finalMatrices[i] = state.global * bone.offset;
  }
}

void AnimationController::ComputePose(const mat4& root) {
  // The share of the second key: 0.01 s into a 0.04 s pair gives 0.25. A pair of zero length uses
  // the second key and avoids a division by zero.
  const float w = segmentLength > 0.0f ? std::clamp(segmentTime / segmentLength, 0.0f, 1.0f) : 1.0f;
  const Keyframe& a = clip->keys[size_t(keyA)];
  const Keyframe& b = clip->keys[size_t(keyB)];
  for (size_t i = 0; i < boneStates.size(); ++i) {
    BoneState& state = boneStates[i];
    const Bone& bone = *state.bone;
    const BonePose& pa = a.poses[i];
    const BonePose& pb = b.poses[i];
    state.translation = Lerp(pa.translation, pb.translation, w);
    state.scale = Lerp(pa.scale, pb.scale, w);
    state.rotation = gmath::Slerp(pa.rotation, pb.rotation, w);
    // Clip rotations apply on top of the rest rotation; translation and scale replace the rest.
    state.local = Compose(state.translation, state.scale, Multiply(bone.restRotation, state.rotation));
    state.global = TimesAffine(bone.parent < 0 ? root : boneStates[size_t(bone.parent)].global, state.local);
    if (state.spring) {
      // Motion replaces the swing velocity only when it is larger, so steady movement does not
      // pile up and a slow frame does not cut a swing short. Vertical motion is not fed in.
      if (std::fabs(motionDelta.x) > std::fabs(state.springVelocity.x)) state.springVelocity.x = motionDelta.x;
      if (std::fabs(motionDelta.z) > std::fabs(state.springVelocity.z)) state.springVelocity.z = motionDelta.z;
      for (int axis = 0; axis < 3; ++axis)
        SpringStep(state.springAngle[axis], state.springVelocity[axis], 0.0f, kSpringDamping, kSpringFrequency);
      // Motion along x tilts the bone about z, and motion along z tilts it about x. This happens
      // before children read the matrix, so an ear's later bones inherit the swing and add their
      // own.
      SwingAboutOwnPosition(state.global, state.springAngle.x, state.springAngle.z);
    }
    skinnedData.finalMatrices[i] =
        state.affineOffset ? TimesAffine(state.global, bone.offset) : state.global * bone.offset;
  }
}

std::string AnimationController::GetClipName() const { return bindPose ? kBindPoseName : clipName; }

std::vector<std::string> AnimationController::GetClipList() const {
  return model && library ? library->ClipNames(model->name) : std::vector<std::string>{};
}

std::vector<std::string> AnimationController::GetModelList() const {
  return library ? library->ModelNames() : std::vector<std::string>{};
}

std::vector<std::string> AnimationController::GetBoneNames() const {
  std::vector<std::string> names;
  if (model)
    for (const auto& [name, index] : model->boneIndexByName) names.push_back(name);
  return names;
}

// The time of the last key forward play reaches: 2 s for keys at 0, 1, 2 and 3 s, or the second
// key's time when there are only two.
float AnimationController::ClipDuration() const {
  if (!clip || clip->keys.size() < 2) return 0.0f;
  return clip->keys[size_t(LastForwardKey(clip->keys.size()))].time;
}

// Can exceed ClipDuration while backward play is in the last pair.
float AnimationController::ClipTime() const {
  if (bindPose || !clip) return 0.0f;
  return clip->keys[size_t(keyA)].time + segmentTime;
}

bool AnimationController::IsFinished() const {
  if (!clip) return true;  // nothing has played yet
  if (loop || hasQueued) return false;
  if (clip->keys.size() < 2) return true;
  // Judged by the pair and not the offset: with four keys the answer turns true as soon as pair
  // 1-2 is current.
  return keyB >= LastForwardKey(clip->keys.size());
}

gmath::mat4 AnimationController::BoneTransform(const std::string& name) const {
  if (!model) return mat4{};
  const auto found = model->boneIndexByName.find(name);
  if (found == model->boneIndexByName.end() || size_t(found->second) >= boneStates.size()) return mat4{};
  // The bone's own matrix, with root and spring swing but without the skinning offset that
  // finalMatrices include.
  return boneStates[size_t(found->second)].global;
}

}  // namespace Framework
