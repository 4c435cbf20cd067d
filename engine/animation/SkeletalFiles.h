#pragma once
#include <string>

#include "animation/SkeletalTypes.h"

// The two text formats of skinned characters: .smodl (vertices, triangles and bones with their
// rest pose, offsets and weights) and .anim (keyframed bone poses), and the library keys that
// their file names give.
namespace Framework {

// "Resources/SkeletalModel/Bear.smodl" -> "Bear": cut at the first ".smodl", then drop
// everything up to the last '\' and then up to the last '/'.
std::string ModelKeyFromPath(const std::string& path);
// "Resources/Animation/Big_Bear_Walk.anim" -> model "Big_Bear", clip "Walk": the model is the
// part before the last '_' without folders, the clip the part after it cut at its last '.'.
// False when the file name has no '_'.
bool ClipKeysFromPath(const std::string& path, std::string& modelKey, std::string& clipKey);

// Reads a whole .smodl text. False, with the reason, when any part is cut short or malformed
// (counts past the vertex list, weights on vertices that do not exist, bone indices past the
// bone count, parents that do not exist or form a cycle, triangle indices past the vertex
// list, more bones than the skinned shaders hold); `model` is then left unspecified.
bool ParseSkeletalModel(const std::string& text, SkeletalModel& model, std::string& error);
// Reads a whole .anim text for `model`, whose bone-name map places the poses. Bones the clip
// does not list keep their rest pose. False, with the reason, for a clip cut short, with fewer
// than two keys, more bone blocks than the model has bones, or a bone the model lacks.
bool ParseClip(const std::string& text, const SkeletalModel& model, AnimationClip& clip, std::string& error);

}  // namespace Framework
