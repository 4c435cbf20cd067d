// An archetype file read into the store and written back; the written file reads and writes
// back to the same bytes.
#include "FuzzSupport.h"
#include "objects/GameObjectFactory.h"

using namespace Framework;

namespace {

std::string LoadAndSave(const std::string& source, const std::string& target) {
  ArchetypeStore& archetypes = OrxFuzz::ClearedFactory().mArchetypes;
  archetypes.Clear();
  if (!archetypes.LoadFrom(source)) return {};
  OrxFuzz::Check(archetypes.SaveTo(target), "the archetypes could not be saved");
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
