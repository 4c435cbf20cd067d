// A level file parsed and applied with every component type registered, then saved; the saved
// file loads and saves back to the same bytes. Every object element loads unless the pool is
// full, and every chain of parents ends at a root.
#include "FuzzSupport.h"
#include "objects/GameObjectFactory.h"
#include "objects/LevelFile.h"
#include "objects/Serializer.h"

using namespace Framework;

namespace {

// The elements under GameObjects, counted without moving the level's cursor.
size_t ObjectElements(Serializer& document) {
  if (document.CurrentName() != "GameObjects") return 0;
  size_t count = 0;
  for (document.EnterFirstChild(); !document.AtEnd(); document.NextSibling()) ++count;
  document.PopCursor();
  return count;
}

void CheckParentsEndAtRoots(const ObjectStore& objects) {
  for (const Composition* object : objects.Objects()) {
    size_t depth = 0;
    for (const Composition* up = object; up; up = up->GetParent())
      OrxFuzz::Check(++depth <= objects.Objects().size(), "a chain of parents does not end at a root");
  }
}

std::string LoadAndSave(const std::string& source, const std::string& target) {
  GameObjectFactory& factory = OrxFuzz::ClearedFactory();
  gWorldSettings = WorldSettings{};
  ParsedLevel level = ParseLevelFile(source);
  if (!level.ok) return {};
  const size_t elements = ObjectElements(*level.document);
  ApplyLevel(level, factory.mObjects);
  OrxFuzz::Check(factory.mObjects.Objects().size() + size_t(level.objectsDropped) == elements,
                 "an object element of the file was not loaded");
  CheckParentsEndAtRoots(factory.mObjects);
  factory.Update(0.0f);
  OrxFuzz::Check(WriteLevelFile(target, "Level", factory.mObjects), "the loaded level could not be saved");
  return OrxFuzz::ReadFile(target);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  OrxFuzz::CheckSaveIsStable(data, size, LoadAndSave);
  return 0;
}
