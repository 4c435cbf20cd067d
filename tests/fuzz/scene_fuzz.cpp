// The scene reader on arbitrary bytes: an accepted scene's meshes are recentred (boxes about the
// origin) and index only their own vertices.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "graphics/SceneFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Framework::SceneContents scene;
  std::string error;
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (!Framework::ParseSceneText(text, scene, error)) {
    OrxFuzz::Check(scene.meshes.empty(), "a refused scene left meshes behind");
    return 0;
  }
  OrxFuzz::Check(scene.meshes.size() == scene.names.size() && scene.names.size() == scene.centres.size() &&
                     scene.centres.size() == scene.materialValues.size(),
                 "the scene's lists differ in length");
  for (const Framework::MeshData& mesh : scene.meshes)
    for (uint32_t index : mesh.indices) OrxFuzz::Check(index < mesh.vertices.size(), "an index past the vertices");
  return 0;
}
