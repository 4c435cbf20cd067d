/*
 * Flips the factory's pause state on a key and, while the game is paused, queues a marker and a
 * message from the same per-frame call.
 */
#include "PauseSwitch.h"

namespace Script {

namespace {
constexpr int kControlKey = 0x11;  // Ctrl+P belongs to the engine's physics keys
const gmath::vec3 kPausedGlow{1.0f, 0.1f, 0.1f};
}  // namespace

REFLECT_STRUCT_BEGIN(PauseSwitch)
REFLECT_STRUCT_MEMBER(key)
REFLECT_STRUCT_END()

PauseSwitch::PauseSwitch() {
  name = "PauseSwitch";
  ScriptManager::manager->AddNewBehaviourFactory(name, this);
}

void PauseSwitch::AlwaysUpdate(float) {
  if (!gFactory) return;
  if (gInput && gInput->IsTriggered(key) && !gInput->IsHeld(kControlKey)) gFactory->SetPause(!gFactory->IsPaused());
  // The state is read after the toggle, so a change made above can show in this same frame. A null
  // gInput stops the toggle but not the drawing.
  if (!gFactory->IsPaused() || !gUI) return;
  if (Framework::ITransform* transform = TransformOf(owner))
    gUI->DrawModel("cube", transform->GetWorldPosition(), {0.6f, 0.6f, 0.6f}, kPausedGlow);
  gUI->DrawText("PAUSED - press P", "default", 0.42f, 0.5f, 1.5f, kPausedGlow);
}

}  // namespace Script
