#include "AllScripts/ContactGlow.h"

#include "graphics/IMeshRenderer.h"
#include "objects/ComponentType.h"
#include "objects/Composition.h"
#include "objects/Serializer.h"

namespace {

// Through the interface, so the call goes by slot and not to a symbol of the engine.
Framework::IMeshRenderer* MeshOf(Framework::IComposition* object) {
  if (!object) return nullptr;
  return static_cast<Framework::IMeshRenderer*>(object->GetComponent(Framework::kMeshRenderer));
}

}  // namespace

ContactGlow::ContactGlow() {
  Reflect("glow", glow);
  Reflect("touching", touching);
  Reflect("touches", touches);
  // Carried across a module reload, so a rebuilt glow still fades back to the right colour.
  Reflect("restColour", mRestColour);
}

void ContactGlow::OnCollisionEnter(Framework::IComposition*) {
  ++touches;
  if (touching++ > 0) return;
  if (Framework::IMeshRenderer* mesh = MeshOf(owner)) {
    mRestColour = mesh->GetEmissive();
    mesh->GetEmissive() = glow;
  }
}

void ContactGlow::OnCollisionExit(Framework::IComposition*) {
  if (touching == 0 || --touching > 0) return;
  if (Framework::IMeshRenderer* mesh = MeshOf(owner)) mesh->GetEmissive() = mRestColour;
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
