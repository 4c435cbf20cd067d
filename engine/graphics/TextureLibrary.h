#pragma once
#include <GL/glew.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "graphics/TextureFile.h"

// The renderer's 2D textures by texture index and by name. Load reads every .dds and .tga
// file of the Textures folder in listing order, then adds "default" (the folder's White.dds).
// Listing and decoding are plain CPU work (ListTextureFolder, ReadTextureSource); uploading is
// UploadTexture.
namespace Framework {

inline constexpr const char* kDefaultTextureName = "default";
inline constexpr const char* kDefaultTextureFile = "White.dds";

struct Texture {
  GLuint mName = 0;
  int mWidth = 0, mHeight = 0;  // from the DDS header; TGA textures keep 0
  std::string mPath;            // the file it was read from
  bool mIsDds = false;          // DDS textures each get a sprite sheet
};

enum class TextureFileKind { Dds, Tga };

// One texture the library will hold: its name, the file and how to read it.
struct TextureSource {
  std::string name;
  std::string path;
  TextureFileKind kind = TextureFileKind::Dds;
};

// The textures a folder gives, in order: each entry ending exactly ".dds" or ".tga" (case
// sensitive), named by the entry up to its last "."; then "default" from White.dds. Other
// entries are skipped (files with another extension with a log line).
std::vector<TextureSource> ListTextureFolder(const std::string& texturesFolder);

// Decodes the source's file. A refused file logs its reason (a TGA as "Failed to load TGA
// file", the path and the message) and returns false with an empty texture.
bool ReadTextureSource(const TextureSource& source, TextureData& texture);

// The GL internal format of a DXT format (DXT5's for anything else).
GLenum CompressedGLFormat(TextureFormat format);

// Creates a GL_TEXTURE_2D from decoded data: DXT levels with linear filters, TGA pixels with
// mip maps and nearest filters, both repeating. 0 for an empty texture or one GL refuses
// (larger than GL_MAX_TEXTURE_SIZE), with a log line.
GLuint UploadTexture(const TextureData& texture, const std::string& path);

class TextureLibrary {
 public:
  TextureLibrary() = default;
  ~TextureLibrary() = default;  // GL objects go in Release, while the context exists
  TextureLibrary(const TextureLibrary&) = delete;
  TextureLibrary& operator=(const TextureLibrary&) = delete;

  void Load(const std::string& texturesFolder);
  int Find(const std::string& name) const;  // -1 when unknown (name = file name without extension)
  const Texture* Get(int index) const;      // null out of range
  GLuint NameOrDefault(int index) const;    // the GL name, or "default"'s for an invalid index
  int Count() const;
  const std::vector<std::string>& Names() const;
  void Release();  // deletes every GL texture and empties the library

  // Off, the library reads and names textures but makes no GL calls (headless use and tests).
  void SetGpuUpload(bool enabled) { mGpuUpload = enabled; }

 private:
  void Add(const TextureSource& source);

  std::vector<Texture> mTextures;
  std::vector<std::string> mNames;
  std::unordered_map<std::string, int> mIndexByName;
  bool mGpuUpload = true;
};

}  // namespace Framework
