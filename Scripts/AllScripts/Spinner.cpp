#include "AllScripts/Spinner.h"

#include <cmath>

#include "objects/ComponentType.h"
#include "objects/Composition.h"
#include "objects/ITransform.h"
#include "objects/Serializer.h"

namespace {

// Through the interface, so the call goes by slot and not to a symbol of the engine.
Framework::ITransform* TransformOf(Framework::IComposition* object) {
  if (!object) return nullptr;
  return static_cast<Framework::ITransform*>(object->GetComponent(Framework::kTransform));
}

}  // namespace

Spinner::Spinner() {
  Reflect("speed", speed);
  Reflect("angle", angle);
}

void Spinner::Update(float dt) {
  angle = std::fmod(angle + speed * dt, 360.0f);
  if (Framework::ITransform* transform = TransformOf(owner)) transform->SetRotation({0.0f, angle, 0.0f});
}

void Spinner::Serialize(Framework::Serializer& serializer) {
  serializer.BeginElement("Spinner");
  serializer.WriteFloat("Speed", speed);
  serializer.EndElement();
}

// The cursor stands on this behaviour's element and is left there.
void Spinner::Deserialize(Framework::Serializer& serializer) {
  serializer.EnterFirstChild();
  if (!serializer.AtEnd()) serializer.ReadFloat(speed);
  serializer.PopCursor();
}
