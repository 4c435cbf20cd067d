/*
 * Turns a folder of texture files into GL textures that can be found by index or by name. Load
 * lists the folder, and Add takes each source through ReadTextureSource and UploadTexture before
 * recording it. mTextures and mNames grow in step, so an index means the same entry in both, and
 * mIndexByName leads from a name back to that index. Unless uploads are switched off, Load and
 * Release need a current GL context.
 */
#include "graphics/TextureLibrary.h"

#include "core/Logger.h"
#include "graphics/ModelLibrary.h"

namespace Framework {

namespace {

// A side equal to the limit passes. The readers stop at 16384, so this check matters where the
// driver's limit is lower.
bool FitsGL(const TextureData& texture, const std::string& path) {
  GLint largest = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
  if (texture.width <= largest && texture.height <= largest) return true;
  LogLinef("Texture %s is %d x %d, above the largest size GL takes (%d); not uploaded", path.c_str(), texture.width,
           texture.height, int(largest));
  return false;
}

void UploadCompressedLevels(const TextureData& texture) {
  const GLenum format = CompressedGLFormat(texture.format);
  for (size_t level = 0; level < texture.levels.size(); ++level) {
    const TextureLevel& data = texture.levels[level];
    glCompressedTexImage2D(GL_TEXTURE_2D, GLint(level), format, data.width, data.height, 0, GLsizei(data.bytes.size()),
                           data.bytes.data());
  }
  // A file may hold only part of the mip chain. With 3 levels the last index is 2; without this
  // line GL would treat such a texture as incomplete under any mip-mapping filter.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, GLint(texture.levels.size()) - 1);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

// TGA rows are unpadded, whatever the unpack alignment was left at.
void UploadPixels(const TextureData& texture) {
  const GLenum format = texture.format == TextureFormat::RGBA8 ? GL_RGBA : GL_RGB;
  const TextureLevel& data = texture.levels[0];
  // A 24-bit image 5 pixels wide has 15-byte rows; at GL's default alignment of 4 it would be read
  // in steps of 16 and come out sheared. The setting is context state and stays at 1 afterwards.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GLint(format), data.width, data.height, 0, format, GL_UNSIGNED_BYTE,
               data.bytes.data());
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

}  // namespace

GLenum CompressedGLFormat(TextureFormat format) {
  switch (format) {
    // The RGBA form keeps the one-bit transparency DXT1 blocks can carry; the RGB form would show
    // those texels as opaque black.
    case TextureFormat::DXT1: return GL_COMPRESSED_RGBA_S3TC_DXT1_EXT;
    case TextureFormat::DXT3: return GL_COMPRESSED_RGBA_S3TC_DXT3_EXT;
    default: return GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
  }
}

std::vector<TextureSource> ListTextureFolder(const std::string& texturesFolder) {
  std::vector<TextureSource> sources;
  for (const std::string& entry : SortedFolderEntries(texturesFolder)) {
    if (IsSubFolder(texturesFolder, entry)) continue;
    const std::string path = JoinPath(texturesFolder, entry);
    // "wall.old.dds" splits into the name "wall.old" and the extension ".dds". An entry without a
    // dot gets an empty extension and so ends in the skip branch.
    const size_t dot = entry.find_last_of('.');
    const std::string extension = dot == std::string::npos ? "" : entry.substr(dot);
    if (extension == ".dds" || extension == ".tga") {
      const TextureFileKind kind = extension == ".dds" ? TextureFileKind::Dds : TextureFileKind::Tga;
      sources.push_back({entry.substr(0, dot), path, kind});
    } else {
      LogLine("Skipping " + path + ": not a .dds or .tga texture file");
    }
  }
  // Added without checking that the file exists. When White.dds is in the folder it is listed
  // twice, as "White" and as "default", and each becomes a texture of its own.
  sources.push_back({kDefaultTextureName, JoinPath(texturesFolder, kDefaultTextureFile), TextureFileKind::Dds});
  return sources;
}

bool ReadTextureSource(const TextureSource& source, TextureData& texture) {
  std::string error;
  if (source.kind == TextureFileKind::Dds) {
    if (ReadDDSFile(source.path, texture, error)) return true;
    LogLine("Failed to load DDS file " + error);
    return false;
  }
  if (ReadTGAFile(source.path, texture, error)) return true;
  LogLine("Failed to load TGA file\n" + source.path + "\n" + error);
  return false;
}

GLuint UploadTexture(const TextureData& texture, const std::string& path) {
  // The empty check has to come first, since UploadPixels reads levels[0] without looking.
  if (texture.levels.empty() || !FitsGL(texture, path)) return 0;
  GLuint name = 0;
  glGenTextures(1, &name);
  // The upload helpers and the wrap settings act on whatever texture is bound, so this must
  // precede them. The texture is still bound on return.
  glBindTexture(GL_TEXTURE_2D, name);
  if (IsCompressed(texture.format)) {
    UploadCompressedLevels(texture);
  } else {
    UploadPixels(texture);
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  return name;
}

void TextureLibrary::Load(const std::string& texturesFolder) {
  for (const TextureSource& source : ListTextureFolder(texturesFolder)) Add(source);
}

// A file that cannot be read still takes its index and name, with GL texture 0.
void TextureLibrary::Add(const TextureSource& source) {
  Texture texture;
  texture.mPath = source.path;
  texture.mIsDds = source.kind == TextureFileKind::Dds;
  TextureData data;
  if (ReadTextureSource(source, data)) {
    if (texture.mIsDds) {
      texture.mWidth = data.width;
      texture.mHeight = data.height;
    }
    if (mGpuUpload) texture.mName = UploadTexture(data, source.path);
  }
  mTextures.push_back(std::move(texture));
  // mNames has not grown yet, so its size is the index just filled in mTextures. If wall.dds and
  // wall.tga both exist, "wall" leads to the later entry and the earlier one is reachable by index
  // only.
  mIndexByName[source.name] = static_cast<int>(mNames.size());
  mNames.push_back(source.name);
}

int TextureLibrary::Find(const std::string& name) const {
  const auto found = mIndexByName.find(name);
  return found == mIndexByName.end() ? -1 : found->second;
}

// The pointer refers into mTextures, so a later Load or Release can leave it dangling; an index
// survives further loading.
const Texture* TextureLibrary::Get(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return &mTextures[static_cast<size_t>(index)];
}

// The fallback is for indices out of range, such as the -1 from Find. A valid index whose file
// could not be read gives its stored 0.
GLuint TextureLibrary::NameOrDefault(int index) const {
  if (const Texture* texture = Get(index)) return texture->mName;
  const Texture* fallback = Get(Find(kDefaultTextureName));
  return fallback ? fallback->mName : 0;
}

int TextureLibrary::Count() const { return static_cast<int>(mTextures.size()); }

const std::vector<std::string>& TextureLibrary::Names() const { return mNames; }

void TextureLibrary::Release() {
  // The flag must still be as it was during Load: switched off in between, the GL textures would
  // not be deleted.
  if (mGpuUpload) {
    for (Texture& texture : mTextures) {
      if (texture.mName != 0) glDeleteTextures(1, &texture.mName);
    }
  }
  mTextures.clear();
  mNames.clear();
  mIndexByName.clear();
}

}  // namespace Framework
