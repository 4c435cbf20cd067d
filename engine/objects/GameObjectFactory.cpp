/*
 * Ties the registry, the live objects and the archetypes together, and publishes the instance as
 * gFactory so that objects can look each other up by id.
 */
#include "objects/GameObjectFactory.h"

#include "core/ResourceIndex.h"
#include "objects/Component.h"

namespace Framework {

GameObjectFactory* gFactory = nullptr;

GameObjectFactory::GameObjectFactory(uint32_t poolCapacity)
    : mRegistry(poolCapacity), mObjects(mRegistry, poolCapacity), mArchetypes(mRegistry, mObjects) {
  gFactory = this;
}

GameObjectFactory::~GameObjectFactory() {
  // Both steps run while gFactory is still set and the pools still exist, because component
  // destructors run during them.
  mArchetypes.Clear();
  mObjects.DestroyAll();
  if (gFactory == this) gFactory = nullptr;
}

void GameObjectFactory::Update(float) { mObjects.ProcessPendingDestroys(); }

void GameObjectFactory::LateInitialize() {
  ScanResources();
  if (!ResourceList("Archetype").empty()) mArchetypes.Load();
}

void GameObjectFactory::LevelClear() {
  // Objects go first: their components must be destroyed before the pools take the blocks back.
  mObjects.DestroyAll();
  mRegistry.ResetPools();
}

Component* GameObjectFactory::GetComponent(ObjectId id, int typeId) const {
  Composition* object = FindObject(id);
  return object ? object->GetComponent(typeId) : nullptr;
}

Component* GameObjectFactory::AddComponent(ObjectId owner, const std::string& typeName) {
  Composition* object = FindObject(owner);
  if (!object) return nullptr;
  Component* component = mRegistry.CreateComponent(*object, typeName);
  // By now the component has its owner id and is in the owner's list.
  if (component) component->Initialize();
  return component;
}

}  // namespace Framework
