/*
 * Advances angle by speed in each Update and writes it to the Transform as a rotation about y;
 * Serialize stores speed but not the angle reached.
 */
#include "Spinner.h"

#include <cmath>

namespace Script {

REFLECT_STRUCT_BEGIN(Spinner)
REFLECT_STRUCT_MEMBER(speed)
REFLECT_STRUCT_MEMBER(angle)
REFLECT_STRUCT_END()

Spinner::Spinner() {
  name = "Spinner";
  ScriptManager::manager->AddNewBehaviourFactory(name, this);
}

void Spinner::Update(float dt) {
  // The wrap keeps the remainder: 350 + 90 * 0.2 = 368 becomes 8. fmod keeps the sign, so a
  // negative speed settles into angles between -360 and 0.
  angle = std::fmod(angle + speed * dt, 360.0f);
  if (Framework::ITransform* transform = TransformOf(owner)) transform->SetRotation({0.0f, angle, 0.0f});
}

void Spinner::Inspect(Framework::IImGuiHelper* helper) {
  if (!helper) return;
  helper->DragFloat("Speed", speed);
  helper->Text("Angle: %s", std::to_string(angle));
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
  // Runs whether or not a value was read, to undo EnterFirstChild.
  serializer.PopCursor();
}

}  // namespace Script
