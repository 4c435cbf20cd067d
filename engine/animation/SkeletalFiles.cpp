/*
 * Parses the text of skeletal models and animation clips into SkeletalModel and AnimationClip, and
 * derives their library keys from file paths. A model has to be parsed before its clips, because
 * ParseClip matches bones by name against it and takes the rest pose from it. Within a model the
 * vertices come before the bones, whose weights are written into them. Parsing fills the output as
 * it goes, so after a false return, with the reason in error, the output may be partly filled.
 */
#include "animation/SkeletalFiles.h"

#include "core/TokenReader.h"
#include "graphics/SkinnedDrawing.h"

namespace Framework {
namespace {

using gmath::mat4;

// Handles mixed separators by cutting at the last backslash and then at the last slash:
// "art\models/hero" becomes "models/hero", then "hero".
std::string WithoutFolders(std::string path) {
  const size_t backSlash = path.rfind('\\');
  if (backSlash != std::string::npos) path.erase(0, backSlash + 1);
  const size_t slash = path.rfind('/');
  if (slash != std::string::npos) path.erase(0, slash + 1);
  return path;
}

// The file stores w first while the quaternion takes it last, so "1 0 0 0" becomes {0, 0, 0, 1},
// the identity.
gmath::quat ReadQuatWFirst(TokenReader& reader) {
  float wxyz[4] = {1, 0, 0, 0};
  reader.ReadFloats(wxyz, 4);
  return gmath::quat{wxyz[1], wxyz[2], wxyz[3], wxyz[0]};
}

gmath::vec3 ReadVec3(TokenReader& reader) {
  gmath::vec3 v;
  // Reads through the address of x, which relies on x, y and z lying next to each other.
  reader.ReadFloats(&v.x, 3);
  return v;
}

// Always returns false, so callers can record the reason and fail in one expression.
bool Refuse(std::string& error, const std::string& reason) {
  error = reason;
  return false;
}

// The weight goes into the vertex's first free slot (weight exactly 0); a fifth is dropped.
void AddWeight(SkinnedVertex& vertex, uint32_t bone, float weight) {
  // A weight of 0 leaves its slot free: 0.5, 0 and 0.3 in turn put 0.5 in slot 0, and 0.3
  // overwrites the zero in slot 1. Weights are kept as read, without rescaling when one is
  // dropped.
  for (int slot = 0; slot < 4; ++slot) {
    if (vertex.boneWeights[slot] != 0.0f) continue;
    vertex.boneIndices[slot] = bone;
    vertex.boneWeights[slot] = weight;
    return;
  }
}

bool ReadVertexSection(TokenReader& reader, SkeletalModel& model, std::string& error) {
  reader.DiscardLine();
  reader.Label();
  const int64_t vertexCount = reader.Read<int64_t>();
  // Checked before the vertices are allocated, so a damaged count cannot ask for a huge array. The
  // 3 is the number of floats in a position.
  if (!reader.Ok() || !reader.Fits(vertexCount, 3)) return Refuse(error, "bad vertex count");
  model.vertices.assign(size_t(vertexCount), SkinnedVertex{});
  for (SkinnedVertex& vertex : model.vertices) reader.ReadFloats(&vertex.position.x, 3);

  reader.SkipGap();
  const int64_t normalCount = reader.Read<int64_t>();
  // There may be fewer normals than vertices, and the remaining vertices keep the default. More
  // would write past the array; texture coordinates follow the same rule.
  if (!reader.Ok() || normalCount < 0 || normalCount > vertexCount) return Refuse(error, "bad normal count");
  for (int64_t i = 0; i < normalCount; ++i) reader.ReadFloats(&model.vertices[size_t(i)].normal.x, 3);

  reader.SkipGap();
  const int64_t texCoordCount = reader.Read<int64_t>();
  if (!reader.Ok() || texCoordCount < 0 || texCoordCount > vertexCount)
    return Refuse(error, "bad texture-coordinate count");
  for (int64_t i = 0; i < texCoordCount; ++i) reader.ReadFloats(&model.vertices[size_t(i)].texCoord.x, 2);

  reader.SkipGap();
  const int64_t indexCount = reader.Read<int64_t>();
  if (!reader.Ok() || !reader.Fits(indexCount, 1)) return Refuse(error, "bad index count");
  model.indices.assign(size_t(indexCount), 0);
  for (uint32_t& index : model.indices) {
    // Read as a signed 64-bit value so the range test sees what the file holds. Narrowed first, -1
    // would turn into 4294967295.
    const int64_t value = reader.Read<int64_t>();
    if (!reader.Ok()) return Refuse(error, "cut short in the indices");
    if (value < 0 || value >= vertexCount) return Refuse(error, "triangle index past the vertex list");
    index = uint32_t(value);
  }
  return reader.Ok() || Refuse(error, "cut short before the bones");
}

// Blocks may come in any order, since each is stored at its own index. Because indices must be in
// range and unrepeated, reading as many blocks as there are bones fills every slot exactly once.
bool ReadBoneBlock(TokenReader& reader, SkeletalModel& model, std::vector<bool>& seen, std::string& error) {
  const int64_t index = reader.Read<int64_t>();
  const std::string name = reader.Read<std::string>();
  const int64_t parent = reader.Read<int64_t>();
  const int64_t boneCount = int64_t(model.bones.size());
  if (!reader.Ok()) return Refuse(error, "cut short in a bone");
  if (index < 0 || index >= boneCount || seen[size_t(index)]) return Refuse(error, "bad bone index");
  // A parent of -1 marks a root. The parent's block may come later, so only its range is checked
  // here; longer cycles are found once all bones are read.
  if (parent < -1 || parent >= boneCount || parent == index) return Refuse(error, "bone without a valid parent");
  seen[size_t(index)] = true;
  Bone& bone = model.bones[size_t(index)];
  bone.index = int32_t(index);
  bone.parent = int32_t(parent);
  bone.name = name;
  // If two bones share a name, the one read last is the one clips will find.
  model.boneIndexByName[name] = int32_t(index);
  reader.Label();
  bone.node = reader.ReadMatrixRows();
  reader.Label();
  bone.offset = reader.ReadMatrixRows();
  reader.Label();
  bone.restRotation = ReadQuatWFirst(reader);
  reader.Label();
  bone.restScale = ReadVec3(reader);
  reader.Label();
  bone.restTranslation = ReadVec3(reader);
  reader.Label();
  const int64_t weightCount = reader.Read<int64_t>();
  if (!reader.Ok() || !reader.Fits(weightCount, 2)) return Refuse(error, "bad weight count");
  for (int64_t i = 0; i < weightCount; ++i) {
    const int64_t vertex = reader.Read<int64_t>();
    const float weight = reader.Read<float>();
    if (!reader.Ok()) return Refuse(error, "cut short in the weights");
    if (vertex < 0 || vertex >= int64_t(model.vertices.size())) return Refuse(error, "weight on a missing vertex");
    AddWeight(model.vertices[size_t(vertex)], uint32_t(index), weight);
  }
  return true;
}

// Every bone reaches a root within as many steps as there are bones.
bool ParentsFormAForest(const std::vector<Bone>& bones) {
  // Parents must already be range-checked, as they are used as subscripts. With two bones that are
  // each other's parent, the walk from bone 0 goes 1, 0, 1 and is refused at step 2; a chain of
  // three reaches -1 after two steps at most.
  for (const Bone& bone : bones) {
    int32_t current = bone.parent;
    for (size_t steps = 0; current != -1; ++steps) {
      if (steps >= bones.size()) return false;
      current = bones[size_t(current)].parent;
    }
  }
  return true;
}

}  // namespace

// Cuts from the first ".smodl" on, so "data/hero.smodl" gives "hero". A path without it keeps its
// whole file name, extension included.
std::string ModelKeyFromPath(const std::string& path) {
  const size_t extension = path.find(".smodl");
  return WithoutFolders(extension == std::string::npos ? path : path.substr(0, extension));
}

// Splits at the last underscore, so a model key may contain underscores but a clip key may not:
// "big_cat_run.txt" gives "big_cat" and "run". Without an underscore it returns false and leaves
// both outputs untouched.
bool ClipKeysFromPath(const std::string& path, std::string& modelKey, std::string& clipKey) {
  const std::string fileName = WithoutFolders(path);
  const size_t underscore = fileName.rfind('_');
  if (underscore == std::string::npos) return false;
  modelKey = fileName.substr(0, underscore);
  clipKey = fileName.substr(underscore + 1);
  const size_t stop = clipKey.rfind('.');
  if (stop != std::string::npos) clipKey.erase(stop);
  return true;
}

bool ParseSkeletalModel(const std::string& text, SkeletalModel& model, std::string& error) {
  TokenReader reader(text);
  if (!ReadVertexSection(reader, model, error)) return false;
  reader.Label();
  const int64_t boneCount = reader.Read<int64_t>();
  // Tested ahead of the general count check so that an oversized skeleton is reported with its
  // actual bone count.
  if (reader.Ok() && boneCount > kMaxSkeletonBones)
    return Refuse(error, std::to_string(boneCount) + " bones, more than the " + std::to_string(kMaxSkeletonBones) +
                             " the skinned shaders hold");
  if (!reader.Ok() || !reader.Fits(boneCount, 40)) return Refuse(error, "bad bone count");
  model.bones.assign(size_t(boneCount), Bone{});
  model.boneIndexByName.clear();
  std::vector<bool> seen(size_t(boneCount), false);
  for (int64_t i = 0; i < boneCount; ++i)
    if (!ReadBoneBlock(reader, model, seen, error)) return false;
  // Has to wait until every block is read, since a parent may be defined after its child.
  if (!ParentsFormAForest(model.bones)) return Refuse(error, "bone parents form a cycle");
  return true;
}

bool ParseClip(const std::string& text, const SkeletalModel& model, AnimationClip& clip, std::string& error) {
  TokenReader reader(text);
  reader.DiscardLine();
  reader.Label();
  const int64_t boneCount = reader.Read<int64_t>();
  reader.Label();
  const int64_t keyCount = reader.Read<int64_t>();
  if (!reader.Ok()) return Refuse(error, "cut short in the header");
  if (keyCount < 2) return Refuse(error, "fewer than two keys");
  if (boneCount > int64_t(model.bones.size())) return Refuse(error, "more bones than model " + model.name + " has");
  if (boneCount < 1) return Refuse(error, "no bone blocks");
  // The bone count is already known to lie between 1 and the model's own, so narrowing it to int
  // is exact.
  if (!reader.Fits(keyCount, 14 * int(boneCount))) return Refuse(error, "counts larger than the file");
  reader.Label();
  clip.headerValue1 = reader.Read<float>();
  reader.Label();
  clip.headerValue2 = reader.Read<float>();

  // Bones the clip leaves out hold their rest pose (clip rotations apply on top of the rest one).
  Keyframe restKey;
  for (const Bone& bone : model.bones) restKey.poses.push_back({bone.restTranslation, bone.restScale, gmath::quat{}});
  // Every key gets one pose per model bone, so a bone index is a valid subscript in each. For
  // three bones, two keys and one block, both keys hold three poses and the block replaces one in
  // each.
  clip.keys.assign(size_t(keyCount), restKey);
  for (int64_t block = 0; block < boneCount; ++block) {
    const std::string boneName = reader.Read<std::string>();
    if (!reader.Ok()) return Refuse(error, "cut short in the bone blocks");
    // Blocks are matched by name, so their order need not follow the model's bone order.
    const auto found = model.boneIndexByName.find(boneName);
    if (found == model.boneIndexByName.end()) return Refuse(error, "bone " + boneName + " is not in the model");
    // The file lists all keys of one bone together, while the clip stores all bones of one key
    // together, so each block writes a single pose into every key. The key time is repeated in
    // each block, and the last one read stays.
    for (Keyframe& key : clip.keys) {
      BonePose& pose = key.poses[size_t(found->second)];
      reader.Label();
      key.time = reader.Read<float>();
      reader.Label();
      pose.translation = ReadVec3(reader);
      reader.Label();
      pose.scale = ReadVec3(reader);
      reader.Label();
      pose.rotation = ReadQuatWFirst(reader);
    }
  }
  return reader.Ok() || Refuse(error, "cut short in the keys");
}

}  // namespace Framework
