/*
 * Turns model and clip files into entries of two name-keyed maps and answers lookups on them. The
 * Load methods derive the keys from the path and read the text, then pass both to the Add methods,
 * which parse and store. A clip is parsed against its stored model, so the model has to be added
 * first. The Find methods return pointers into the maps, whose elements keep their address while
 * others are added.
 */
#include "animation/AnimationLibrary.h"

#include "animation/SkeletalFiles.h"
#include "core/Logger.h"
#include "platform/TextFile.h"

namespace Framework {
bool AnimationLibrary::LoadSkeletalModel(const std::string& path) {
  std::string text;
  if (!Platform::ReadTextFile(path, text)) {
    LogLinef("Animation: cannot open skeletal model %s", path.c_str());
    return false;
  }
  return AddSkeletalModel(ModelKeyFromPath(path), text, path);
}

bool AnimationLibrary::LoadClip(const std::string& path) {
  std::string modelKey, clipKey;
  // The keys come from the path alone, so a misnamed clip is turned away before its file is
  // opened.
  if (!ClipKeysFromPath(path, modelKey, clipKey)) {
    LogLinef("Animation: clip %s has no '_' between model and clip name; skipped", path.c_str());
    return false;
  }
  std::string text;
  if (!Platform::ReadTextFile(path, text)) {
    LogLinef("Animation: cannot open clip %s", path.c_str());
    return false;
  }
  return AddClip(modelKey, clipKey, text, path);
}

bool AnimationLibrary::AddSkeletalModel(const std::string& key, const std::string& text, const std::string& source) {
  SkeletalModel model;
  std::string error;
  if (!ParseSkeletalModel(text, model, error)) {
    LogLinef("Animation: skeletal model %s refused: %s", source.c_str(), error.c_str());
    return false;
  }
  model.name = key;
  // Parsing filled a local, so a refused text leaves an earlier entry of this key intact. A
  // replacement is assigned in place: a pointer from FindModel stays valid and then shows the new
  // model.
  models[key] = std::move(model);
  return true;
}

bool AnimationLibrary::AddClip(const std::string& modelKey, const std::string& clipKey, const std::string& text,
                               const std::string& source) {
  const SkeletalModel* model = FindModel(modelKey);
  if (!model) {
    LogLinef("Animation: clip %s refused: no skeletal model %s", source.c_str(), modelKey.c_str());
    return false;
  }
  AnimationClip clip;
  std::string error;
  if (!ParseClip(text, *model, clip, error)) {
    LogLinef("Animation: clip %s refused: %s", source.c_str(), error.c_str());
    return false;
  }
  // The inner map is made here, after parsing succeeded, so a refused clip leaves no empty entry
  // for its model.
  clips[modelKey][clipKey] = std::move(clip);
  return true;
}

const SkeletalModel* AnimationLibrary::FindModel(const std::string& name) const {
  const auto found = models.find(name);
  return found == models.end() ? nullptr : &found->second;
}

const AnimationClip* AnimationLibrary::FindClip(const std::string& model, const std::string& clip) const {
  const auto modelClips = clips.find(model);
  if (modelClips == clips.end()) return nullptr;
  const auto found = modelClips->second.find(clip);
  return found == modelClips->second.end() ? nullptr : &found->second;
}

std::vector<std::string> AnimationLibrary::ModelNames() const {
  std::vector<std::string> names;
  for (const auto& [name, model] : models) names.push_back(name);
  return names;
}

std::vector<std::string> AnimationLibrary::ClipNames(const std::string& model) const {
  std::vector<std::string> names;
  const auto modelClips = clips.find(model);
  // A model without clips gives an empty list, the same as an unknown one.
  if (modelClips != clips.end())
    for (const auto& [name, clip] : modelClips->second) names.push_back(name);
  return names;
}

}  // namespace Framework
