/*
 * Builds the list of models that renderers refer to by index, from two built-in meshes and the
 * mesh files of a folder. Loading adds the cube, then the plane, then the files in sorted order,
 * and each added model keeps its CPU mesh and, when uploading is on, gets GL buffers. The model
 * list, the name list and the name-to-index map grow together in AddModel, so one index serves
 * them all. The plane can later be rebuilt in place under the same index.
 */
#include "graphics/ModelLibrary.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <filesystem>
#include <system_error>

#include "core/Console.h"
#include "core/Logger.h"
#include "platform/Paths.h"

namespace Framework {

namespace fs = std::filesystem;

namespace {

bool LessIgnoringCase(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    // The casts are needed because tolower is undefined for negative char values, which non-ASCII
    // letters can have.
    return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
  });
}

bool EndsWith(const std::string& text, const std::string& ending) {
  // The length test must come first, since the subtraction would wrap around for a shorter text.
  // Case matters here: "rock.MODL" does not end with ".modl".
  return text.size() >= ending.size() && text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

}  // namespace

std::string JoinPath(const std::string& folder, const std::string& entry) {
  // An empty folder yields the entry alone, not "/entry", which would point at the root.
  if (folder.empty() || folder.back() == '/') return folder + entry;
  return folder + "/" + entry;
}

std::vector<std::string> SortedFolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  // The error code versions do not throw on file system errors: a folder that cannot be opened
  // gives an empty list, and a failure midway ends the loop with the names found so far.
  for (fs::directory_iterator it(Platform::NormalizeSeparators(folder), error), end; !error && it != end;
       it.increment(error)) {
    names.push_back(it->path().filename().string());
  }
  // Directory order is unspecified, and model indices follow from this list, so sorting keeps them
  // from depending on it.
  std::sort(names.begin(), names.end(), LessIgnoringCase);
  return names;
}

bool IsSubFolder(const std::string& folder, const std::string& entry) {
  std::error_code error;
  return fs::is_directory(Platform::NormalizeSeparators(JoinPath(folder, entry)), error);
}

std::vector<MeshData> ReadModelFolder(const std::string& modelsFolder) {
  std::vector<MeshData> meshes;
  for (const std::string& entry : SortedFolderEntries(modelsFolder)) {
    if (IsSubFolder(modelsFolder, entry)) continue;
    const std::string path = JoinPath(modelsFolder, entry);
    if (!EndsWith(entry, ".modl")) {
      LogLine("Skipping " + path + ": not a .modl mesh file");
      continue;
    }
    MeshData mesh;
    // The result is not checked: a file that fails to load still becomes an empty model, so its
    // name resolves and the models after it keep their indices.
    LoadModelFile(path, mesh);
    if (GetConsoleSink()) ConsoleLine(path);
    mesh.name = ModelNameForFile(entry);
    meshes.push_back(std::move(mesh));
  }
  return meshes;
}

void ModelLibrary::Load(const std::string& modelsFolder) {
  // The cube has to come first: it takes index 0, where unresolved names also land, and the plane
  // is refused until it exists.
  AddModel("cube", MakeCubeMesh());
  CreatePlaneModel(1.0f);
  for (MeshData& mesh : ReadModelFolder(modelsFolder)) {
    // Copied out first, because a reference to the mesh's own name would refer to a moved-from
    // string once the mesh is handed over.
    const std::string name = mesh.name;
    AddModel(name, std::move(mesh));
  }
}

int ModelLibrary::AddModel(const std::string& name, MeshData mesh) {
  Model model;
  mesh.name = name;
  // The box and the index count must be taken before the mesh is moved on.
  model.mBox = mesh.bounds;
  model.mIndexCount = static_cast<int>(mesh.indices.size());
  model.mesh = std::move(mesh);
  model.mName = name;
  if (mGpuUpload) CreateModelBuffers(model);
  const int index = static_cast<int>(mModels.size());
  mModels.push_back(std::move(model));
  // A repeated name redirects lookups to the newest model: after loading "cube.modl", Find("cube")
  // returns that file's index while index 0 remains the built-in cube.
  mIndexByName[name] = static_cast<int>(mNames.size());
  mNames.push_back(name);
  return index;
}

