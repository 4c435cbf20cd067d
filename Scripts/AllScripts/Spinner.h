#pragma once
#include "EngineComponentIncludes.h"

namespace Script {

// Turns its object about the vertical axis at a steady rate.
struct Spinner : public ObjectBehaviour {
  REFLECT(Spinner);
  Spinner* CreateInstance() override { return new Spinner(); }
  Spinner();

  void Update(float dt) override;
  void Inspect(Framework::IImGuiHelper* helper) override;
  void Serialize(Framework::Serializer& serializer) override;
  void Deserialize(Framework::Serializer& serializer) override;

  float speed = 90.0f;  // degrees per second
  float angle = 0.0f;   // degrees, kept within one turn
};

}  // namespace Script
