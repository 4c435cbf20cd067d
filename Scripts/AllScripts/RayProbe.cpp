/*
 * Counts what a downward ray meets in each Update, draws debug shapes at its origin and prints the
 * count when it differs from lastHits.
 */
#include "RayProbe.h"

namespace Script {

REFLECT_STRUCT_BEGIN(RayProbe)
REFLECT_STRUCT_MEMBER(depth)
REFLECT_STRUCT_END()

RayProbe::RayProbe() {
  name = "RayProbe";
  ScriptManager::manager->AddNewBehaviourFactory(name, this);
}

void RayProbe::Update(float) {
  Framework::ITransform* transform = TransformOf(owner);
  if (!gRaycaster || !transform) return;
  const gmath::vec3 from = transform->GetWorldPosition();
  const gmath::vec3 to{from.x, from.y - depth, from.z};
  const int hits = int(gRaycaster->RayCastAll(from, to).size());
  const char green = char(hits > 0 ? 40 : 220), red = char(hits > 0 ? 0 : 255);
  gRaycaster->DrawSphere(from, 0.25f, red, green, char(40), char(255));
  gRaycaster->DrawArrow(from, {0.0f, -1.0f, 0.0f}, 1.0f, red, green, char(40));
  // An unchanged count skips only the printing, as the shapes are already drawn. lastHits starts
  // at -1, which no count equals, so the first cast prints even when it hits nothing.
  if (hits == lastHits) return;
  lastHits = hits;
  const std::string line = "RayProbe: the ray hits " + std::to_string(hits) + " object(s)";
  gRaycaster->Print(line.c_str());
}

}  // namespace Script