// Replaces the CPU geometry and leaves the names and GL buffers alone, so buffers already filled
// keep the old shape until they are uploaded again.
void Model::AssignGeometry(const MeshData& source) {
  mesh.vertices = source.vertices;
  mesh.indices = source.indices;
  mesh.bounds = source.bounds;
  mIndexCount = static_cast<int>(source.indices.size());
  mBox = source.bounds;
}

void ReleaseModelBuffers(Model& model) {
  if (model.mVertexArray != 0) glDeleteVertexArrays(1, &model.mVertexArray);
  if (model.mVertexBuffer != 0) glDeleteBuffers(1, &model.mVertexBuffer);
  if (model.mElementBuffer != 0) glDeleteBuffers(1, &model.mElementBuffer);
  // Zeroed names make a second release do nothing and make DrawMesh skip the model.
  model.mVertexArray = model.mVertexBuffer = model.mElementBuffer = 0;
}

namespace {

// Fills the model's buffers and records the vertex layout in its vertex array, which stays bound.
void UploadModel(Model& model) {
  const MeshData& mesh = model.mesh;
  // Bound first because the element buffer binding and the attribute layout below are recorded in
  // the bound vertex array.
  glBindVertexArray(model.mVertexArray);
  glBindBuffer(GL_ARRAY_BUFFER, model.mVertexBuffer);
  // Allocates the storage anew, so the same buffer can be refilled with a mesh of another size.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(Vertex)),
               mesh.vertices.empty() ? nullptr : mesh.vertices.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, model.mElementBuffer);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
               mesh.indices.empty() ? nullptr : mesh.indices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<const void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<const void*>(offsetof(Vertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<const void*>(offsetof(Vertex, texCoord)));
}

}  // namespace

// Meant for a model without buffers: existing names would be overwritten and could no longer be
// deleted.
void CreateModelBuffers(Model& model) {
  glGenVertexArrays(1, &model.mVertexArray);
  glGenBuffers(1, &model.mVertexBuffer);
  glGenBuffers(1, &model.mElementBuffer);
  UploadModel(model);
}

int ModelLibrary::Find(const std::string& name) const {
  const auto found = mIndexByName.find(name);
  return found == mIndexByName.end() ? -1 : found->second;
}

const Model* ModelLibrary::Get(int index) const {
  // Null covers negative and too large indices, and callers skip drawing on it.
  if (index < 0 || index >= Count()) return nullptr;
  return &mModels[static_cast<size_t>(index)];
}

int ModelLibrary::Count() const { return static_cast<int>(mModels.size()); }

const std::vector<std::string>& ModelLibrary::Names() const { return mNames; }

void ModelLibrary::CreatePlaneModel(float repeat) {
  if (Count() < kPlaneModel) {
    LogLine("The plane model cannot be built before the cube model");
    return;
  }
  if (Count() == kPlaneModel) {
    AddModel("plane", MakePlaneMesh(repeat));
    return;
  }
  // Rebuilding in place keeps the index and GL names, so renderers that use the plane need no
  // update.
  Model& plane = mModels[kPlaneModel];
  MeshData mesh = MakePlaneMesh(repeat);
  mesh.name = plane.mName;
  plane.mBox = mesh.bounds;
  plane.mIndexCount = static_cast<int>(mesh.indices.size());
  plane.mesh = std::move(mesh);
  if (mGpuUpload && plane.mVertexArray != 0) UploadModel(plane);
}

void ModelLibrary::Release() {
  if (mGpuUpload) {
    // Has to run before the list is cleared, because the models hold the only GL names shown to
    // the delete calls.
    for (Model& model : mModels) ReleaseModelBuffers(model);
  }
  mModels.clear();
  mNames.clear();
  mIndexByName.clear();
}

}  // namespace Framework
