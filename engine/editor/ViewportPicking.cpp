// Clicks into the 3D view: picking the object under the cursor, placing a light with L, and
// Ctrl+G grouping of the selection.
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/CoreEngine.h"
#include "core/InputSystem.h"
#include "editor/LevelEditor.h"
#include "editor/ObjectSelection.h"
#include "graphics/GraphicsSystem.h"
#include "graphics/MeshRenderer.h"
#include "objects/Composition.h"
#include "objects/GameObjectFactory.h"
#include "objects/Transform.h"
#include "platform/VirtualKeys.h"

namespace Framework {

namespace {

using gmath::vec3;

// Serves as the limit for a direction without length, for a ray parallel to a box side, and for a
// ray that starts inside a box.
constexpr float kRayEpsilon = 1.1920929e-7f;
// A light is placed at nine tenths of the way to the surface that was hit, so that it stands in
// front of it: a hit at distance 10 puts it at 9.
constexpr float kLightBeforeHit = 0.9f;
const vec3 kPolyhedronHalfSize{1.0f, 1.0f, 1.0f};
const vec3 kBareObjectHalfSize{0.1f, 0.1f, 0.1f};

// The object's box in its parent's frame, before scaling: the mesh's bounds, a polyhedron's unit
// box, or a small box for anything else.
void LocalBounds(const Composition& object, vec3& minimum, vec3& maximum) {
  // A renderer whose model cannot be found falls through to the fixed sizes below, so both bounds
  // are set on every path.
  if (const auto* renderer = static_cast<const MeshRenderer*>(object.GetComponent(kMeshRenderer)))
    if (const Model* model = gGraphics ? gGraphics->mModels.Get(renderer->mesh) : nullptr) {
      minimum = model->mBox.minimum;
      maximum = model->mBox.maximum;
      return;
    }
  const vec3 half = object.GetComponent(kPolyhedron) ? kPolyhedronHalfSize : kBareObjectHalfSize;
  minimum = -1.0f * half;
  maximum = half;
}

// The direction from the camera through the cursor's client point.
vec3 CursorRayDirection(const Input& input, const Camera& camera) {
  const vec3 client = input.CursorClientPoint();
  // At least one pixel each way, so that a window of zero size does not lead to a division by
  // zero.
  const float width = std::max(input.mWindowWidth, 1.0f), height = std::max(input.mWindowHeight, 1.0f);
  // Window pixels become the range -1 to 1 with y turned upwards: x 600 of 800 gives 0.5, and y 0
  // gives 1. The z of -1 points forward, as the camera looks along its negative z axis.
  const vec3 normalised(client.x / width * 2.0f - 1.0f, 1.0f - client.y / height * 2.0f, -1.0f);
  const vec3 unprojected = gmath::Inverse(gmath::UpperLeft3x3(camera.projection)) * normalised;
  const vec3 translation(camera.projection[12], camera.projection[13], camera.projection[14]);
  // The z is set again because the inverse projection has changed it.
  const vec3 eye(unprojected.x - translation.x, unprojected.y - translation.y, -1.0f);
  // Only the 3x3 part of the view is inverted: a direction must turn with the camera but not shift
  // with its position.
  const vec3 direction = gmath::Inverse(gmath::UpperLeft3x3(camera.view)) * eye;
  // A zero vector hits nothing: RayHitsObject then treats each axis as parallel, and its tMin
  // stays at 0, which it rejects.
  if (std::sqrt(gmath::LengthSquared(direction)) <= kRayEpsilon) return vec3();
  return gmath::Normalize(direction);
}

}  // namespace

// Cuts the ray with the box's pair of planes on each axis and keeps the stretch common to all
// three. With a unit direction the distance is in world units; it is written only on a hit.
bool LevelEditor::RayHitsObject(Composition& object, const vec3& origin, const vec3& direction, float& distance) {
  Transform* transform = object.GetTransform();
  if (!transform) return false;
  transform->ComputeModelMatrix();
  const gmath::mat4& model = transform->mLocalModelMatrix;
  const vec3 centre(model[12], model[13], model[14]);
  vec3 minimum, maximum;
  LocalBounds(object, minimum, maximum);
  // The ray starts at 0, so planes behind the origin cannot become the entry point.
  float tMin = 0.0f, tMax = std::numeric_limits<float>::max();
  for (int axis = 0; axis < 3; ++axis) {
    const float low = minimum[axis] * transform->Scale[axis], high = maximum[axis] * transform->Scale[axis];
    const float e = centre[axis] - origin[axis], f = direction[axis];
    if (std::fabs(f) > kRayEpsilon) {
      // With the centre 10 ahead, half size 1 and direction 1, the ray enters at 9 and leaves at
      // 11. A negative direction gives them in reverse, hence the swap.
      float t1 = (e + low) / f, t2 = (e + high) / f;
      if (t1 > t2) std::swap(t1, t2);
      tMin = std::max(tMin, t1);
      tMax = std::min(tMax, t2);
      if (tMin > tMax) return false;
    } else if (low - e > 0.0f || high - e < 0.0f) {
      return false;
    }
  }
  if (tMin < kRayEpsilon) return false;  // a ray that starts inside the box does not hit it
  distance = tMin;
  return true;
}

// Returns the new light's id, or 0 when nothing was created, which PickInViewport takes as no
// pick.
ObjectId LevelEditor::PlaceLight() {
  const Input* input = EngineInput();
  Camera* camera = gGraphics ? gGraphics->mCameraManager.GetCamera(gGraphics->mCameraManager.ActiveCameraId())
                             : nullptr;
  if (!input || !camera || !gFactory) return 0;
  const vec3 origin = input->CursorToWorld();
  const vec3 direction = CursorRayDirection(*input, *camera);
  bool hit = false;
  float nearest = std::numeric_limits<float>::max();
  // The search runs before the light is created, so the light cannot be hit by its own ray.
  for (Composition* object : gFactory->mObjects.Objects()) {
    float distance = 0.0f;
    if (RayHitsObject(*object, origin, direction, distance) && distance < nearest) {
      nearest = distance;
      hit = true;
    }
  }
  const ObjectId id = gFactory->mObjects.CreateEmpty("NEW_OBJECT_NAME");
  Composition* light = gFactory->FindObject(id);
  if (!light) return 0;
  light->SetName("Light");
  Component* source = gFactory->AddComponent(id, "LightSource");
  // Without a hit there is no distance to go by, and the light stays at the ray's origin.
  light->GetTransform()->Translation = hit ? origin + (kLightBeforeHit * nearest) * direction : origin;
  if (source) source->EditorUpdate();
  return id;
}

void LevelEditor::PickInViewport() {
  // A click on an editor window, or on the gizmo, belongs to them.
  if (ImGui::GetIO().WantCaptureMouse || ImGui::IsWindowHovered(ImGuiHoveredFlags_AnyWindow)) return;
  if (!KeyTriggered(Platform::VK_LBUTTON) || mGizmo.IsOver() || !gFactory || !gGraphics) return;
  ObjectId picked = 0;
  if (KeyHeld('L')) {
    picked = PlaceLight();
  } else {
    const Input* input = EngineInput();
    if (!input) return;
    const vec3 client = input->CursorClientPoint();
    picked = gGraphics->PickObject(int(client.x), int(client.y));
  }
  if (picked == 0) return;
  // Read after PlaceLight, so that a light just created is found in the list too.
  const std::vector<Composition*>& objects = gFactory->mObjects.Objects();
  // The selection holds positions in the object list rather than ids, so the picked id is looked
  // up first.
  const auto found = std::find_if(objects.begin(), objects.end(), [&](Composition* o) { return o->mId == picked; });
  if (found == objects.end()) return;
  // Ctrl held adds to the selection, also when it went down before this frame.
  if (!KeyHeld(Platform::VK_CONTROL)) mSelection.clear();
  AddToSelection(mSelection, int32_t(found - objects.begin()));
}

void LevelEditor::GroupSelection() {
  if (!gFactory) return;
  // The objects are gathered before the selection is cleared, as the positions in it are what
  // finds them.
  const std::vector<Composition*> selected = SelectedObjects(mSelection, gFactory->mObjects.Objects());
  mSelection.clear();
  if (selected.empty()) return;
  Composition& first = *selected.front();
  auto isChildOfFirst = [&](const Composition& object) {
    return std::find(first.mChildren.begin(), first.mChildren.end(), object.mId) != first.mChildren.end();
  };
  auto detach = [](Composition& object) {
    if (Composition* parent = object.GetParent()) {
      auto& siblings = parent->mChildren;
      siblings.erase(std::remove(siblings.begin(), siblings.end(), object.mId), siblings.end());
    }
    object.Unparent();
  };
  // Taken once before the loop, because the loop may detach the first object itself and the rule
  // must stay the same for the rest.
  const bool firstHasParent = first.mParent != 0;
  for (Composition* object : selected) {
    // Children of the first object stay where they are in both cases.
    if (isChildOfFirst(*object)) continue;
    // When the first object has a parent, grouping only detaches: it and the other selected
    // objects with parents are released, and none is attached to it.
    if (firstHasParent) {
      if (object->mParent != 0) detach(*object);
    } else if (object != &first) {
      // With a first object A without a parent, a selected B under X is only released from X,
      // while a C without a parent becomes A's child.
      if (object->mParent != 0) detach(*object);
      else object->SetParent(first.mId);
    }
  }
}

}  // namespace Framework
