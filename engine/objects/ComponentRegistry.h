#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "objects/ComponentCreator.h"
#include "objects/ComponentType.h"
#include "objects/MemoryPool.h"

namespace Framework {

class Composition;

// The component types by name: per type a creator, a pool of live components and a pool of
// archetype components.
class ComponentRegistry {
 public:
  explicit ComponentRegistry(uint32_t poolCapacity = kDefaultPoolCapacity);
  ~ComponentRegistry();
  ComponentRegistry(const ComponentRegistry&) = delete;
  ComponentRegistry& operator=(const ComponentRegistry&) = delete;

  // Adds (or replaces) a type with its two pools.
  void Register(const std::string& name, std::unique_ptr<ComponentCreator> creator);
  template <typename T>
  void Register(int32_t typeId) {
    Register(ComponentTypeNames[typeId], std::make_unique<ComponentCreatorType<T>>(typeId));
  }
  bool IsRegistered(const std::string& name) const { return mCreators.count(name) != 0; }

  // A live component of the named type appended to the owner's list (not initialised); null for
  // a name that is not registered, and null with a log line when the pool is full.
  Component* CreateComponent(Composition& owner, const std::string& name);
  // Destroys a live component and returns its block; the caller unlinks it from its owner.
  void DestroyComponent(Component* component);
  // A component in the archetype pool, owned by nothing.
  Component* CreateArchetypeComponent(const std::string& name);
  // A copy of a component in the live or the archetype pool of its type; null when full.
  Component* CloneComponent(const Component& source, bool intoArchetypePool);
  // Destroys an archetype component and returns its block.
  void DestroyArchetypeComponent(Component* component);
  // Returns every block of every live pool (after every object was destroyed).
  void ResetPools();

  // The live pool of a type, for systems that walk it.
  template <typename T>
  const MemoryPool<T>* LivePool(int32_t typeId) const {
    auto found = mLivePools.find(std::string_view(ComponentTypeName(typeId)));
    return found == mLivePools.end() ? nullptr : dynamic_cast<const MemoryPool<T>*>(found->second.get());
  }
  Allocator* LivePoolByName(const std::string& name) const;

 private:
  Component* MakeIn(const std::string& name, bool archetypePool);
  void DestroyIn(Component* component, bool archetypePool);

  // Pools are found by the type's name without making a string of it (systems look their
  // pools up every frame).
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
  };
  using PoolsByName = std::unordered_map<std::string, std::unique_ptr<Allocator>, NameHash, std::equal_to<>>;

  uint32_t mPoolCapacity;
  std::map<std::string, std::unique_ptr<ComponentCreator>> mCreators;
  std::map<int32_t, std::string> mNamesById;
  PoolsByName mLivePools;
  PoolsByName mArchetypePools;
};

}  // namespace Framework
