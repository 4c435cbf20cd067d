#pragma once
#include <GL/glew.h>

#include <array>
#include <string>
#include <unordered_map>
#include <vector>

#include "graphics/TextureFile.h"

// Sky boxes: one cube map per sub-folder of the Skybox folder that holds six face files.
// The faces are taken by their place in the folder's sorted listing (entries 1..6): +X is the
// 5th, -X the 4th, +Y the 6th, -Y the 2nd, +Z the 1st and -Z the 3rd, so that back, bottom,
// front, left, right, top land where their names say.
namespace Framework {

inline constexpr int kSkyboxFaceCount = 6;

struct SkyboxSource {
  std::string name;                                 // the folder's name
  std::array<std::string, kSkyboxFaceCount> faces;  // paths in face order +X, -X, +Y, -Y, +Z, -Z
  std::array<std::string, kSkyboxFaceCount + 1> listing;  // the folder's name, then its files as listed
};

// The sky boxes a folder gives, in listing order. A sub-folder that does not hold exactly six
// files is skipped with a log line; loose files beside the sub-folders are ignored.
std::vector<SkyboxSource> ListSkyboxFolder(const std::string& skyboxFolder);

// Decodes the six faces. False, with a log line naming the face, when a face cannot be read or
// the faces are not square and of one size and format; the faces are then emptied.
bool ReadSkyboxFaces(const SkyboxSource& source, std::array<TextureData, kSkyboxFaceCount>& faces);

// A GL_TEXTURE_CUBE_MAP of six decoded faces (linear filters, clamped to the edges); 0 when
// the faces are empty.
GLuint UploadCubeMap(const std::array<TextureData, kSkyboxFaceCount>& faces);

class SkyboxLibrary {
 public:
  SkyboxLibrary() = default;
  ~SkyboxLibrary() = default;  // GL objects go in Release, while the context exists
  SkyboxLibrary(const SkyboxLibrary&) = delete;
  SkyboxLibrary& operator=(const SkyboxLibrary&) = delete;

  // A sky box whose faces fail keeps its name and index with cube map 0, which draws nothing.
  // Each sky box logs its face paths in face order, then its folder's listing.
  void Load(const std::string& skyboxFolder);
  int Count() const;
  GLuint CubeMap(int index) const;  // 0 out of range
  int mCurrent = 0;
  int Find(const std::string& name) const;  // -1 when unknown
  const std::vector<std::string>& Names() const;
  void Release();  // deletes every cube map and empties the library

  // Off, the library reads and names sky boxes but makes no GL calls (headless use and tests).
  void SetGpuUpload(bool enabled) { mGpuUpload = enabled; }

 private:
  std::vector<GLuint> mCubeMaps;
  std::vector<std::string> mNames;
  std::unordered_map<std::string, int> mIndexByName;
  bool mGpuUpload = true;
};

}  // namespace Framework
