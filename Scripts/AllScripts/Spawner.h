#pragma once
#include "EngineComponentIncludes.h"

namespace Script {

// Drops objects made from an archetype around its object at a steady rate and destroys each
// one when its time is up.
struct Spawner : public ObjectBehaviour {
  REFLECT(Spawner);
  Spawner* CreateInstance() override { return new Spawner(); }
  Spawner();

  void Update(float dt) override;

  std::string archetype = "FallingCrate";
  float interval = 0.3f;  // seconds between two spawns
  float lifetime = 2.5f;  // seconds each spawned object lives
  int maxAlive = 8;
  float sinceSpawn = 0.0f;
  int spawnedCount = 0;

 private:
  struct Spawned {
    Framework::IComposition* object;
    float age;
  };
  void SpawnOne();
  void DestroyExpired(float dt);
  std::vector<Spawned> mAlive;
};

}  // namespace Script
