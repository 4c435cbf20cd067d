/*
 * Edits one object's world placement with three on-screen handles. DrawGizmo turns the transform
 * into a pose, ManipulateGizmo hit-tests and draws the handles and works out the drag, and
 * DrawGizmo writes the result back until EndDrag turns it into one undo record. Each dragged frame
 * is computed afresh from the pose and pointer stored at the press, so rounding and snapping do
 * not add up. NewFrame has to run before DrawGizmo in a frame, because it reads the shown flag of
 * the last frame and then clears it.
 */
#include "editor/TransformGizmo.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "core/Logger.h"
#include "graphics/GraphicsSystem.h"
#include "objects/Transform.h"
#include "objects/UndoStack.h"

namespace Framework {
namespace {

using gmath::mat3;
using gmath::mat4;
using gmath::vec3;

constexpr float kRadiansToDegrees = 57.29578f;
constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kTwoPi = 6.2831853f;
// Points with a clip w below this count as behind the camera, which also keeps the division by w
// away from zero.
constexpr float kNearestDepth = 1e-4f;
// An axis pointing almost at the camera covers hardly a pixel; this floor keeps the division by
// the handle's length from turning a tiny pointer move into a huge change.
constexpr float kSmallestScreenLength = 10.0f;
constexpr ImU32 kAxisColours[3] = {IM_COL32(230, 40, 40, 255), IM_COL32(40, 210, 40, 255), IM_COL32(50, 90, 240, 255)};
constexpr ImU32 kActiveColour = IM_COL32(255, 220, 40, 255);

vec3 Column(const mat3& m, int column) { return vec3(m.at(0, column), m.at(1, column), m.at(2, column)); }

// Maps a world point to pixels with y growing downwards: at width 800, a clip x / w of 0.5 gives
// (0.5 + 1) * 0.5 * 800 = 600. On failure the screen point keeps its former value, while depth is
// written in both cases.
bool Project(const mat4& viewProjection, const vec3& point, float width, float height, GizmoPoint& screen,
             float* depth = nullptr) {
  const gmath::vec4 clip = viewProjection * gmath::vec4(point.x, point.y, point.z, 1.0f);
  if (depth) *depth = clip.w;
  if (clip.w < kNearestDepth) return false;
  screen.x = (clip.x / clip.w + 1.0f) * 0.5f * width;
  screen.y = (1.0f - clip.y / clip.w) * 0.5f * height;
  return true;
}

float DistanceToSegment(const GizmoPoint& p, const GizmoPoint& a, const GizmoPoint& b) {
  const float abx = b.x - a.x, aby = b.y - a.y;
  const float lengthSquared = abx * abx + aby * aby;
  // A segment of no length, such as an axis whose end fell back to the centre, is measured as the
  // single point a. The clamp below keeps the nearest point between the two ends.
  float t = lengthSquared > 0.0f ? ((p.x - a.x) * abx + (p.y - a.y) * aby) / lengthSquared : 0.0f;
  t = std::clamp(t, 0.0f, 1.0f);
  const float dx = p.x - (a.x + t * abx), dy = p.y - (a.y + t * aby);
  return std::sqrt(dx * dx + dy * dy);
}

// The ring about an axis: the other two axes at the handles' length.
vec3 RingPoint(const GizmoPose& pose, int axis, float length, float angle) {
  // The other axes are taken in cyclic order (axis 1 uses columns 2 and 0), so for a right-handed
  // rotation a growing angle turns counterclockwise about the axis, alike for all three rings.
  const vec3 u = Column(pose.rotation, (axis + 1) % 3);
  const vec3 v = Column(pose.rotation, (axis + 2) % 3);
  return pose.position + length * (std::cos(angle) * u + std::sin(angle) * v);
}

// In radians: small enough that the chord between two ring points stands for the tangent.
constexpr float kTangentStep = 0.01f;

// The angle of the ring's sample nearest to the pointer on screen.
float NearestRingAngle(const GizmoPose& pose, int axis, float length, const mat4& viewProjection, float width,
                       float height) {
  const ImVec2 mouse = ImGui::GetIO().MousePos;
  // A negative distance means that no sample has been projected yet; if none can be, the angle
  // stays 0.
  float nearestAngle = 0.0f, nearest = -1.0f;
  for (int i = 0; i < kGizmoRingSegments; ++i) {
    const float angle = kTwoPi * float(i) / kGizmoRingSegments;
    GizmoPoint point;
    if (!Project(viewProjection, RingPoint(pose, axis, length, angle), width, height, point)) continue;
    const float distance = std::hypot(point.x - mouse.x, point.y - mouse.y);
    if (nearest < 0.0f || distance < nearest) {
      nearest = distance;
      nearestAngle = angle;
    }
  }
  return nearestAngle;
}

GizmoPoint PointerNow() {
  const ImVec2 mouse = ImGui::GetIO().MousePos;
  return {mouse.x, mouse.y};
}

// std::round takes halves away from zero: 2.5 becomes 3 and -2.5 becomes -3, so snapping behaves
// the same in both directions.
float SnapTo(float value, bool snap) { return snap ? std::round(value) : value; }

}  // namespace

GizmoScreen ProjectGizmo(const GizmoPose& pose, const mat4& view, const mat4& projection, float width, float height) {
  GizmoScreen screen;
  const mat4 viewProjection = projection * view;
  float depth = 0.0f;
  if (!Project(viewProjection, pose.position, width, height, screen.centre, &depth)) return screen;
  // The length grows with depth to cancel the perspective shrinking: at depth 10 the handles are
  // 1.2 units long, at depth 20 they are 2.4.
  screen.worldLength = depth * kGizmoSizeFactor;
  screen.visible = true;
  for (int axis = 0; axis < 3; ++axis) {
    const vec3 end = pose.position + screen.worldLength * Column(pose.rotation, axis);
    // An end that cannot be projected collapses onto the centre, so later code always finds a
    // usable point there.
    if (!Project(viewProjection, end, width, height, screen.axisEnd[axis])) screen.axisEnd[axis] = screen.centre;
  }
  return screen;
}

void TransformGizmo::HandleKeys(bool textFieldHasKeyboard, bool ctrlHeld) {
  if (textFieldHasKeyboard) return;
  if (ImGui::IsKeyPressed('W')) mOperation = kGizmoTranslate;
  if (ImGui::IsKeyPressed('E')) mOperation = kGizmoRotate;
  if (ImGui::IsKeyPressed('R')) mOperation = kGizmoScale;
  if (!ctrlHeld && ImGui::IsKeyPressed('S')) mSnap = !mSnap;
}

int TransformGizmo::HandleUnderPointer(const GizmoScreen& screen, const GizmoPose& pose, const mat4& viewProjection,
                                       float width, float height) const {
  const GizmoPoint pointer = PointerNow();
  int nearest = -1;
  // Starting from the catch radius means that a handle must be strictly closer than 8 pixels to
  // win; on a tie the lower axis keeps the handle.
  float nearestDistance = kGizmoCatchPixels;
  for (int axis = 0; axis < 3; ++axis) {
    float distance = nearestDistance;
    if (mOperation == kGizmoRotate) {
      GizmoPoint previous;
      bool havePrevious = false;
      // The last sample, at a full turn, repeats the first and so closes the ring.
      for (int i = 0; i <= kGizmoRingSegments; ++i) {
        GizmoPoint point;
        const bool shown = Project(viewProjection, RingPoint(pose, axis, screen.worldLength, kTwoPi * float(i) /
                                                                                                 kGizmoRingSegments),
                                   width, height, point);
        // A segment counts only when both of its ends were projected, so the gap where a ring
        // passes behind the camera cannot be caught.
        if (shown && havePrevious) distance = std::min(distance, DistanceToSegment(pointer, previous, point));
        previous = point;
        havePrevious = shown;
      }
    } else {
      distance = DistanceToSegment(pointer, screen.centre, screen.axisEnd[axis]);
    }
    if (distance < nearestDistance) {
      nearestDistance = distance;
      nearest = axis;
    }
  }
  return nearest;
}

bool TransformGizmo::ManipulateGizmo(const mat4& view, const mat4& projection, GizmoPose& pose) {
  const ImGuiIO& io = ImGui::GetIO();
  const float width = io.DisplaySize.x, height = io.DisplaySize.y;
  const mat4 viewProjection = projection * view;
  // During a drag the start pose decides visibility; the handles themselves are projected again
  // below from the moved pose.
  const GizmoScreen screen = ProjectGizmo(mDragging ? mDragStart : pose, view, projection, width, height);
  mHoveredHandle = -1;
  // This return leaves a running drag and the pose as they are; DrawGizmo still ends the drag when
  // the button is released.
  if (!screen.visible) return false;
  if (!mDragging) {
    mHoveredHandle = HandleUnderPointer(screen, pose, viewProjection, width, height);
    Draw(screen, pose, viewProjection, width, height);
    // A press on an editor window belongs to that window.
    if (mHoveredHandle < 0 || !ImGui::IsMouseClicked(0) || io.WantCaptureMouse) return false;
    mDragging = true;
    mDragAxis = mHoveredHandle;
    // Everything measured later in the drag refers to these values, so they stay fixed until the
    // next press.
    mDragStart = pose;
    mDragPointerStart = PointerNow();
    mDragWorldLength = screen.worldLength;
    GizmoPoint from = screen.centre, to = screen.axisEnd[mDragAxis];
    float length = 0.0f;
    if (mOperation == kGizmoRotate) {
      // Turning follows the ring's tangent where it was caught, the way its angle grows on screen.
      const float angle = NearestRingAngle(pose, mDragAxis, screen.worldLength, viewProjection, width, height);
      Project(viewProjection, RingPoint(pose, mDragAxis, screen.worldLength, angle), width, height, from);
      Project(viewProjection, RingPoint(pose, mDragAxis, screen.worldLength, angle + kTangentStep), width, height, to);
      // For a ring the length is its radius in pixels at the caught point, because arc length
      // divided by radius gives the angle in radians.
      length = std::hypot(from.x - screen.centre.x, from.y - screen.centre.y);
    }
    const float dx = to.x - from.x, dy = to.y - from.y;
    const float step = std::sqrt(dx * dx + dy * dy);
    if (mOperation != kGizmoRotate) length = step;
    mDragScreenLength = std::max(length, kSmallestScreenLength);
    // With no measurable direction on screen the handle follows horizontal pointer movement, which
    // avoids a division by zero.
    mDragScreenAxis = step > 0.0f ? GizmoPoint{dx / step, dy / step} : GizmoPoint{1.0f, 0.0f};
    return false;
  }
  mHoveredHandle = mDragAxis;
  const GizmoPoint pointer = PointerNow();
  // The dot product with the unit screen direction keeps only the movement along the handle;
  // movement across it changes nothing.
  const float along = (pointer.x - mDragPointerStart.x) * mDragScreenAxis.x +
                      (pointer.y - mDragPointerStart.y) * mDragScreenAxis.y;
  GizmoPose moved = mDragStart;
  const vec3 axis = Column(mDragStart.rotation, mDragAxis);
  if (mOperation == kGizmoTranslate) {
    // Pixels become world units through the handle's own length: 50 pixels along a handle 100
    // pixels and 1.2 units long move 0.6 units. Snapping rounds the offset, not the position, so
    // an object at 0.3 snaps to 1.3.
    moved.position = mDragStart.position + SnapTo(along / mDragScreenLength * mDragWorldLength, mSnap) * axis;
  } else if (mOperation == kGizmoRotate) {
    // 50 pixels on a ring of radius 100 are 0.5 radians, or about 28.65 degrees, which snap to 29.
    const float degrees = SnapTo(along / mDragScreenLength * kRadiansToDegrees, mSnap);
    // The axis is given in world space, so the turn is multiplied on the left of the start
    // rotation.
    moved.rotation = gmath::RotationFromAxisAngle(axis, degrees * kDegreesToRadians) * mDragStart.rotation;
  } else {
    const float start = mDragStart.scale[mDragAxis];
    // Here the resulting scale is rounded, not the change: 1.4 dragged by a quarter of the handle
    // gives 1.75 and snaps to 2. The minimum is applied last, since snapping can give 0.
    moved.scale[mDragAxis] = std::max(SnapTo(start * (1.0f + along / mDragScreenLength), mSnap), kGizmoMinimumScale);
  }
  // Projecting the moved pose gives it a handle length for its own depth, so the handles keep
  // their screen size as the object moves away.
  Draw(ProjectGizmo(moved, view, projection, width, height), moved, viewProjection, width, height);
  // The comparison is with the pose passed in for this frame, not with the drag's start.
  const bool changed = moved.position.x != pose.position.x || moved.position.y != pose.position.y ||
                       moved.position.z != pose.position.z || moved.scale.x != pose.scale.x ||
                       moved.scale.y != pose.scale.y || moved.scale.z != pose.scale.z ||
                       !std::equal(moved.rotation.m, moved.rotation.m + 9, pose.rotation.m);
  pose = moved;
  return changed;
}

void TransformGizmo::Draw(const GizmoScreen& screen, const GizmoPose& pose, const mat4& viewProjection, float width,
                          float height) const {
  if (!screen.visible) return;
  ImDrawList* drawList = ImGui::GetBackgroundDrawList();
  const ImVec2 centre(screen.centre.x, screen.centre.y);
  for (int axis = 0; axis < 3; ++axis) {
    const ImU32 colour = axis == mHoveredHandle ? kActiveColour : kAxisColours[axis];
    if (mOperation == kGizmoRotate) {
      // One place more than there are segments, for the repeated first point that closes the
      // otherwise open polyline.
      ImVec2 points[kGizmoRingSegments + 1];
      int count = 0;
      for (int i = 0; i <= kGizmoRingSegments; ++i) {
        GizmoPoint point;
        if (!Project(viewProjection, RingPoint(pose, axis, screen.worldLength, kTwoPi * float(i) / kGizmoRingSegments),
                     width, height, point))
          continue;
        points[count++] = ImVec2(point.x, point.y);
      }
      drawList->AddPolyline(points, count, colour, ImDrawFlags_None, 2.0f);
      continue;
    }
    const ImVec2 end(screen.axisEnd[axis].x, screen.axisEnd[axis].y);
    drawList->AddLine(centre, end, colour, 3.0f);
    if (mOperation == kGizmoScale)
      drawList->AddRectFilled(ImVec2(end.x - 4.0f, end.y - 4.0f), ImVec2(end.x + 4.0f, end.y + 4.0f), colour);
    else
      drawList->AddCircleFilled(end, 4.0f, colour);
  }
}

void TransformGizmo::NewFrame() {
  if (!mShown) {
    mDragging = false;
    mHoveredHandle = -1;
  }
  mShown = false;
}

void TransformGizmo::DrawGizmo(Transform& transform, bool physicsActive, bool archetypeMode) {
  if (physicsActive || archetypeMode || !gGraphics) return;
  CameraManager& cameras = gGraphics->mCameraManager;
  const Camera* camera = cameras.GetCamera(cameras.ActiveCameraId());
  if (!camera) return;
  // A drag belongs to one object; going on with another would write the first one's start pose
  // into it.
  if (mDragging && transform.mOwner != mDragOwner) mDragging = false;
  // Set before IsOver is asked, which returns false without it. The hovered handle it tests is
  // still the one found in the previous frame.
  mShown = true;
  if (IsOver() && ImGui::IsMouseClicked(0)) LogLine("using\n");

  GizmoPose pose{transform.GetWorldPosition(), transform.GetWorldRotation(), transform.GetWorldScale()};
  const bool wasDragging = mDragging;
  // Refreshed each frame until a drag begins. On the frame of the press the flag is still false,
  // so these hold the values from just before the drag.
  if (!wasDragging) {
    mStartTranslation = transform.Translation;
    mStartRotation = transform.Rotation;
    mStartScale = transform.Scale;
  }
  const bool changed = ManipulateGizmo(camera->view, camera->projection, pose);
  if (mDragging && !wasDragging) mDragOwner = transform.mOwner;
  if (!mDragging) return;
  if (changed) {
    if (mOperation == kGizmoTranslate) transform.SetWorldPosition(pose.position);
    else if (mOperation == kGizmoRotate) transform.SetWorldRotation(pose.rotation);
    else transform.SetWorldScale(pose.scale);
  }
  // The release is tested after the write, so the last pointer position still counts.
  if (!ImGui::IsMouseDown(0)) EndDrag(transform);
}

void TransformGizmo::EndDrag(Transform& transform) {
  mDragging = false;
  mHoveredHandle = -1;
  // The drag's whole change becomes one record: back to the start, then through the undo stack.
  if (mOperation == kGizmoTranslate) {
    const vec3 dragged = transform.Translation;
    // The exact comparison is enough to keep a click without movement from leaving an empty
    // record.
    if (dragged.x == mStartTranslation.x && dragged.y == mStartTranslation.y && dragged.z == mStartTranslation.z)
      return;
    transform.Translation = mStartTranslation;
    PushUndoable(&transform, &Transform::SetTranslation, dragged);
  } else if (mOperation == kGizmoRotate) {
    const mat3 dragged = transform.Rotation;
    if (std::equal(dragged.m, dragged.m + 9, mStartRotation.m)) return;
    transform.Rotation = mStartRotation;
    // The field holds a matrix, but the setter is handed Euler angles in degrees, hence the
    // conversion.
    PushUndoable(&transform, &Transform::SetRotation, kRadiansToDegrees * MatrixToEuler(dragged));
  } else {
    const vec3 dragged = transform.Scale;
    if (dragged.x == mStartScale.x && dragged.y == mStartScale.y && dragged.z == mStartScale.z) return;
    transform.Scale = mStartScale;
    PushUndoable(&transform, &Transform::SetScale, dragged);
  }
}

}  // namespace Framework
