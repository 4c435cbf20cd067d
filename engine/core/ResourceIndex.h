#pragma once
#include <map>
#include <string>
#include <vector>

// For each content folder under Resources/, the names of every file and sub-folder inside it,
// in walk order: sorted per folder ignoring case, each folder followed by its own entries.
namespace Framework {

using ResourceIndex = std::map<std::string, std::vector<std::string>>;

// The fourteen folder keys; no other key is ever added.
inline constexpr const char* kResourceFolders[] = {
    "Archetype", "LevelData", "Models",    "Scenes",    "Shaders",   "Skybox",
    "Sounds",    "Textures",  "fonts",     "SkeletalModel", "Animation", "Deformation",
    "OptimizeDeformation", "Video"};

extern ResourceIndex gResourceIndex;

// Empties every list and refills them from "Resources/" under the working folder. A missing or
// unreadable folder leaves empty lists and one log line.
void ScanResources();
// The same over another root folder (tests).
void ScanResourcesAt(const std::string& resourcesRoot, ResourceIndex& index);

// The list of one folder key; empty for an unknown key (nothing is inserted).
const std::vector<std::string>& ResourceList(const std::string& folder);

}  // namespace Framework
