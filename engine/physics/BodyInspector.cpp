/*
 * Draws the body's settings as ImGui rows. Mass, type, gravity scale and the fixed rotations are
 * edited in a local copy, and only a difference from the member goes to PushUndoable with the
 * matching setter, so an untouched frame records nothing. Velocity and force are edited in place.
 */
#include <imgui.h>

#include "objects/UndoStack.h"
#include "physics/Body.h"
#include "physics/PhysicsSystem.h"

namespace Framework {

namespace {

constexpr float kFieldColumn = 80.0f;

void Label(const char* text) {
  ImGui::Text("%s", text);
  ImGui::SameLine(kFieldColumn);
}

void FixedRotationRow(Body* body, const char* label, const char* id, bool current, bool (Body::*setter)(bool)) {
  ImGui::Text("%s", label);
  ImGui::SameLine();
  bool fixed = current;
  ImGui::Checkbox(id, &fixed);
  if (fixed != current) PushUndoable(body, setter, fixed);
}

}  // namespace

void Body::Inspect() {
  float mass = Mass;
  Label("Mass");
  // Equal bounds of 0 mean no limits to ImGui, so the drag itself does not clamp the mass.
  ImGui::DragFloat("##mass", &mass, 0.1f, 0.0f, 0.0f, "%.3f");
  if (mass != Mass) {
    PushUndoable(this, &Body::SetMass, mass);
    if (GetShape()) CalculateMassData();
  }

  int type = mBodyType;
  Label("Body Type");
  ImGui::Combo("##bodytype", &type, BodyTypeComboItems.c_str(), 3);
  // The combo index is the type value itself. ChangeBodyType returns the type it replaced, which
  // SetBodyType does not.
  if (type != mBodyType) PushUndoable(this, &Body::ChangeBodyType, type);

  float gravityScale = GravityScale;
  Label("Gravity Scale");
  ImGui::DragFloat("##gravityscale", &gravityScale, 0.1f, 0.0f, 0.0f, "%.3f");
  if (gravityScale != GravityScale) PushUndoable(this, &Body::SetGravityScale, gravityScale);

  FixedRotationRow(this, "Fixed Rotation X", "##fixedRX", FixedRotationX, &Body::SetFixedRotationX);
  FixedRotationRow(this, "Fixed Rotation Y", "##fixedRY", FixedRotationY, &Body::SetFixedRotationY);
  FixedRotationRow(this, "Fixed Rotation Z", "##fixedRZ", FixedRotationZ, &Body::SetFixedRotationZ);

  Label("Velocity");
  // Edits three floats starting at x, so it relies on x, y and z being adjacent.
  ImGui::DragFloat3("##Velocity", &mLinearVelocity.x, 0.1f);
  Label("Force");
  ImGui::DragFloat("##Force", &mForce.x, 0.1f, 0.0f, 0.0f, "%.3f");
}

}  // namespace Framework
