#pragma once
#include "EngineComponentIncludes.h"

namespace Script {

// Moves its object up and down about where it started, like a float on water.
struct Bobber : public ObjectBehaviour {
  REFLECT(Bobber);
  Bobber* CreateInstance() override { return new Bobber(); }
  Bobber();

  void Start() override;
  void Update(float dt) override;
  void Serialize(Framework::Serializer& serializer) override;
  void Deserialize(Framework::Serializer& serializer) override;

  float height = 0.5f;  // the largest offset from the start, up or down
  float period = 2.0f;  // seconds for one swing up and back
  float time = 0.0f;    // seconds into the current swing
  // Carried across a module reload, so a rebuilt bobber keeps swinging about the same place.
  gmath::vec3 startPosition;
  bool started = false;
};

}  // namespace Script
