#pragma once
#include "EngineComponentIncludes.h"

namespace Script {

// Sends its object's Agent to a destination once the level starts: sets how fast it walks and
// how close counts as there, then switches path finding on.
struct Walker : public ObjectBehaviour {
  REFLECT(Walker);
  Walker* CreateInstance() override { return new Walker(); }
  Walker();

  void Start() override;
  void Serialize(Framework::Serializer& serializer) override;
  void Deserialize(Framework::Serializer& serializer) override;

  float speed = 1.5f;         // units per second
  float stopDistance = 0.3f;  // units
  float destinationX = 0.0f;
  float destinationY = 0.0f;
  float destinationZ = 0.0f;
};

}  // namespace Script
