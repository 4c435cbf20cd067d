#pragma once
#include "math/gmath.h"
#include "scripting/ScriptBehaviour.h"

// Moves its object up and down about where it started, like a float on water.
class Bobber : public Script::Behaviour {
 public:
  Bobber();

  void Start() override;
  void Update(float dt) override;
  void Serialize(Framework::Serializer& serializer) override;
  void Deserialize(Framework::Serializer& serializer) override;

  float height = 0.5f;  // the largest offset from the start, up or down
  float period = 2.0f;  // seconds for one swing up and back
  float time = 0.0f;    // seconds into the current swing

 private:
  gmath::vec3 mStartPosition;
  bool mStarted = false;
};
