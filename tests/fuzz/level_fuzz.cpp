// A level file parsed and applied with every component type registered, then saved; the saved
// file loads and saves back to the same bytes.
#include "FuzzSupport.h"
#include "objects/GameObjectFactory.h"
#include "objects/LevelFile.h"

using namespace Framework;

namespace {

std::string LoadAndSave(const std::string& source, const std::string& target) {
  GameObjectFactory& factory = OrxFuzz::ClearedFactory();
  gWorldSettings = WorldSettings{};
  ParsedLevel level = ParseLevelFile(source);
  if (!level.ok) return {};
  ApplyLevel(level, factory.mObjects);
  factory.Update(0.0f);
  OrxFuzz::Check(WriteLevelFile(target, "Level", factory.mObjects), "the loaded level could not be saved");
  return OrxFuzz::ReadFile(target);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string input = OrxFuzz::ScratchPath("input.xml");
  static const std::string first = OrxFuzz::ScratchPath("first.xml");
  static const std::string second = OrxFuzz::ScratchPath("second.xml");
  OrxFuzz::WriteFile(input, data, size);
  const std::string saved = LoadAndSave(input, first);
  if (saved.empty()) return 0;
  OrxFuzz::Check(LoadAndSave(first, second) == saved, "save, load, save gave other bytes");
  return 0;
}
