#pragma once
#include <map>
#include <string>
#include <vector>

#include "animation/SkeletalTypes.h"

namespace Framework {

// Every skeletal model and clip of the run, read once at the animation system's late start.
// Maps are ordered by name, so every list handed out is in name order. Lookups never insert.
class AnimationLibrary {
 public:
  // A bad file logs one line and adds nothing; a good one replaces an entry of the same key.
  bool LoadSkeletalModel(const std::string& path);
  // Needs the clip's model loaded first: its bone names place the poses.
  bool LoadClip(const std::string& path);
  // The same from text, for the fuzz targets and tests; `source` names it in the log line.
  bool AddSkeletalModel(const std::string& key, const std::string& text, const std::string& source);
  bool AddClip(const std::string& modelKey, const std::string& clipKey, const std::string& text,
               const std::string& source);

  const SkeletalModel* FindModel(const std::string& name) const;
  const AnimationClip* FindClip(const std::string& model, const std::string& clip) const;
  std::vector<std::string> ModelNames() const;
  std::vector<std::string> ClipNames(const std::string& model) const;

  // What a controller without a model draws: no vertices, no indices, no matrices.
  const SkinnedMeshData& EmptySkinnedData() const { return mEmptyData; }

  std::map<std::string, SkeletalModel> models;
  std::map<std::string, std::map<std::string, AnimationClip>> clips;

 private:
  std::vector<SkinnedVertex> mEmptyVertices;
  std::vector<uint32_t> mEmptyIndices;
  SkinnedMeshData mEmptyData{&mEmptyVertices, &mEmptyIndices, {}};
};

}  // namespace Framework
