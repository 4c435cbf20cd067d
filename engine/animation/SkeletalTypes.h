#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "math/gmath.h"

// The in-memory records of skeletal models and their keyframed clips.
namespace Framework {

// One vertex of a skinned mesh; also the layout of the skinned GPU buffer (64 bytes).
// A weight slot is free while its weight is exactly 0.
struct SkinnedVertex {
  gmath::vec3 position;
  gmath::vec3 normal;
  gmath::vec2 texCoord;
  uint32_t boneIndices[4] = {0, 0, 0, 0};
  float boneWeights[4] = {0, 0, 0, 0};
};
static_assert(sizeof(SkinnedVertex) == 64, "the skinned buffer's stride is 64 bytes");

struct Bone {
  gmath::mat4 node;    // read and kept; posing does not use it
  gmath::mat4 offset;  // model space to bone space
  gmath::quat restRotation;
  gmath::vec3 restScale{1.0f, 1.0f, 1.0f};
  gmath::vec3 restTranslation;
  int32_t index = 0;
  int32_t parent = -1;  // -1 for a root
  std::string name;
};

struct SkeletalModel {
  std::vector<Bone> bones;  // by bone index
  std::map<std::string, int32_t> boneIndexByName;
  std::vector<SkinnedVertex> vertices;
  std::vector<uint32_t> indices;  // triangle list
  std::string name;               // the model's key in the library
};

struct BonePose {
  gmath::vec3 translation;
  gmath::vec3 scale{1.0f, 1.0f, 1.0f};
  gmath::quat rotation;
};

struct Keyframe {
  float time = 0.0f;            // seconds from the clip start
  std::vector<BonePose> poses;  // by the model's bone index
};

struct AnimationClip {
  std::vector<Keyframe> keys;
  float headerValue1 = 0.0f;  // kept with the clip; playback does not read them
  float headerValue2 = 0.0f;
};

// What the skinned draw reads: the vertex and index lists (owned elsewhere) and one final
// matrix per bone, in bone-index order.
struct SkinnedMeshData {
  const std::vector<SkinnedVertex>* vertices = nullptr;
  const std::vector<uint32_t>* indices = nullptr;
  std::vector<gmath::mat4> finalMatrices;
};

}  // namespace Framework
