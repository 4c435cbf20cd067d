/*
 * Parses a scene text front to back through one TokenReader, whose position is the state that the
 * steps share: a first line, the materials, the object count, then each object. The order of the
 * reads is therefore the file format, and a skipped or added read shifts all that follows. The
 * first failed check stops the parse with a reason. LoadSceneModels hands the finished meshes to
 * the graphics system and records a material value for each model.
 */
#include "graphics/SceneFile.h"

#include "core/Logger.h"
#include "graphics/GraphicsSystem.h"
#include "platform/TextFile.h"

namespace Framework {
namespace {

// A file coordinate of 250 becomes 2.5.
constexpr float kSceneUnitsPerMetre = 100.0f;

// Returns false so that a failed check can set its reason and leave in one statement.
bool Refuse(std::string& error, const std::string& reason) {
  error = reason;
  return false;
}

void SkipLines(TokenReader& reader, int count) {
  for (int i = 0; i < count; ++i) reader.DiscardLine();
}

// Reads one object in file order: material, positions, normals, texture coordinates, indices. The
// normals and texture coordinates are read once per vertex, using the vertex count given before
// the positions.
bool ReadObject(TokenReader& reader, const std::map<std::string, SceneMaterial>& materials, MeshData& mesh,
                gmath::vec3& centre, std::string& materialValue, std::string& error) {
  reader.Label();
  const std::string materialName = reader.Read<std::string>();
  if (!reader.Ok()) return Refuse(error, "cut short before an object's material");
  const auto material = materials.find(materialName);
  if (material == materials.end()) return Refuse(error, "an object names the undefined material " + materialName);
  // Index 1 is the second of the five values.
  materialValue = material->second.values[1];

  reader.Label();
  const int64_t vertexCount = reader.Read<int64_t>();
  // Checked at three numbers per vertex before the count sizes an allocation.
  if (!reader.Ok() || !reader.Fits(vertexCount, 3)) return Refuse(error, "bad vertex count");
  mesh.vertices.assign(size_t(vertexCount), Vertex{});
  BoundingBox box;
  for (Vertex& vertex : mesh.vertices) {
    reader.ReadFloats(&vertex.position.x, 3);
    vertex.position = gmath::vec3(vertex.position.x / kSceneUnitsPerMetre, vertex.position.y / kSceneUnitsPerMetre,
                                   vertex.position.z / kSceneUnitsPerMetre);
    box.Extend(vertex.position);
  }
  if (!reader.Ok()) return Refuse(error, "cut short in the positions");
  // An object without vertices has nothing in its box, so it takes the default centre. Otherwise x
  // values from 2 to 6 give a centre of 4, and the loop below moves them to -2 to 2.
  centre = vertexCount > 0 ? 0.5f * (box.minimum + box.maximum) : gmath::vec3{};
  for (Vertex& vertex : mesh.vertices) {
    vertex.position = vertex.position - centre;
    // These bounds are in the recentred space, unlike the box above.
    mesh.bounds.Extend(vertex.position);
  }
  SkipLines(reader, 3);
  for (Vertex& vertex : mesh.vertices) reader.ReadFloats(&vertex.normal.x, 3);
  SkipLines(reader, 3);
  for (Vertex& vertex : mesh.vertices) reader.ReadFloats(&vertex.texCoord.x, 2);
  SkipLines(reader, 2);
  reader.Label();
  const int64_t indexCount = reader.Read<int64_t>();
  if (!reader.Ok() || !reader.Fits(indexCount, 1)) return Refuse(error, "bad index count");
  mesh.indices.assign(size_t(indexCount), 0);
  for (uint32_t& index : mesh.indices) {
    const int64_t value = reader.Read<int64_t>();
    if (!reader.Ok()) return Refuse(error, "cut short in the indices");
    // Tested while still 64-bit and signed: narrowed first, -1 would turn into 4294967295. An
    // object with no vertices refuses any index.
    if (value < 0 || value >= vertexCount) return Refuse(error, "index past the object's vertices");
    index = uint32_t(value);
  }
  SkipLines(reader, 2);
  return true;
}

}  // namespace

bool ReadSceneMaterials(TokenReader& reader, std::map<std::string, SceneMaterial>& materials, std::string& error) {
  reader.Label();
  const int64_t count = reader.Read<int64_t>();
  // Twelve tokens per material: six pairs of a label and a value.
  if (!reader.Ok() || !reader.Fits(count, 12)) return Refuse(error, "bad material count");
  for (int64_t i = 0; i < count; ++i) {
    SceneMaterial material;
    reader.Label();
    material.name = reader.Read<std::string>();
    for (std::string& value : material.values) {
      reader.Label();
      value = reader.Read<std::string>();
    }
    if (!reader.Ok()) return Refuse(error, "cut short in the materials");
    materials[material.name] = material;
  }
  return true;
}

bool ParseSceneText(const std::string& text, SceneContents& scene, std::string& error) {
  scene = SceneContents{};
  TokenReader reader(text);
  reader.DiscardLine();
  std::map<std::string, SceneMaterial> materials;
  if (!ReadSceneMaterials(reader, materials, error)) return false;
  reader.Label();
  const int64_t objectCount = reader.Read<int64_t>();
  if (!reader.Ok() || !reader.Fits(objectCount, 8)) return Refuse(error, "bad object count");
  SkipLines(reader, 2);
  // Objects collect in a local record, so a refusal at a later object leaves the caller's scene
  // empty rather than half filled.
  SceneContents read;
  for (int64_t i = 0; i < objectCount; ++i) {
    MeshData mesh;
    gmath::vec3 centre;
    std::string materialValue;
    if (!ReadObject(reader, materials, mesh, centre, materialValue, error)) return false;
    read.names.push_back("object" + std::to_string(i));
    mesh.name = read.names.back();
    read.meshes.push_back(std::move(mesh));
    read.centres.push_back(centre);
    read.materialValues.push_back(materialValue);
  }
  scene = std::move(read);
  return true;
}

bool ReadSceneFile(const std::string& path, SceneContents& scene) {
  // Cleared before the file is opened, so a failed open also leaves no old contents behind.
  scene = SceneContents{};
  LogLinef("Loading Scene %s", path.c_str());
  std::string text;
  if (!Platform::ReadTextFile(path, text)) {
    LogLinef("Error opening file %s", path.c_str());
    return false;
  }
  std::string error;
  if (ParseSceneText(text, scene, error)) return true;
  LogLinef("Scene %s refused: %s; no models added", path.c_str(), error.c_str());
  return false;
}

// On failure the outputs and the stored material values stay as they were. On success centres and
// model indices are appended in the same order, after anything the caller already had there.
void GraphicsSystem::LoadSceneModels(const std::string& path, std::vector<gmath::vec3>& centres,
                                     std::vector<int>& modelIndices) {
  SceneContents scene;
  if (!ReadSceneFile(path, scene)) return;
  // Copied, not moved, because the loop below still reads the values. This replaces the list of an
  // earlier scene.
  mSceneMaterialValues = scene.materialValues;
  for (size_t i = 0; i < scene.meshes.size(); ++i) {
    const int index = mModels.AddModel(scene.names[i], std::move(scene.meshes[i]));
    modelIndices.push_back(index);
    centres.push_back(scene.centres[i]);
    // try_emplace keeps a material already recorded for this model index.
    mModels.mMaterialByModel.try_emplace(index, scene.materialValues[i]);
  }
}

}  // namespace Framework
