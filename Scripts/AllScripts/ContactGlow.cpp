#include "ContactGlow.h"

#include "graphics/IMeshRenderer.h"

namespace Script {

namespace {

// Through the interface, so the call goes by slot and not to a symbol of the engine.
Framework::IMeshRenderer* MeshOf(Framework::IComposition* object) {
  if (!object) return nullptr;
  return static_cast<Framework::IMeshRenderer*>(object->GetComponent(Framework::kMeshRenderer));
}

}  // namespace

REFLECT_STRUCT_BEGIN(ContactGlow)
REFLECT_STRUCT_MEMBER(glow)
REFLECT_STRUCT_MEMBER(touching)
REFLECT_STRUCT_MEMBER(touches)
REFLECT_STRUCT_MEMBER(restColour)
REFLECT_STRUCT_END()

ContactGlow::ContactGlow() {
  name = "ContactGlow";
  ScriptManager::manager->AddNewBehaviourFactory(name, this);
}

void ContactGlow::OnCollisionEnter(Framework::IComposition*) {
  ++touches;
  if (touching++ > 0) return;
  if (Framework::IMeshRenderer* mesh = MeshOf(owner)) {
    restColour = mesh->GetEmissive();
    mesh->GetEmissive() = glow;
  }
}

void ContactGlow::OnCollisionExit(Framework::IComposition*) {
  if (touching == 0 || --touching > 0) return;
  if (Framework::IMeshRenderer* mesh = MeshOf(owner)) mesh->GetEmissive() = restColour;
}

void ContactGlow::Serialize(Framework::Serializer& serializer) {
  serializer.BeginElement("ContactGlow");
  serializer.WriteVec3("Glow", glow.x, glow.y, glow.z);
  serializer.EndElement();
}

// The cursor stands on this behaviour's element and is left there.
void ContactGlow::Deserialize(Framework::Serializer& serializer) {
  serializer.EnterFirstChild();
  if (!serializer.AtEnd()) serializer.ReadVec3(glow.x, glow.y, glow.z);
  serializer.PopCursor();
}

}  // namespace Script
