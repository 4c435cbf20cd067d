/*
 * Parses deformation texts, stores them by mesh and name, and binds playback instances to the
 * stored sets. Both Load methods split the path into keys and read the file; the Add methods parse
 * into a local and touch the map only on success. Static meshes need geometry to check the vertex
 * count against, while optimized deformations carry their own index list and need none. AttachMesh
 * then gives an instance either borrowed skinned vertices or its own copy of the geometry.
 */
#include <algorithm>

#include "animation/Deformation.h"
#include "animation/SkeletalFiles.h"
#include "core/TokenReader.h"
#include "core/Logger.h"
#include "graphics/GraphicsSystem.h"
#include "platform/TextFile.h"

namespace Framework {
namespace {

// Returns false in every case, so a parser can set the reason and leave in one return statement.
bool Refuse(std::string& error, const std::string& reason) {
  error = reason;
  return false;
}

// A label and the frame count, then count x positionsEach positions.
bool ReadFrames(TokenReader& reader, size_t positionsEach, DeformationFrames& frames, std::string& error) {
  reader.Label();
  const int64_t frameCount = reader.Read<int64_t>();
  if (!reader.Ok()) return Refuse(error, "cut short before the frame count");
  if (frameCount < 2) return Refuse(error, "fewer than two frames");
  // The count is checked against the text before anything is allocated, so a huge number in a
  // short file cannot reserve memory for it. Two frames of 4 positions need 24 values.
  if (!reader.Fits(frameCount, int(positionsEach * 3))) return Refuse(error, "more frames than the file holds");
  frames.frames.assign(size_t(frameCount), std::vector<gmath::vec3>(positionsEach));
  for (std::vector<gmath::vec3>& frame : frames.frames)
    for (gmath::vec3& position : frame) reader.ReadFloats(&position.x, 3);
  return reader.Ok() || Refuse(error, "cut short in the frames");
}

bool KeysFromPath(const std::string& path, std::string& mesh, std::string& name) {
  if (ClipKeysFromPath(path, mesh, name)) return true;
  LogLinef("Deformation: %s has no '_' between mesh and deformation name; skipped", path.c_str());
  return false;
}

}  // namespace

bool ParseDeformation(const std::string& text, size_t vertexCount, DeformationFrames& frames, std::string& error) {
  TokenReader reader(text);
  reader.DiscardLine();
  reader.Label();
  const int64_t count = reader.Read<int64_t>();
  if (!reader.Ok()) return Refuse(error, "cut short before the vertex count");
  // The sign is tested first, so a negative count is not converted to a huge unsigned one. A mesh
  // without vertices is refused here too, since the count must be at least 1.
  if (count < 1 || size_t(count) != vertexCount) return Refuse(error, "the vertex count differs from the mesh's");
  // An empty index list is what makes Upload write to the instance's own model instead of a
  // skinned vertex copy.
  frames.vertexIndices.clear();
  return ReadFrames(reader, vertexCount, frames, error);
}

bool ParseOptimizedDeformation(const std::string& text, DeformationFrames& frames, std::string& error) {
  TokenReader reader(text);
  reader.DiscardLine();
  reader.Label();
  const int64_t count = reader.Read<int64_t>();
  if (!reader.Ok() || count < 1 || !reader.Fits(count, 1)) return Refuse(error, "bad vertex-index count");
  frames.vertexIndices.assign(size_t(count), 0);
  frames.largestIndex = 0;
  for (uint32_t& index : frames.vertexIndices) {
    // Read as 64 bits so that a negative or too large index is seen before it is narrowed to 32.
    const int64_t value = reader.Read<int64_t>();
    if (!reader.Ok()) return Refuse(error, "cut short in the vertex indices");
    if (value < 0 || value > int64_t(UINT32_MAX)) return Refuse(error, "vertex index out of range");
    index = uint32_t(value);
    // The mesh's vertex count is not known here, so the largest index is kept for the check before
    // playback. Indices 7, 2 and 9 give 9, which needs a copy of at least 10 vertices. Duplicates
    // are accepted; in Upload the later entry wins.
    frames.largestIndex = std::max(frames.largestIndex, index);
  }
  return ReadFrames(reader, size_t(count), frames, error);
}

bool DeformationLibrary::LoadDeformation(const std::string& path) {
  std::string mesh, name, text;
  if (!KeysFromPath(path, mesh, name)) return false;
  if (!Platform::ReadTextFile(path, text)) {
    LogLinef("Deformation: cannot open %s", path.c_str());
    return false;
  }
  const Model* model = nullptr;
  if (gGraphics) {
    const int index = gGraphics->mModels.Find(mesh);
    model = index >= 0 ? gGraphics->mModels.Get(index) : nullptr;
  }
  // Without a renderer or a matching model the geometry is null. The text can still be accepted if
  // the set already holds geometry from an earlier call.
  return AddDeformation(mesh, name, text, path, model ? &model->mesh : nullptr);
}

bool DeformationLibrary::LoadOptimizedDeformation(const std::string& path) {
  std::string mesh, name, text;
  if (!KeysFromPath(path, mesh, name)) return false;
  if (!Platform::ReadTextFile(path, text)) {
    LogLinef("Deformation: cannot open %s", path.c_str());
    return false;
  }
  return AddOptimizedDeformation(mesh, name, text, path);
}

bool DeformationLibrary::AddDeformation(const std::string& mesh, const std::string& name, const std::string& text,
                                        const std::string& source, const MeshData* geometry) {
  const auto existing = sets.find(mesh);
  // Geometry already in the set wins over the caller's, so all full-frame deformations of a mesh
  // fit the same vertex count. A set made by an optimized deformation has none yet and takes the
  // caller's.
  const MeshData* shape = existing != sets.end() && !existing->second.geometry.vertices.empty()
                              ? &existing->second.geometry
                              : geometry;
  if (!shape) {
    LogLinef("Deformation: %s names the mesh %s, which the model library lacks; skipped", source.c_str(),
             mesh.c_str());
    return false;
  }
  DeformationFrames frames;
  std::string error;
  if (!ParseDeformation(text, shape->vertices.size(), frames, error)) {
    LogLinef("Deformation: %s refused: %s", source.c_str(), error.c_str());
    return false;
  }
  DeformationSet& set = sets[mesh];
  // The shape has at least one vertex here, because parsing refuses a count below 1. After this
  // copy the mesh shows up in MeshList.
  if (set.geometry.vertices.empty()) set.geometry = *shape;
  set.deformations[name] = std::move(frames);
  return true;
}

bool DeformationLibrary::AddOptimizedDeformation(const std::string& mesh, const std::string& name,
                                                 const std::string& text, const std::string& source) {
  DeformationFrames frames;
  std::string error;
  if (!ParseOptimizedDeformation(text, frames, error)) {
    LogLinef("Deformation: %s refused: %s", source.c_str(), error.c_str());
    return false;
  }
  // No model is looked up, so any mesh name is accepted, and a set made here keeps empty geometry,
  // which leaves it out of MeshList. Replacing a name assigns in place, so an instance's frames
  // pointer stays valid but sees the new frames.
  sets[mesh].deformations[name] = std::move(frames);
  return true;
}

const DeformationSet* DeformationLibrary::FindSet(const std::string& mesh) const {
  const auto found = sets.find(mesh);
  return found == sets.end() ? nullptr : &found->second;
}

std::vector<std::string> DeformationLibrary::MeshList() const {
  std::vector<std::string> names;
  for (const auto& [name, set] : sets)
    if (!set.geometry.vertices.empty()) names.push_back(name);
  return names;
}

void DeformationLibrary::AttachMesh(DeformationInstance& instance, const std::string& mesh,
                                    std::vector<SkinnedVertex>* vertexCopy, SkinnedMeshBuffers* skinnedBuffers,
                                    const std::vector<SkinnedVertex>* sourceVertices) {
  // The old model's GL objects go first, while the instance still has that model and the library
  // whose flag permits the release; both are replaced below.
  instance.ReleaseGpu();
  instance.model.reset();
  instance.skinnedBuffers = nullptr;
  instance.vertexCopy = nullptr;
  instance.sourceVertices = nullptr;
  instance.frames = nullptr;
  instance.deformationName = kNoDeformation;
  instance.library = this;
  instance.set = FindSet(mesh);
  // The instance only borrows these vectors and buffers, so they must outlive it or be replaced by
  // another attach. They are bound even when the mesh has no set.
  if (vertexCopy && sourceVertices) {
    instance.skinnedBuffers = skinnedBuffers;
    instance.vertexCopy = vertexCopy;
    instance.sourceVertices = sourceVertices;
  } else if (instance.set) {
    // Each instance deforms its own copy, so two objects with the same mesh can show different
    // frames and the set's geometry stays unchanged.
    instance.model = std::make_unique<Model>();
    instance.model->AssignGeometry(instance.set->geometry);
    if (gpuUpload) CreateModelBuffers(*instance.model);
  }
  // With no set the frames pointer stays null, so Step, Seek and Upload return at once.
  if (!instance.set) {
    LogLinef("Deformation: no deformations for the mesh %s", mesh.c_str());
    return;
  }
  // The map is ordered by name, so of "bend" and "wave" it picks "bend". Selecting uploads
  // nothing; the first Step or Seek that reaches Upload does. Speed, pause and loop keep their
  // values across an attach.
  if (!instance.set->deformations.empty()) instance.SelectDeformation(instance.set->deformations.begin()->first);
}

}  // namespace Framework
