#include "AllScripts/Bobber.h"

#include <cmath>

#include "objects/ComponentType.h"
#include "objects/Composition.h"
#include "objects/ITransform.h"
#include "objects/Serializer.h"

namespace {

constexpr float kTwoPi = 6.28318530718f;

// Through the interface, so the call goes by slot and not to a symbol of the engine.
Framework::ITransform* TransformOf(Framework::IComposition* object) {
  if (!object) return nullptr;
  return static_cast<Framework::ITransform*>(object->GetComponent(Framework::kTransform));
}

}  // namespace

Bobber::Bobber() {
  Reflect("height", height);
  Reflect("period", period);
  Reflect("time", time);
  // Carried across a module reload, so a rebuilt bobber keeps swinging about the same place.
  Reflect("startPosition", mStartPosition);
  Reflect("started", mStarted);
}

void Bobber::Start() {
  Framework::ITransform* transform = TransformOf(owner);
  if (!transform) return;
  mStartPosition = transform->GetWorldPosition();
  mStarted = true;
}

void Bobber::Update(float dt) {
  if (!mStarted) Start();
  Framework::ITransform* transform = TransformOf(owner);
  if (!transform || period <= 0.0f) return;
  time = std::fmod(time + dt, period);
  const float offset = height * std::sin(kTwoPi * time / period);
  // The start is a world position, so the result is placed in the world too (the same as the
  // translation when the object has no parent).
  transform->SetWorldPosition({mStartPosition.x, mStartPosition.y + offset, mStartPosition.z});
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
