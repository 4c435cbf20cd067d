#pragma once
#include <map>
#include <string>
#include <vector>

#include "objects/Composition.h"

namespace Framework {

class ComponentRegistry;
class ObjectStore;

inline constexpr const char* kArchetypeFolder = "Resources/Archetype/";
inline constexpr const char* kArchetypeFileName = "Archetypes.xml";

// A named template of an object: a tag and components (in the archetype pools, owned by no
// object, never initialised), and the ids of the objects made from it.
struct ArchetypeRecord {
  Composition object;  // kind 1, id 0
  std::vector<ObjectId> instances;
};

class ArchetypeStore {
 public:
  ArchetypeStore(ComponentRegistry& registry, ObjectStore& objects);
  ~ArchetypeStore();  // Clear
  ArchetypeStore(const ArchetypeStore&) = delete;
  ArchetypeStore& operator=(const ArchetypeStore&) = delete;

  // Reads Resources/Archetype/Archetypes.xml; false with a log line when it cannot be read.
  // Every record the file holds is read, whatever its TotalArchetypeCount says (one line when
  // the two differ). A record whose name is not plain (IsPlainName) or was taken by an earlier
  // record of the file is kept under a free plain name, with one line, so that no two records
  // become one and the next save writes each under a name that reads back as itself.
  bool Load();
  bool LoadFrom(const std::string& path);
  // Rewrites the file (temporary file and rename), then rescans the resource index; false with
  // the reason when the file could not be written (the old one is then kept).
  bool Save(std::string& error);
  bool SaveTo(const std::string& path, std::string& error) const;
  // Adds a record made from a live object and saves. False, with the reason (a sentence) in
  // whyNot when given, when nothing was made: the object is not live, its name is taken or not
  // plain, or the file could not be written (the record is then taken back, so the store and
  // the file agree).
  bool MakeArchetype(ObjectId id, std::string* whyNot = nullptr);
  // A live object from the named record, its id appended to the record's instances; 0 with a
  // log line for an unknown name.
  ObjectId Instantiate(const std::string& name);

  ArchetypeRecord* Find(const std::string& name);
  const std::map<std::string, ArchetypeRecord>& Records() const { return mRecords; }
  void Clear();

 private:
  ArchetypeRecord& ResetRecord(const std::string& name);
  // Why MakeArchetype would make nothing from the object; empty when it would.
  std::string RefusalOf(const Composition* source) const;
  void DestroyRecordComponents(ArchetypeRecord& record);

  ComponentRegistry& mRegistry;
  ObjectStore& mObjects;
  std::map<std::string, ArchetypeRecord> mRecords;
};

}  // namespace Framework
