// The sky-box folder grouping. Each input line makes one entry of a scratch Skybox folder:
// "NAME/" a folder, "PATH|BYTES" a file holding the bytes (at most two levels deep). Every
// group listed must be a folder of six files, and its faces are then read.
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "FuzzSupport.h"
#include "graphics/SkyboxLibrary.h"

using namespace Framework;
namespace fs = std::filesystem;

namespace {

constexpr size_t kMaxEntries = 64;

// Only plain relative names of at most two parts, so that nothing lands outside the folder.
bool IsPlainPath(const std::string& path) {
  if (path.empty() || path.size() > 64) return false;
  std::istringstream parts(path + '/');
  std::string part;
  int count = 0;
  while (std::getline(parts, part, '/')) {
    if (part.empty() || part == "." || part == ".." || part.find_first_of(std::string("\\\0", 2)) != std::string::npos)
      return false;
    ++count;
  }
  return count <= 2;
}

void MakeEntries(const fs::path& folder, const std::string& text) {
  std::istringstream lines(text);
  std::string line;
  for (size_t made = 0; made < kMaxEntries && std::getline(lines, line); ++made) {
    std::error_code ignored;
    if (!line.empty() && line.back() == '/') {
      line.pop_back();
      if (IsPlainPath(line)) fs::create_directories(folder / line, ignored);
      continue;
    }
    const size_t bar = line.find('|');
    const std::string path = line.substr(0, bar);
    if (!IsPlainPath(path)) continue;
    const std::string bytes = bar == std::string::npos ? "" : line.substr(bar + 1);
    // An entry whose folder is already a file, or whose name is a folder, is not made.
    fs::create_directories((folder / path).parent_path(), ignored);
    std::ofstream((folder / path).string(), std::ios::binary | std::ios::trunc) << bytes;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fs::path folder = OrxFuzz::ScratchPath("Skybox");
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  fs::create_directories(folder);
  MakeEntries(folder, std::string(reinterpret_cast<const char*>(data), size));
  for (const SkyboxSource& source : ListSkyboxFolder(folder.string() + "/")) {
    OrxFuzz::Check(fs::is_directory(folder / source.name), "a sky box that is no folder was listed");
    std::set<std::string> faces(source.faces.begin(), source.faces.end());
    OrxFuzz::Check(faces.size() == kSkyboxFaceCount, "a sky box was listed without six distinct faces");
    for (const std::string& face : source.faces) OrxFuzz::Check(fs::exists(face), "a listed face does not exist");
    std::array<TextureData, kSkyboxFaceCount> decoded;
    ReadSkyboxFaces(source, decoded);
  }
  return 0;
}
