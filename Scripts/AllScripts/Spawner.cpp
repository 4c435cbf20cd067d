/*
 * Each Update ages the drops and removes the old ones, then tries to make at most one more; mAlive
 * holds the current drops with their ages and is what the maxAlive limit is checked against.
 */
#include "Spawner.h"

#include <cmath>

namespace Script {

namespace {
constexpr float kRingRadius = 0.6f;
constexpr float kRingStep = 2.39996f;  // the golden angle, so no two drops land on one spot
}  // namespace

REFLECT_STRUCT_BEGIN(Spawner)
REFLECT_STRUCT_MEMBER(archetype)
REFLECT_STRUCT_MEMBER(interval)
REFLECT_STRUCT_MEMBER(lifetime)
REFLECT_STRUCT_MEMBER(maxAlive)
REFLECT_STRUCT_END()

Spawner::Spawner() {
  name = "Spawner";
  ScriptManager::manager->AddNewBehaviourFactory(name, this);
}

void Spawner::Update(float dt) {
  if (!gFactory) return;
  // Expiry runs first, so a slot freed in this frame can be refilled in it. With the default
  // values drops come at about 0, 0.3 and so on to 2.1 s, which fills the 8 slots, and the ninth
  // waits until the first expires at 2.5 s.
  DestroyExpired(dt);
  sinceSpawn += dt;
  // The first drop comes at once; then one every interval while there is room.
  if ((spawnedCount == 0 || sinceSpawn >= interval) && int(mAlive.size()) < maxAlive) {
    sinceSpawn = 0.0f;
    SpawnOne();
  }
}

void Spawner::SpawnOne() {
  Framework::IComposition* object = gFactory->CreateFromArchetype(archetype);
  // A failed creation leaves spawnedCount alone, so until the first drop succeeds the next Update
  // tries again without waiting for the interval.
  if (!object) return;
  ++spawnedCount;
  Framework::ITransform* own = TransformOf(owner);
  Framework::ITransform* spawned = TransformOf(object);
  if (own && spawned) {
    const float angle = kRingStep * float(spawnedCount);
    const gmath::vec3 centre = own->GetWorldPosition();
    spawned->SetWorldPosition({centre.x + kRingRadius * std::cos(angle), centre.y, centre.z + kRingRadius * std::sin(angle)});
  }
  mAlive.push_back({object, 0.0f});
}

void Spawner::DestroyExpired(float dt) {
  std::vector<Spawned> kept;
  for (Spawned& entry : mAlive) {
    entry.age += dt;
    if (entry.age < lifetime) kept.push_back(entry);
    else gFactory->DestroyObject(entry.object);
  }
  mAlive.swap(kept);
}

}  // namespace Script
