#pragma once
#include <cstdint>

#include "math/gmath.h"
#include "objects/ObjectId.h"

// The editor's translate, rotate and scale gizmo, drawn with Dear ImGui's draw lists over the
// 3D view. Handles follow the object's own axes; a handle is caught when the pointer comes within
// kGizmoCatchPixels of it on screen. The transform is written only while a handle is dragged,
// and each drag leaves one undo record when it ends.
namespace Framework {

class Transform;

enum GizmoOperation : int32_t { kGizmoTranslate = 0, kGizmoRotate = 1, kGizmoScale = 2 };

inline constexpr float kGizmoCatchPixels = 8.0f;
// The handles' world length as a share of the object's depth in view: a constant size on screen.
inline constexpr float kGizmoSizeFactor = 0.12f;
inline constexpr int kGizmoRingSegments = 48;
inline constexpr float kGizmoMinimumScale = 0.001f;

// A world placement as the gizmo edits it.
struct GizmoPose {
  gmath::vec3 position;
  gmath::mat3 rotation;  // orthonormal
  gmath::vec3 scale{1.0f, 1.0f, 1.0f};
};

struct GizmoPoint {
  float x = 0.0f;
  float y = 0.0f;
};

// Where the handles land on a screen of the given size: the centre and the end of each axis.
// visible is false when the centre is behind the camera.
struct GizmoScreen {
  bool visible = false;
  GizmoPoint centre;
  GizmoPoint axisEnd[3];
  float worldLength = 0.0f;  // the axes' length in world units
};

GizmoScreen ProjectGizmo(const GizmoPose& pose, const gmath::mat4& view, const gmath::mat4& projection, float width,
                         float height);

class TransformGizmo {
 public:
  // Draws the gizmo for the transform and, while a handle is dragged, writes the dragged world
  // placement into it. Nothing is drawn while physics runs or in archetype mode.
  void DrawGizmo(Transform& transform, bool physicsActive, bool archetypeMode);
  // W, E and R choose the operation and S flips the snap, in that order; keys wait while a text
  // field has the keyboard, and S with Ctrl is the quick save, not the snap.
  void HandleKeys(bool textFieldHasKeyboard, bool ctrlHeld);
  // Moves the pose by this frame's drag; true when it changed. Snap moves in whole units,
  // turns in whole degrees and scales in whole steps.
  bool ManipulateGizmo(const gmath::mat4& view, const gmath::mat4& projection, GizmoPose& pose);

  // Once at the start of every editor frame: a gizmo that was not drawn in the last frame lets
  // go of its drag, so that a vanished object or a physics switch never holds the mouse.
  void NewFrame();
  // The pointer is over a handle of the gizmo drawn this frame, or a handle is being dragged.
  bool IsOver() const { return mShown && (mHoveredHandle >= 0 || mDragging); }
  bool IsDragging() const { return mDragging; }
  int32_t Operation() const { return mOperation; }
  bool Snap() const { return mSnap; }
  void SetOperation(int32_t operation) { mOperation = operation; }

 private:
  int HandleUnderPointer(const GizmoScreen& screen, const GizmoPose& pose, const gmath::mat4& viewProjection,
                         float width, float height) const;
  void Draw(const GizmoScreen& screen, const GizmoPose& pose, const gmath::mat4& viewProjection, float width,
            float height) const;
  void EndDrag(Transform& transform);

  int32_t mOperation = kGizmoTranslate;
  bool mSnap = false;
  int mHoveredHandle = -1;  // the axis under the pointer, or -1
  bool mShown = false;      // drawn in this frame
  // The drag in progress: which object and axis, and where it started.
  bool mDragging = false;
  ObjectId mDragOwner = 0;
  int mDragAxis = 0;
  GizmoPose mDragStart;
  GizmoPoint mDragPointerStart;
  GizmoPoint mDragScreenAxis;  // the handle's screen direction (unit) at the start
  float mDragScreenLength = 1.0f;  // the handle's length in pixels at the start
  float mDragWorldLength = 1.0f;
  // The local values before the drag, which the undo record restores.
  gmath::vec3 mStartTranslation;
  gmath::mat3 mStartRotation;
  gmath::vec3 mStartScale;
};

}  // namespace Framework
