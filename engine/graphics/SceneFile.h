#pragma once
#include <map>
#include <string>
#include <vector>

#include "core/TokenReader.h"
#include "graphics/MeshFile.h"

// Scene files: a text export of several meshes with their materials. Each object becomes a mesh
// named "object<n>" (n its position in the file), recentred on its bounding-box centre.
namespace Framework {

struct SceneMaterial {
  std::string name;
  std::string values[5];
};

// What one scene file holds, one entry per object in file order.
struct SceneContents {
  std::vector<MeshData> meshes;
  std::vector<gmath::vec3> centres;   // removed from each object's positions
  std::vector<std::string> names;     // "object0", "object1", ...
  std::vector<std::string> materialValues;  // value 2 of each object's material
};

// Reads the material section: a label and the count, then six label-value pairs each (the name,
// then values 1 to 5). A later material of the same name replaces the earlier one's values.
bool ReadSceneMaterials(TokenReader& reader, std::map<std::string, SceneMaterial>& materials, std::string& error);

// Reads a whole scene text. Positions are divided by 100. False with the reason, and nothing in
// `scene`, for a text cut short, counts it cannot hold, an index past its object's vertices or
// an object naming a material the file did not define.
bool ParseSceneText(const std::string& text, SceneContents& scene, std::string& error);

// Logs "Loading Scene <path>", then reads the file; a file that cannot be opened logs
// "Error opening file <path>", a refused one logs the reason; either way nothing is read.
bool ReadSceneFile(const std::string& path, SceneContents& scene);

}  // namespace Framework
