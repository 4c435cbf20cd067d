/*
 * Turns a folder of sky boxes into cube maps that are looked up by index or name. Load lists the
 * usable sub-folders, decodes the six faces of each, uploads them when GPU upload is on, and
 * records a name and a cube map whether or not that worked. Names and cube maps are parallel
 * lists, so one index serves both. With upload on, Load and Release need a current GL context.
 */
#include "graphics/SkyboxLibrary.h"

#include "core/Logger.h"
#include "graphics/ModelLibrary.h"
#include "graphics/TextureLibrary.h"

namespace Framework {

namespace {

// Place in the sorted six-file listing (0-based) of each face +X, -X, +Y, -Y, +Z, -Z.
constexpr int kFaceListingPlace[kSkyboxFaceCount] = {4, 3, 5, 1, 0, 2};

bool SameShape(const TextureData& a, const TextureData& b) {
  return a.width == b.width && a.height == b.height && a.format == b.format && a.levels.size() == b.levels.size();
}

void EmptyFaces(std::array<TextureData, kSkyboxFaceCount>& faces) {
  for (TextureData& face : faces) face = TextureData{};
}

}  // namespace

std::vector<SkyboxSource> ListSkyboxFolder(const std::string& skyboxFolder) {
  std::vector<SkyboxSource> sources;
  for (const std::string& entry : SortedFolderEntries(skyboxFolder)) {
    if (!IsSubFolder(skyboxFolder, entry)) continue;
    const std::string folder = JoinPath(skyboxFolder, entry);
    const std::vector<std::string> files = SortedFolderEntries(folder);
    // The count includes whatever the sub-folder holds, so a stray seventh entry rules it out; the
    // place table below is valid for exactly six.
    if (files.size() != kSkyboxFaceCount) {
      LogLinef("Sky box %s skipped: it holds %zu entries, six face files are needed", folder.c_str(), files.size());
      continue;
    }
    SkyboxSource source;
    source.name = entry;
    source.listing[0] = entry;
    for (int file = 0; file < kSkyboxFaceCount; ++file) source.listing[file + 1] = files[file];
    // The table turns a face into a place in the sorted list: face 0 (+X) takes files[4], and face
    // 4 (+Z) takes files[0].
    for (int face = 0; face < kSkyboxFaceCount; ++face) source.faces[face] = JoinPath(folder, files[kFaceListingPlace[face]]);
    sources.push_back(std::move(source));
  }
  return sources;
}

bool ReadSkyboxFaces(const SkyboxSource& source, std::array<TextureData, kSkyboxFaceCount>& faces) {
  for (int face = 0; face < kSkyboxFaceCount; ++face) {
    std::string error;
    if (!ReadDDSFile(source.faces[face], faces[face], error)) {
      LogLine("Sky box " + source.name + ": face " + std::to_string(face) + " failed: " + error);
      // Faces decoded before the failure are dropped too, so UploadCubeMap sees no levels in face
      // 0 and returns 0.
      EmptyFaces(faces);
      return false;
    }
    // Face 0 is compared with itself, so only the square test can reject it; later faces must also
    // match its size, format and level count, as a complete cube map requires.
    if (faces[face].width != faces[face].height || !SameShape(faces[face], faces[0])) {
      LogLinef("Sky box %s: face %s is %d x %d with %zu levels; the faces must be square and all alike", source.name.c_str(),
               source.faces[face].c_str(), faces[face].width, faces[face].height, faces[face].levels.size());
      EmptyFaces(faces);
      return false;
    }
  }
  return true;
}

GLuint UploadCubeMap(const std::array<TextureData, kSkyboxFaceCount>& faces) {
  if (faces[0].levels.empty()) return 0;
  GLint largest = 0;
  glGetIntegerv(GL_MAX_CUBE_MAP_TEXTURE_SIZE, &largest);
  // Checking one width is enough, since ReadSkyboxFaces has made sure that the faces are square
  // and equal.
  if (faces[0].width > largest) {
    LogLinef("Sky box faces of %d pixels are above the largest cube map GL takes (%d)", faces[0].width, int(largest));
    return 0;
  }
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_CUBE_MAP, name);
  for (int face = 0; face < kSkyboxFaceCount; ++face) {
    // GL numbers the six face targets consecutively in the order +X, -X, +Y, -Y, +Z, -Z, which is
    // the order of the faces array.
    const GLenum target = GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face);
    const GLenum format = CompressedGLFormat(faces[face].format);
    for (size_t level = 0; level < faces[face].levels.size(); ++level) {
      const TextureLevel& data = faces[face].levels[level];
      glCompressedTexImage2D(target, GLint(level), format, data.width, data.height, 0, GLsizei(data.bytes.size()),
                             data.bytes.data());
    }
  }
  // Levels count from 0, so ten stored levels give a maximum level of 9.
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAX_LEVEL, GLint(faces[0].levels.size()) - 1);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
  return name;
}

void SkyboxLibrary::Load(const std::string& skyboxFolder) {
  for (const SkyboxSource& source : ListSkyboxFolder(skyboxFolder)) {
    std::array<TextureData, kSkyboxFaceCount> faces;
    GLuint cubeMap = 0;
    // Reading comes first in the condition, so bad faces are decoded and logged even with GPU
    // upload off.
    if (ReadSkyboxFaces(source, faces) && mGpuUpload) cubeMap = UploadCubeMap(faces);
    for (const std::string& face : source.faces) LogLine(face);
    for (const std::string& entry : source.listing) LogLine(entry);
    // The index is taken before the push, so it is the place the name is about to fill. If a name
    // comes up again, the later sky box is the one Find returns.
    mIndexByName[source.name] = static_cast<int>(mNames.size());
    mNames.push_back(source.name);
    mCubeMaps.push_back(cubeMap);
  }
}

int SkyboxLibrary::Count() const { return static_cast<int>(mCubeMaps.size()); }

GLuint SkyboxLibrary::CubeMap(int index) const {
  if (index < 0 || index >= Count()) return 0;
  return mCubeMaps[static_cast<size_t>(index)];
}

int SkyboxLibrary::Find(const std::string& name) const {
  const auto found = mIndexByName.find(name);
  return found == mIndexByName.end() ? -1 : found->second;
}

const std::vector<std::string>& SkyboxLibrary::Names() const { return mNames; }

void SkyboxLibrary::Release() {
  // With upload off no GL call may be made. The flag should still have the value it had during
  // Load, since it decides whether the names are deleted.
  if (mGpuUpload) {
    for (GLuint& cubeMap : mCubeMaps) {
      if (cubeMap != 0) glDeleteTextures(1, &cubeMap);
    }
  }
  mCubeMaps.clear();
  mNames.clear();
  mIndexByName.clear();
  mCurrent = 0;
}

}  // namespace Framework
