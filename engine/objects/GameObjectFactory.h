#pragma once
#include <string>
#include <vector>

#include "core/System.h"
#include "objects/ArchetypeStore.h"
#include "objects/ComponentRegistry.h"
#include "objects/ObjectStore.h"

namespace Framework {

class Component;

// System 4: owns every game object, the component registry and the archetypes.
class GameObjectFactory final : public System {
 public:
  explicit GameObjectFactory(uint32_t poolCapacity = kDefaultPoolCapacity);
  ~GameObjectFactory() override;

  void Update(float dt) override;  // destroys what was queued
  void LateInitialize() override;  // loads the archetypes
  void LevelStart() override {}
  void LevelExit() override {}
  void LevelClear() override;  // every object, then the live pools
  std::string GetName() override { return "GameObjectFactory"; }
  void SendMessage(Message*) override {}

  ObjectId CreateObject() { return mObjects.CreateEmpty("NEW_OBJECT_NAME"); }
  Composition* FindObject(ObjectId id) const { return mObjects.Find(id); }
  std::vector<Composition*> FindObjectsByName(const std::string& name) const { return mObjects.FindByName(name); }
  Component* GetComponent(ObjectId id, int typeId) const;
  // A component of a registered type appended to a live object, initialised; null otherwise.
  Component* AddComponent(ObjectId owner, const std::string& typeName);

  ComponentRegistry mRegistry;
  ObjectStore mObjects;
  ArchetypeStore mArchetypes;
};

// The factory of the running engine (null when there is none).
extern GameObjectFactory* gFactory;

}  // namespace Framework
