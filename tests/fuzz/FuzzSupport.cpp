/*
 * Gives the fuzz targets scratch files, a reusable object factory and a round-trip check.
 * CheckSaveIsStable writes the input to a file, has the target's callback load and save it, then
 * passes the saved file through the same callback and compares the two texts. The scratch folder
 * and the factory are made on first use and kept for later inputs, so files are overwritten and
 * the level is cleared each time.
 */
#include "FuzzSupport.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "GameSession.h"
#include "objects/GameObjectFactory.h"

namespace OrxFuzz {

namespace {

constexpr uint32_t kFuzzPoolCapacity = 64;

struct ScratchFolder {
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orx-fuzz-XXXXXX").string();
    // mkdtemp writes the real name over the X's in place, so it is given the string's own buffer.
    if (!mkdtemp(pattern.data())) {
      std::perror("mkdtemp");
      std::abort();
    }
    path = pattern;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::filesystem::path path;
};

}  // namespace

std::string ScratchPath(const std::string& name) {
  static ScratchFolder folder;
  return (folder.path / name).string();
}

void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  Check(bool(file), "the scratch file could not be written");
}

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

Framework::GameObjectFactory& ClearedFactory() {
  static std::unique_ptr<Framework::GameObjectFactory> factory = [] {
    // A small pool keeps each run short and lets inputs reach the full-pool paths.
    auto made = std::make_unique<Framework::GameObjectFactory>(kFuzzPoolCapacity);
    Framework::RegisterEngineComponentTypes(made->mRegistry);
    return made;
  }();
  Framework::gFactory = factory.get();
  factory->LevelClear();
  return *factory;
}

void CheckSaveIsStable(const uint8_t* data, size_t size, const LoadAndSave& loadAndSave) {
  static const std::string input = ScratchPath("input");
  static const std::string first = ScratchPath("first");
  static const std::string second = ScratchPath("second");
  WriteFile(input, data, size);
  const std::string saved = loadAndSave(input, first);
  if (saved.empty()) return;
  // If the saved file is refused on the second load, the callback returns an empty string, which
  // differs from saved and fails the check as well.
  Check(loadAndSave(first, second) == saved, "save, load, save gave other bytes");
}

void Check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

}  // namespace OrxFuzz
