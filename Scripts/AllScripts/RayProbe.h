#pragma once
#include "EngineComponentIncludes.h"

namespace Script {

// Casts a ray straight down from its object every frame, marks itself with a debug sphere
// (green while the ray hits something) and prints to the console whenever the hit count changes.
struct RayProbe : public ObjectBehaviour {
  REFLECT(RayProbe);
  RayProbe* CreateInstance() override { return new RayProbe(); }
  RayProbe();

  void Update(float dt) override;

  float depth = 8.0f;  // how far down the ray reaches
  int lastHits = -1;
};

}  // namespace Script
