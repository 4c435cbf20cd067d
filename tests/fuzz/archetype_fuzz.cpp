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
  std::string error;
  OrxFuzz::Check(archetypes.SaveTo(target, error), "the archetypes could not be saved");
  return OrxFuzz::ReadFile(target);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  OrxFuzz::CheckSaveIsStable(data, size, LoadAndSave);
  return 0;
}
