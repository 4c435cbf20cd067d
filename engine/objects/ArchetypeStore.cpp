/*
 * Keeps named object templates in a map and moves them between the archetype file, live objects
 * and new instances. LoadFrom and MakeArchetype both start a record through ResetRecord and fill
 * it with components from the registry's archetype pools. SaveTo writes the layout that LoadFrom
 * reads by position, so the two must change together. A record does not free its components when
 * it goes away, so DestroyRecordComponents has to run before a record is erased or refilled. The
 * registry must outlive the store, whose destructor still hands components back to it.
 */
#include "objects/ArchetypeStore.h"

#include <set>

#include "core/Console.h"
#include "core/Logger.h"
#include "core/ResourceIndex.h"
#include "objects/Component.h"
#include "objects/ComponentRegistry.h"
#include "objects/ComponentType.h"
#include "objects/ObjectStore.h"
#include "objects/Serializer.h"
#include "objects/XmlNames.h"

namespace Framework {

namespace {

std::string ArchetypeFilePath() { return std::string(kArchetypeFolder) + kArchetypeFileName; }

// The name a record read from the file is kept under: its own unless it is not plain or an
// earlier record of the file has it; then the first free one of its plain form, "... (2)", ...
std::string NameForRecordRead(const std::string& name, const std::set<std::string>& taken, const std::string& path) {
  // Three records called "Tree" become "Tree", "Tree (2)" and "Tree (3)". A later record whose own
  // name is "Tree (2)" then finds it taken and becomes "Tree (2) (2)".
  const std::string plain = PlainNameOf(name);
  if (plain == name && !taken.count(name)) return name;
  std::string kept = plain;
  for (int suffix = 2; taken.count(kept); ++suffix) kept = plain + " (" + std::to_string(suffix) + ")";
  // The early return has handled a plain, free name, so a plain name that gets here must be a
  // taken one.
  const char* why = plain == name ? "has the name of an earlier archetype of the file"
                                  : "has a name with control characters or bytes that are not UTF-8 (each shown as '?')";
  ConsoleLinef("Archetypes \"%s\": the archetype \"%s\" %s; it is kept as \"%s\".", path.c_str(), plain.c_str(), why,
               kept.c_str());
  return kept;
}

}  // namespace

ArchetypeStore::ArchetypeStore(ComponentRegistry& registry, ObjectStore& objects)
    : mRegistry(registry), mObjects(objects) {}

ArchetypeStore::~ArchetypeStore() { Clear(); }

void ArchetypeStore::DestroyRecordComponents(ArchetypeRecord& record) {
  Component* component = record.object.mFirstComponent;
  record.object.mFirstComponent = nullptr;
  while (component) {
    // The link is read first because the component's block goes back to its pool in the next call.
    Component* next = component->mNext;
    mRegistry.DestroyArchetypeComponent(component);
    component = next;
  }
}

void ArchetypeStore::Clear() {
  for (auto& [name, record] : mRecords) DestroyRecordComponents(record);
  mRecords.clear();
}

// Makes the record or empties an existing one of that name, freeing its old components first. The
// reference stays good while other records are added, since map nodes do not move.
ArchetypeRecord& ArchetypeStore::ResetRecord(const std::string& name) {
  ArchetypeRecord& record = mRecords[name];
  DestroyRecordComponents(record);
  record.object.mId = 0;
  record.object.mName = name;
  record.object.mTag = 0;
  record.object.mParent = 0;
  record.object.mChildren.clear();
  record.object.mActive = true;
  record.object.mKind = kArchetypeRecord;
  record.instances.clear();
  return record;
}

ArchetypeRecord* ArchetypeStore::Find(const std::string& name) {
  auto found = mRecords.find(name);
  return found == mRecords.end() ? nullptr : &found->second;
}

bool ArchetypeStore::Load() { return LoadFrom(ArchetypeFilePath()); }

// Merges into the store without clearing it: a record of the same name is replaced, and records
// the file does not name stay. When the file cannot be loaded, it returns before touching any
// record.
bool ArchetypeStore::LoadFrom(const std::string& path) {
  Serializer serializer;
  if (!serializer.LoadFile(path)) {
    LogLinef("[ERROR] Archetypes not loaded: %s", serializer.Error().c_str());
    return false;
  }
  serializer.EnterFirstChild();
  int declared = 0;
  const bool hasCount = serializer.QueryAttribute("TotalArchetypeCount", declared);
  serializer.EnterFirstChild();
  // Only names from this file count as taken. Checking mRecords instead would make a second load
  // rename every archetype rather than replace it.
  std::set<std::string> namesRead;
  int present = 0;
  for (; !serializer.AtEnd(); ++present, serializer.NextSibling()) {
    std::string name = serializer.CurrentName();
    // The attribute carries the exact name; the element name may be only the fallback that SaveTo
    // uses for names XML does not allow.
    serializer.QueryAttribute("GameObjectName", name);
    name = NameForRecordRead(name, namesRead, path);
    namesRead.insert(name);
    ArchetypeRecord& record = ResetRecord(name);
    // The Transform is made before any component is read, so it heads the list wherever its
    // element stands in the file, and a record without that element still asks for one.
    Component* transform = mRegistry.CreateArchetypeComponent(ComponentTypeNames[kTransform]);
    record.object.mFirstComponent = transform;

    serializer.EnterFirstChild();
    serializer.ReadInt(record.object.mTag);
    // The tag, the components and the GUID list are told apart by their order, so the loop ends at
    // GUID and leaves the cursor there for ReadIdList.
    for (; !serializer.AtEnd() && serializer.CurrentName() != "GUID"; serializer.NextSibling()) {
      const std::string typeName = serializer.CurrentName();
      Component* component =
          typeName == ComponentTypeNames[kTransform] ? transform : mRegistry.CreateArchetypeComponent(typeName);
      if (!component) {
        LogLinef("Archetype \"%s\": unknown component \"%s\" skipped.", name.c_str(), typeName.c_str());
        continue;
      }
      // Entering and popping around the reads brings the cursor back to the component's element,
      // however many fields Deserialize consumed.
      serializer.EnterFirstChild();
      serializer.ReadBool(component->mActive);
      component->Deserialize(serializer);
      serializer.PopCursor();
      // The Transform is in the list already; appending it again would link the list to itself.
      if (component != transform) record.object.AppendComponent(component);
    }
    if (!serializer.AtEnd()) serializer.ReadIdList(record.instances);
    serializer.PopCursor();
  }
  if (!hasCount)
    ConsoleLinef("Archetypes \"%s\": TotalArchetypeCount is missing or no number; the %d archetypes the file holds "
                 "were read.", path.c_str(), present);
  else if (declared != present)
    ConsoleLinef("Archetypes \"%s\": TotalArchetypeCount says %d archetypes but the file holds %d; the archetypes "
                 "present were read.", path.c_str(), declared, present);
  // A partial read still returns true; false is kept for a file that could not be loaded at all.
  if (serializer.Failed()) LogLinef("Archetypes: \"%s\" is incomplete; what could be read was kept.", path.c_str());
  return true;
}

bool ArchetypeStore::SaveTo(const std::string& path, std::string& error) const {
  Serializer serializer;
  serializer.BeginRoot("Archetype");
  serializer.BeginElement("Archetype");
  for (const auto& [name, record] : mRecords) {
    serializer.BeginElement(XmlElementNameOr(name, "Archetype"));
    serializer.WriteInt("ObjectTag", record.object.mTag);
    int components = 0;
    for (Component* component = record.object.mFirstComponent; component; component = component->mNext) {
      serializer.BeginElement(ComponentTypeName(component->mTypeId));
      serializer.WriteBool("Active", &component->mActive);
      component->Serialize(serializer);
      serializer.EndElement();
      ++components;
    }
    serializer.WriteIdList("GUID", record.instances);
    // The attributes go on the element still open, after its children, because the component count
    // is known only once the loop has run. LoadFrom does not read ComponentCount.
    serializer.SetAttribute("GameObjectName", name);
    serializer.SetAttribute("ComponentCount", components);
    serializer.EndElement();
  }
  serializer.SetAttribute("TotalArchetypeCount", int(mRecords.size()));
  serializer.EndElement();
  if (serializer.SaveFile(path)) return true;
  error = serializer.Error();
  return false;
}

// The result is held while the resources are rescanned, which happens after a failed write too.
bool ArchetypeStore::Save(std::string& error) {
  const bool saved = SaveTo(ArchetypeFilePath(), error);
  ScanResources();
  return saved;
}

std::string ArchetypeStore::RefusalOf(const Composition* source) const {
  if (!source) return "No live object has this id";
  const std::string shown = PlainNameOf(source->mName);
  if (mRecords.count(source->mName)) return "An archetype named \"" + shown + "\" exists already";
  if (!IsPlainName(source->mName))
    return "The name \"" + shown + "\" holds control characters or bytes that are not UTF-8 (each shown as '?')";
  return {};
}

// The refusal test must come before ResetRecord, which would otherwise empty an existing archetype
// of the same name.
bool ArchetypeStore::MakeArchetype(ObjectId id, std::string* whyNot) {
  Composition* source = mObjects.Find(id);
  const std::string refusal = RefusalOf(source);
  if (!refusal.empty()) {
    if (whyNot) *whyNot = refusal;
    return false;
  }
  ArchetypeRecord& record = ResetRecord(source->mName);
  record.object.mTag = source->mTag;
  for (Component* component = source->mFirstComponent; component; component = component->mNext) {
    Component* copy = mRegistry.CloneComponent(*component, true);
    if (!copy) continue;
    // Cloning copy-constructs the component and then resets only mNext and mTypeId, so without
    // this line the copy could still carry the live object's id.
    copy->mOwner = 0;
    record.object.AppendComponent(copy);
  }
  // The source object counts as the first instance of its own archetype.
  record.instances.push_back(id);
  std::string error;
  if (Save(error)) return true;
  // Components go first, since erasing the record would lose the only pointer to them.
  DestroyRecordComponents(record);
  mRecords.erase(source->mName);
  if (whyNot) *whyNot = "The archetype file was not written (" + error + ")";
  return false;
}

// The new id is added in memory only and reaches the file with the next save. An id of 0 means no
// object was made and is not recorded.
ObjectId ArchetypeStore::Instantiate(const std::string& name) {
  ArchetypeRecord* record = Find(name);
  if (!record) {
    LogLinef("[ERROR] No archetype named \"%s\".", name.c_str());
    return 0;
  }
  const ObjectId id = mObjects.InstantiateArchetype(*record);
  if (id != 0) record->instances.push_back(id);
  return id;
}

}  // namespace Framework
