/*
 * Creates, copies and destroys components by type name, keeping live and archetype components in
 * separate pools so that clearing a level can empty the first without touching the second. The
 * public calls pick the pool and handle ownership, while MakeIn and DestroyIn do the shared work.
 * A component must be destroyed through the call that matches the pool it came from.
 */
#include "objects/ComponentRegistry.h"

#include "core/Logger.h"
#include "objects/Composition.h"
#include "objects/Transform.h"

namespace Framework {

ComponentRegistry::ComponentRegistry(uint32_t poolCapacity) : mPoolCapacity(poolCapacity) {
  // Types join here as their components are built, in the registry's fixed order.
  Register<Transform>(kTransform);
}

ComponentRegistry::~ComponentRegistry() {
  for (auto& [name, pool] : mLivePools) pool->Reset();
  for (auto& [name, pool] : mArchetypePools) pool->Reset();
}

// The name has to be the one ComponentTypeName gives for the creator's type id, because DestroyIn
// looks the pool up by that name. The creator is moved last, after it has made both pools.
void ComponentRegistry::Register(const std::string& name, std::unique_ptr<ComponentCreator> creator) {
  mNamesById[creator->mTypeId] = name;
  mLivePools[name].reset(creator->MakePool(mPoolCapacity));
  mArchetypePools[name].reset(creator->MakePool(mPoolCapacity));
  mCreators[name] = std::move(creator);
}

Component* ComponentRegistry::MakeIn(const std::string& name, bool archetypePool) {
  auto creator = mCreators.find(name);
  if (creator == mCreators.end()) return nullptr;
  Allocator& pool = *(archetypePool ? mArchetypePools : mLivePools).at(name);
  Component* component = creator->second->Create(pool);
  if (!component) LogLinef("[ERROR] No room for another %s component (pool full).", name.c_str());
  return component;
}

Component* ComponentRegistry::CreateComponent(Composition& owner, const std::string& name) {
  Component* component = MakeIn(name, false);
  if (!component) return nullptr;
  component->mOwner = owner.mId;
  owner.AppendComponent(component);
  return component;
}

Component* ComponentRegistry::CreateArchetypeComponent(const std::string& name) {
  Component* component = MakeIn(name, true);
  if (component) component->mOwner = 0;
  return component;
}

// The copy is in no list and its owner is not set here; the caller does both.
Component* ComponentRegistry::CloneComponent(const Component& source, bool intoArchetypePool) {
  auto name = mNamesById.find(source.mTypeId);
  if (name == mNamesById.end()) return nullptr;
  Allocator& pool = *(intoArchetypePool ? mArchetypePools : mLivePools).at(name->second);
  Component* copy = mCreators.at(name->second)->Clone(pool, &source);
  if (!copy) LogLinef("[ERROR] No room for another %s component (pool full).", name->second.c_str());
  return copy;
}

void ComponentRegistry::DestroyIn(Component* component, bool archetypePool) {
  if (!component) return;
  auto& pools = archetypePool ? mArchetypePools : mLivePools;
  // Looked up before the destructor runs, since the type id must not be read afterwards. A
  // component whose type has no pool is still destroyed, but no block is returned.
  auto pool = pools.find(ComponentTypeName(component->mTypeId));
  component->~Component();
  if (pool != pools.end()) pool->second->Free(component);
}

void ComponentRegistry::DestroyComponent(Component* component) { DestroyIn(component, false); }
void ComponentRegistry::DestroyArchetypeComponent(Component* component) { DestroyIn(component, true); }

void ComponentRegistry::ResetPools() {
  for (auto& [name, pool] : mLivePools) pool->Reset();
}

Allocator* ComponentRegistry::LivePoolByName(const std::string& name) const {
  auto found = mLivePools.find(name);
  return found == mLivePools.end() ? nullptr : found->second.get();
}

}  // namespace Framework
