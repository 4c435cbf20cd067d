#pragma once
#include <GL/glew.h>

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "graphics/MeshFile.h"

// The renderer's static meshes by model index and by name: the built-in "cube" (0) and
// "plane" (1), then every .modl file of the Models folder, then whatever scenes and file drops
// add. Reading the files is plain CPU work (ReadModelFolder); AddModel uploads.
namespace Framework {

struct Model {
  MeshData mesh;
  GLuint mVertexArray = 0, mVertexBuffer = 0, mElementBuffer = 0;
  int mIndexCount = 0;
  BoundingBox mBox;
  std::string mName;

  // Copies the mesh's lists, index count and box; the GL objects and the name stay.
  void AssignGeometry(const MeshData& source);
};

// Generates the model's vertex array and buffers and uploads its lists, describing the vertex
// layout in the vertex array, which stays bound.
void CreateModelBuffers(Model& model);
// Deletes the model's GL objects (those it has) and zeroes their names.
void ReleaseModelBuffers(Model& model);

inline constexpr int kCubeModel = 0;
inline constexpr int kPlaneModel = 1;

// folder + "/" + entry (no second "/" when folder already ends with one).
std::string JoinPath(const std::string& folder, const std::string& entry);
// The entries of a folder, files and sub-folders alike, sorted ignoring case (the order the
// resource index lists them in). Empty when the folder is missing or unreadable.
std::vector<std::string> SortedFolderEntries(const std::string& folder);
// Whether an entry of such a listing is a sub-folder of folder.
bool IsSubFolder(const std::string& folder, const std::string& entry);

// Every .modl file of the folder in listing order, each read through LoadModelFile (so a file
// that cannot be read still gives a mesh, an empty one, under its name) and named by
// ModelNameForFile. Entries that are not .modl files are skipped with a log line.
std::vector<MeshData> ReadModelFolder(const std::string& modelsFolder);

class ModelLibrary {
 public:
  ModelLibrary() = default;
  ~ModelLibrary() = default;  // GL objects go in Release, while the context exists
  ModelLibrary(const ModelLibrary&) = delete;
  ModelLibrary& operator=(const ModelLibrary&) = delete;

  void Load(const std::string& modelsFolder);            // built-ins "cube" (0) and "plane" (1), then every .modl
  int AddModel(const std::string& name, MeshData mesh);  // uploads; returns the index
  int Find(const std::string& name) const;               // -1 when unknown
  const Model* Get(int index) const;                     // null out of range
  int Count() const;
  // Model index -> material value of the scene file that added the model.
  std::map<int, std::string> mMaterialByModel;
  const std::vector<std::string>& Names() const;
  // Rebuilds model 1 with texture coordinates 0..repeat in its existing buffers; adds it as
  // "plane" when the library has no model 1 yet.
  void CreatePlaneModel(float repeat);
  void Release();  // deletes every GL object and empties the library

  // Off, the library keeps meshes and names but makes no GL calls (headless use and tests).
  void SetGpuUpload(bool enabled) { mGpuUpload = enabled; }

 private:
  std::vector<Model> mModels;
  std::vector<std::string> mNames;
  std::unordered_map<std::string, int> mIndexByName;
  bool mGpuUpload = true;
};

}  // namespace Framework
