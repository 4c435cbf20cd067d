#include "Bobber.h"

#include <cmath>

namespace Script {

namespace {
constexpr float kTwoPi = 6.28318530718f;
}  // namespace

REFLECT_STRUCT_BEGIN(Bobber)
REFLECT_STRUCT_MEMBER(height)
REFLECT_STRUCT_MEMBER(period)
REFLECT_STRUCT_MEMBER(time)
REFLECT_STRUCT_MEMBER(startPosition)
REFLECT_STRUCT_MEMBER(started)
REFLECT_STRUCT_END()

Bobber::Bobber() {
  name = "Bobber";
  ScriptManager::manager->AddNewBehaviourFactory(name, this);
}

void Bobber::Start() {
  Framework::ITransform* transform = TransformOf(owner);
  if (!transform) return;
  startPosition = transform->GetWorldPosition();
  started = true;
}

void Bobber::Update(float dt) {
  if (!started) Start();
  Framework::ITransform* transform = TransformOf(owner);
  if (!transform || period <= 0.0f) return;
  time = std::fmod(time + dt, period);
  const float offset = height * std::sin(kTwoPi * time / period);
  // The start is a world position, so the result is placed in the world too (the same as the
  // translation when the object has no parent).
  transform->SetWorldPosition({startPosition.x, startPosition.y + offset, startPosition.z});
}

void Bobber::Serialize(Framework::Serializer& serializer) {
  serializer.BeginElement("Bobber");
  serializer.WriteFloat("Height", height);
  serializer.WriteFloat("Period", period);
  serializer.EndElement();
}

// The cursor stands on this behaviour's element and is left there.
void Bobber::Deserialize(Framework::Serializer& serializer) {
  serializer.EnterFirstChild();
  if (!serializer.AtEnd()) serializer.ReadFloat(height);
  if (!serializer.AtEnd()) serializer.ReadFloat(period);
  serializer.PopCursor();
}

}  // namespace Script
