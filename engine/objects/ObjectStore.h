#pragma once
#include <set>
#include <unordered_map>
#include <string>
#include <vector>

#include "objects/Composition.h"
#include "objects/MemoryPool.h"
#include "objects/ObjectId.h"

namespace Framework {

class ComponentRegistry;
class Serializer;
struct ArchetypeRecord;

// Every live object: a pool of objects, the id map, creation order and the destroy queue.
class ObjectStore {
 public:
  ObjectStore(ComponentRegistry& registry, uint32_t capacity = kDefaultPoolCapacity);
  ~ObjectStore();  // DestroyAll
  ObjectStore(const ObjectStore&) = delete;
  ObjectStore& operator=(const ObjectStore&) = delete;

  // A new object with a fresh id and a Transform; 0 (with a log line) when the pool is full.
  ObjectId CreateEmpty(const std::string& name);
  // Queues an object and all its descendants for destruction at the factory's next Update.
  void DestroyRecursive(ObjectId id);
  void ProcessPendingDestroys();
  void DestroyAll();
  // A deep copy at the same world place, unparented; 0 when the id is not live or the pool full.
  ObjectId Clone(ObjectId source);
  // A live object made from an archetype record; 0 when a pool is full.
  ObjectId InstantiateArchetype(const ArchetypeRecord& record);

  // Reads the object element under the cursor (which it leaves there); null with a log line when
  // the object could not be made. An object of the same id that is live is queued for
  // destruction: the one read replaces it.
  Composition* ReadGameObject(Serializer& serializer);
  // Writes the "GameObjects" element: every object not queued for destruction, in order.
  void WriteGameObjects(Serializer& serializer) const;
  // A file's parent links may form a cycle; the object whose link closes one becomes a root
  // (one log line each). Returns how many links were dropped.
  int BreakParentCycles();

  // Level files whose objects did not all fit in the pool when they were last read: saving over
  // one of them would lose the objects left out. The note outlives the level (a play test saves
  // and reloads the open level) until the file is read whole.
  void NoteLoadedPartly(const std::string& path) { mPartlyLoadedFiles.insert(path); }
  void NoteLoadedWhole(const std::string& path) { mPartlyLoadedFiles.erase(path); }
  bool LoadedPartly(const std::string& path) const { return mPartlyLoadedFiles.count(path) != 0; }
  bool HasRoom() const { return mObjectPool.LiveCount() < mObjectPool.Capacity(); }

  Composition* Find(ObjectId id) const;
  std::vector<Composition*> FindByName(const std::string& name) const;
  const std::vector<Composition*>& Objects() const { return mObjects; }
  bool IsPendingDestroy(ObjectId id) const;
  size_t PendingCount() const { return mPendingDestroys.size(); }

 private:
  Composition* NewObject();
  void Register(Composition* object);
  void DestroyObject(Composition* object);
  ObjectId FreshId() const;

  ComponentRegistry& mRegistry;
  MemoryPool<Composition> mObjectPool;
  // Holds objects, not ids: a merge may put another object under a queued id.
  std::vector<Composition*> mPendingDestroys;
  std::unordered_map<ObjectId, Composition*> mIdMap;
  std::vector<Composition*> mObjects;
  std::set<std::string> mPartlyLoadedFiles;
};

}  // namespace Framework
