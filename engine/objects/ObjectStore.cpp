/*
 * Creates, finds, clones, loads, saves and destroys game objects. An object lives in a pool block
 * and is listed in mIdMap for lookup by id and in mObjects, whose order is the order of saving.
 * Parents and children are linked by id, so a link may name an object that is not there.
 * Destroying has two phases: DestroyRecursive unlinks and queues, and ProcessPendingDestroys later
 * takes the object out of both lists and frees it. Components get their owner id before their
 * Initialize runs.
 */
#include "objects/ObjectStore.h"

#include <algorithm>

#include "core/Console.h"
#include "core/Logger.h"
#include "objects/ArchetypeStore.h"
#include "objects/Component.h"
#include "objects/ComponentRegistry.h"
#include "objects/ComponentType.h"
#include "objects/Serializer.h"
#include "objects/Transform.h"
#include "objects/XmlNames.h"

namespace Framework {

ObjectStore::ObjectStore(ComponentRegistry& registry, uint32_t capacity)
    : mRegistry(registry), mObjectPool(capacity) {}

// The pool runs no destructors, so the objects are destroyed here while it still holds their
// storage.
ObjectStore::~ObjectStore() { DestroyAll(); }

Composition* ObjectStore::NewObject() {
  void* block = mObjectPool.Allocate(uint32_t(sizeof(Composition)), 8);
  if (!block) {
    LogLine("[ERROR] No room for another game object (pool full).");
    return nullptr;
  }
  return new (block) Composition();
}

ObjectId ObjectStore::FreshId() const {
  ObjectId id = GenerateObjectId();
  while (id == 0 || mIdMap.count(id)) id = GenerateObjectId();
  return id;
}

// An id already in the map now leads to the new object, while the old one stays in mObjects until
// it is destroyed.
void ObjectStore::Register(Composition* object) {
  mIdMap[object->mId] = object;
  mObjects.push_back(object);
}

ObjectId ObjectStore::CreateEmpty(const std::string& name) {
  Composition* object = NewObject();
  if (!object) return 0;
  object->mId = FreshId();
  object->mName = name;
  Register(object);
  if (!mRegistry.CreateComponent(*object, ComponentTypeNames[kTransform]))
    LogLinef("[ERROR] Object \"%s\" was made without a Transform.", name.c_str());
  for (Component* component = object->mFirstComponent; component; component = component->mNext) {
    component->mOwner = object->mId;
    component->Initialize();
  }
  return object->mId;
}

void ObjectStore::DestroyRecursive(ObjectId id) {
  Composition* object = Find(id);
  if (!object) return;
  if (Composition* parent = object->GetParent()) {
    auto& siblings = parent->mChildren;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), id), siblings.end());
    object->Unparent();
  }
  object->mParent = 0;
  const std::vector<ObjectId> children = object->mChildren;
  object->mChildren.clear();  // before recursing, so a cycle in the lists ends here
  for (ObjectId child : children) DestroyRecursive(child);
  // An object already waiting is not queued again, since a second entry would destroy it and free
  // its block twice.
  if (std::find(mPendingDestroys.begin(), mPendingDestroys.end(), object) == mPendingDestroys.end())
    mPendingDestroys.push_back(object);
}

// An archetype record skips the component loop, so its components are left alone.
void ObjectStore::DestroyObject(Composition* object) {
  if (object->mKind != kArchetypeRecord) {
    // Last to first, so the Transform goes last and others may still read it as they go.
    std::vector<Component*> components;
    for (Component* component = object->mFirstComponent; component; component = component->mNext)
      components.push_back(component);
    object->mFirstComponent = nullptr;
    for (auto it = components.rbegin(); it != components.rend(); ++it) mRegistry.DestroyComponent(*it);
  }
  object->~Composition();
  mObjectPool.Free(object);
}

void ObjectStore::ProcessPendingDestroys() {
  if (mPendingDestroys.empty()) return;
  std::vector<Composition*> queued;
  // A destroy requested while these objects are torn down lands in the emptied list and waits for
  // the next call.
  queued.swap(mPendingDestroys);
  // Sorting by id makes the order independent of the order of the requests.
  std::sort(queued.begin(), queued.end(), [](Composition* a, Composition* b) { return a->mId < b->mId; });
  for (Composition* object : queued) {
    auto inOrder = std::find(mObjects.begin(), mObjects.end(), object);
    if (inOrder != mObjects.end()) mObjects.erase(inOrder);
    auto mapped = mIdMap.find(object->mId);
    // When ReadGameObject has replaced an object, the id leads to the replacement, and that entry
    // must stay.
    if (mapped != mIdMap.end() && mapped->second == object) mIdMap.erase(mapped);
    DestroyObject(object);
  }
}

