#pragma once
#include "EngineComponentIncludes.h"

namespace Script {

// Lights its object up while something rests on it or touches it: the mesh's emissive colour
// becomes the glow on the first touch and goes back to what it was when the last one leaves.
struct ContactGlow : public ObjectBehaviour {
  REFLECT(ContactGlow);
  ContactGlow* CreateInstance() override { return new ContactGlow(); }
  ContactGlow();

  void OnCollisionEnter(Framework::IComposition* other) override;
  void OnCollisionExit(Framework::IComposition* other) override;
  void Serialize(Framework::Serializer& serializer) override;
  void Deserialize(Framework::Serializer& serializer) override;

  gmath::vec3 glow{0.9f, 0.45f, 0.1f};  // the emissive colour while touched
  int touching = 0;                     // objects touching it now
  int touches = 0;                      // touches since the level started
  // The emissive colour it had before the first touch; carried across a module reload, so a
  // rebuilt glow still fades back to the right colour.
  gmath::vec3 restColour;
};

}  // namespace Script
