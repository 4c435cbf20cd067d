#include "Walker.h"

#include "ai/Agent.h"

namespace Script {

REFLECT_STRUCT_BEGIN(Walker)
REFLECT_STRUCT_MEMBER(speed)
REFLECT_STRUCT_MEMBER(stopDistance)
REFLECT_STRUCT_MEMBER(destinationX)
REFLECT_STRUCT_MEMBER(destinationY)
REFLECT_STRUCT_MEMBER(destinationZ)
REFLECT_STRUCT_END()

Walker::Walker() {
  name = "Walker";
  ScriptManager::manager->AddNewBehaviourFactory(name, this);
}

// The agent's walking values are plain fields; path finding is switched on through its
// interface slot.
void Walker::Start() {
  if (!owner) return;
  auto* agent = static_cast<Framework::Agent*>(owner->GetComponent(Framework::kAgent));
  if (!agent) return;
  agent->Speed = speed;
  agent->StopDistance = stopDistance;
  agent->Destination = gmath::vec3(destinationX, destinationY, destinationZ);
  static_cast<Framework::IAgent*>(agent)->SetPathFind(true);
}

void Walker::Serialize(Framework::Serializer& serializer) {
  serializer.BeginElement("Walker");
  serializer.WriteFloat("Speed", speed);
  serializer.WriteFloat("StopDistance", stopDistance);
  serializer.WriteVec3("Destination", destinationX, destinationY, destinationZ);
  serializer.EndElement();
}

// The cursor stands on this behaviour's element and is left there.
void Walker::Deserialize(Framework::Serializer& serializer) {
  serializer.EnterFirstChild();
  if (!serializer.AtEnd()) serializer.ReadFloat(speed);
  if (!serializer.AtEnd()) serializer.ReadFloat(stopDistance);
  if (!serializer.AtEnd()) serializer.ReadVec3(destinationX, destinationY, destinationZ);
  serializer.PopCursor();
}

}  // namespace Script
