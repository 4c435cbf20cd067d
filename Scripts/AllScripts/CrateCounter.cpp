/*
 * Counts the objects that bear countedName in LateUpdate and draws the result in AlwaysUpdate,
 * with shownCount carrying the number from one to the other.
 */
#include "CrateCounter.h"

namespace Script {

namespace {
constexpr float kCubeSize = 0.15f;
constexpr float kCubeSpacing = 0.5f;
const gmath::vec3 kCubeGlow{1.0f, 0.75f, 0.15f};
const gmath::vec3 kTextColour{1.0f, 0.9f, 0.4f};
}  // namespace

REFLECT_STRUCT_BEGIN(CrateCounter)
REFLECT_STRUCT_MEMBER(countedName)
REFLECT_STRUCT_END()

CrateCounter::CrateCounter() {
  name = "CrateCounter";
  ScriptManager::manager->AddNewBehaviourFactory(name, this);
}

void CrateCounter::LateUpdate(float) {
  // Without a factory the last count stays on show.
  if (gFactory) shownCount = int(gFactory->FindObjects(countedName).size());
}

// Drawn every frame, paused or not, since the renderer forgets what was queued each frame.
void CrateCounter::AlwaysUpdate(float) {
  Framework::ITransform* transform = TransformOf(owner);
  if (!gUI || !transform) return;
  const gmath::vec3 origin = transform->GetWorldPosition();
  for (int i = 0; i < shownCount; ++i) {
    // The row grows along +x from the object's own position: with the object at x = 2 and a count
    // of 3, cubes stand at x = 2.0, 2.5 and 3.0.
    const gmath::vec3 at{origin.x + kCubeSpacing * float(i), origin.y, origin.z};
    gUI->DrawModel("cube", at, {kCubeSize, kCubeSize, kCubeSize}, kCubeGlow);
  }
  gUI->DrawText(countedName + ": " + std::to_string(shownCount), "default", 0.02f, 0.05f, 1.0f, kTextColour);
}

}  // namespace Script