// Objects waiting for destruction are still in mObjects, so dropping the queue loses none of them.
void ObjectStore::DestroyAll() {
  std::vector<Composition*> objects;
  objects.swap(mObjects);
  mIdMap.clear();
  mPendingDestroys.clear();
  for (Composition* object : objects) DestroyObject(object);
}

// Copies the object and, by recursion, its children. The top copy gets a new id and is not
// attached to the source's parent; a child's copy is attached to the copy of its parent. Returns 0
// for an unknown source or a full pool.
ObjectId ObjectStore::Clone(ObjectId sourceId) {
  const Composition* source = Find(sourceId);
  if (!source) return 0;
  Composition* copy = NewObject();
  if (!copy) return 0;
  copy->mId = FreshId();
  copy->mName = source->mName;
  copy->mTag = source->mTag;
  for (Component* component = source->mFirstComponent; component; component = component->mNext)
    if (Component* cloned = mRegistry.CloneComponent(*component, false)) copy->AppendComponent(cloned);
  Register(copy);
  for (Component* component = copy->mFirstComponent; component; component = component->mNext) {
    component->mOwner = copy->mId;
    component->Initialize();
  }
  const ObjectId copyId = copy->mId;
  const std::vector<ObjectId> sourceChildren = source->mChildren;
  for (ObjectId child : sourceChildren) {
    // An object listed as its own child would recurse without end.
    if (child == sourceId) continue;
    const ObjectId childCopy = Clone(child);
    if (Composition* clonedChild = Find(childCopy)) clonedChild->SetParent(copyId);
  }
  return copyId;
}

// Unlike Clone, this copies no children, and it sets the object active whatever the record says.
ObjectId ObjectStore::InstantiateArchetype(const ArchetypeRecord& record) {
  Composition* object = NewObject();
  if (!object) return 0;
  object->mId = FreshId();
  Register(object);
  object->mName = record.object.mName;
  object->mTag = record.object.mTag;
  for (Component* component = record.object.mFirstComponent; component; component = component->mNext)
    if (Component* copy = mRegistry.CloneComponent(*component, false)) object->AppendComponent(copy);
  object->mActive = true;
  for (Component* component = object->mFirstComponent; component; component = component->mNext) {
    component->mOwner = object->mId;
    component->Initialize();
  }
  return object->mId;
}

Composition* ObjectStore::Find(ObjectId id) const {
  auto found = mIdMap.find(id);
  return found == mIdMap.end() ? nullptr : found->second;
}

std::vector<Composition*> ObjectStore::FindByName(const std::string& name) const {
  std::vector<Composition*> found;
  for (Composition* object : mObjects)
    if (object->mName == name) found.push_back(object);
  return found;
}

// Example: A's parent is B, B's is C and C's is A. The walk from A collects A, B and C, then finds
// C's parent already on the walk, so C becomes a root, A drops C from its children and the result
// is 1.
int ObjectStore::BreakParentCycles() {
  // Walks up from each object once; a chain that reaches a root or an object already known to
  // reach one is sound, and a chain that comes back to an object on the current walk is a cycle.
  std::set<const Composition*> sound;
  int broken = 0;
  for (Composition* start : mObjects) {
    std::vector<Composition*> walk;
    std::set<const Composition*> onWalk;
    for (Composition* object = start; object && !sound.count(object);) {
      walk.push_back(object);
      onWalk.insert(object);
      Composition* parent = Find(object->mParent);
      if (parent && onWalk.count(parent)) {
        LogLinef("Object \"%s\": its parent link closes a cycle of parents; it becomes a root.", object->mName.c_str());
        auto& siblings = parent->mChildren;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), object->mId), siblings.end());
        object->mParent = 0;
        ++broken;
        break;
      }
      object = parent;
    }
    sound.insert(walk.begin(), walk.end());
  }
  return broken;
}

bool ObjectStore::IsPendingDestroy(ObjectId id) const {
  return std::any_of(mPendingDestroys.begin(), mPendingDestroys.end(),
                     [id](const Composition* object) { return object->mId == id; });
}

// ---------------------------------------------------------------------------------------------
// Level file form of objects

