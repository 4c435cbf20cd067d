#pragma once
#include "scripting/ScriptBehaviour.h"

// Turns its object about the vertical axis at a steady rate.
class Spinner : public Script::Behaviour {
 public:
  Spinner();

  void Update(float dt) override;
  void Serialize(Framework::Serializer& serializer) override;
  void Deserialize(Framework::Serializer& serializer) override;

  float speed = 90.0f;  // degrees per second
  float angle = 0.0f;   // degrees, kept within one turn
};