namespace {

// Reads the component elements of an object; unknown types are logged and skipped.
void ReadComponents(Serializer& serializer, ComponentRegistry& registry, Composition& object) {
  for (; !serializer.AtEnd(); serializer.NextSibling()) {
    const std::string typeName = serializer.CurrentName();
    Component* component = registry.CreateComponent(object, typeName);
    if (!component) {
      if (!registry.IsRegistered(typeName))
        ConsoleLinef("Object \"%s\": unknown component \"%s\" skipped.", object.mName.c_str(), typeName.c_str());
      continue;
    }
    // The failed flag is sticky; it is looked at per component so each cut one is named.
    const bool failedBefore = serializer.Failed();
    serializer.ClearFailed();
    serializer.EnterFirstChild();
    serializer.ReadBool(component->mActive);
    component->Deserialize(serializer);
    serializer.PopCursor();
    if (serializer.Failed())
      ConsoleLinef("Object \"%s\": component \"%s\" is incomplete; missing values keep their defaults.",
                   object.mName.c_str(), typeName.c_str());
    if (failedBefore) serializer.MarkFailed();
  }
}

// Objects must have a Transform, first; one is put in front when the file has none.
void EnsureTransformFirst(ComponentRegistry& registry, Composition& object) {
  if (object.GetComponent(kTransform)) return;
  ConsoleLinef("Object \"%s\" has no Transform; it gets a default one.", object.mName.c_str());
  Component* rest = object.mFirstComponent;
  // Detached so that CreateComponent starts from an empty list and the Transform becomes its head;
  // the rest is then linked behind it, or put back if creation fails.
  object.mFirstComponent = nullptr;
  Component* transform = registry.CreateComponent(object, ComponentTypeNames[kTransform]);
  if (transform) transform->mNext = rest;
  else object.mFirstComponent = rest;
}

}  // namespace

// Reads values by position: tag, id, active flag, parent, children, then the components, as
// WriteGameObjects writes them. Returns null without moving the cursor when the pool is full.
Composition* ObjectStore::ReadGameObject(Serializer& serializer) {
  Composition* object = NewObject();
  if (!object) return nullptr;
  std::string name = serializer.CurrentName();
  serializer.QueryAttribute("GameObjectName", name);
  object->mName = name;

  serializer.EnterFirstChild();
  serializer.ReadInt(object->mTag);
  std::string idText;
  serializer.ReadString(idText);
  ObjectId id = 0;
  if (!ObjectIdFromText(idText, id) || id == 0) {
    id = FreshId();
    ConsoleLinef("Object \"%s\": GUID \"%s\" is not an object id; it gets the new id %s.", name.c_str(),
                 idText.c_str(), ObjectIdToText(id).c_str());
  }
  object->mId = id;
  serializer.ReadBool(object->mActive);
  serializer.ReadId(object->mParent);
  serializer.ReadIdList(object->mChildren);
  serializer.NextSibling();

  // Must come before Register: afterwards Find would return the new object, and that one would be
  // queued instead of the old.
  if (Find(id)) DestroyRecursive(id);
  Register(object);
  ReadComponents(serializer, mRegistry, *object);
  EnsureTransformFirst(mRegistry, *object);
  // The parent and children named by id may not have been read yet; ApplyLevel runs its Refresh
  // pass once the whole file is in.
  for (Component* component = object->mFirstComponent; component; component = component->mNext) {
    component->mOwner = id;
    component->Initialize();
  }
  serializer.PopCursor();
  return object;
}

void ObjectStore::WriteGameObjects(Serializer& serializer) const {
  serializer.BeginElement("GameObjects");
  int written = 0;
  for (const Composition* object : mObjects) {
    // Compared by pointer, since a waiting object may share its id with its replacement, which
    // must be written.
    if (std::find(mPendingDestroys.begin(), mPendingDestroys.end(), object) != mPendingDestroys.end()) continue;
    // The element name may be a substitute; the GameObjectName attribute carries the object's own
    // name for ReadGameObject.
    serializer.BeginElement(XmlElementNameOr(object->mName, "GameObject"));
    serializer.WriteInt("ObjectTag", object->mTag);
    serializer.WriteString("GUID", ObjectIdToText(object->mId));
    serializer.WriteBool("Active", &object->mActive);
    serializer.WriteInt64("Parent", int64_t(object->mParent));
    serializer.WriteIdList("Children", object->mChildren);
    int components = 0;
    for (Component* component = object->mFirstComponent; component; component = component->mNext) {
      serializer.BeginElement(ComponentTypeName(component->mTypeId));
      serializer.WriteBool("Active", &component->mActive);
      component->Serialize(serializer);
      serializer.EndElement();
      ++components;
    }
    serializer.SetAttribute("GameObjectName", object->mName);
    serializer.SetAttribute("ComponentCount", components);
    serializer.EndElement();
    ++written;
  }
  // Set last, when the count is known. Waiting objects are left out of it, so it matches the
  // elements written, which ApplyLevel checks on loading.
  serializer.SetAttribute("GameObjectsCount", written);
  serializer.EndElement();
}

}  // namespace Framework
