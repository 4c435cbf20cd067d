// The transform gizmo driven with the mouse in an engine without a window: its handles are
// found where ProjectGizmo puts them on screen.
#include <cmath>

#include "editor/EditorEngine.h"
#include "editor/EditorKeys.h"
#include "editor/TransformGizmo.h"
#include "graphics/GraphicsSystem.h"
#include "physics/PhysicsSystem.h"

namespace Framework {
namespace {

using gmath::vec3;
using OrxTest::EditorEngine;

// Each test starts with one selected crate at (0, 1, 0) and camera 0 reset. A test works out a
// pixel from the projection, sends mouse messages there and then reads the crate's Transform and
// the undo stack.
class Gizmo : public EditorEngine {
 protected:
  void SetUp() override {
    EditorEngine::SetUp();
    gPhysics->mPhysicsActive = false;  // the gizmo hides while physics runs
    gGraphics->mCameraManager.GetCamera(0)->Reset();  // as after a load: the crate in mid-view
    mCrate = MakeObject("Crate", {0, 1, 0});
    Select({mCrate});
    Frames(2);
  }

  // Projects the crate's present world transform with the camera's present matrices. The result is
  // a snapshot, so it has to be taken again if handle positions matter after the crate or camera
  // has moved.
  GizmoScreen Screen() const {
    const Camera& camera = *gGraphics->mCameraManager.GetCamera(0);
    const Transform& transform = *mCrate->GetTransform();
    const GizmoPose pose{transform.GetWorldPosition(), transform.GetWorldRotation(), transform.GetWorldScale()};
    return ProjectGizmo(pose, camera.view, camera.projection, ImGui::GetIO().DisplaySize.x,
                        ImGui::GetIO().DisplaySize.y);
  }
  // Dividing by w gives -1..1 across the view, which is scaled to pixels with y flipped because
  // screen y grows downward. On a display 800 wide, clip.x / clip.w = 0.5 lands at 600. The point
  // must lie in front of the camera, where w is positive.
  GizmoPoint OnScreen(const vec3& world) const {
    const Camera& camera = *gGraphics->mCameraManager.GetCamera(0);
    const gmath::vec4 clip = (camera.projection * camera.view) * gmath::vec4(world.x, world.y, world.z, 1.0f);
    return {(clip.x / clip.w + 1.0f) * 0.5f * ImGui::GetIO().DisplaySize.x,
            (1.0f - clip.y / clip.w) * 0.5f * ImGui::GetIO().DisplaySize.y};
  }
  // The message packs two integers, so the point is rounded to the nearest pixel. The frame
  // afterwards lets the editor see the new position.
  void MoveTo(GizmoPoint point) {
    Send(Platform::WM_MOUSEMOVE, 0, Platform::PackLowHigh(int(std::lround(point.x)), int(std::lround(point.y))));
    Frames(1);
  }
  // Presses on `from`, moves by (dx, dy) in two steps and lets go.
  void Drag(GizmoPoint from, float dx, float dy) {
    // The pointer rests on the handle for two frames before the button goes down, so the hover is
    // settled when the press arrives.
    MoveTo(from);
    Frames(1);
    const int64_t at = Platform::PackLowHigh(int(std::lround(from.x)), int(std::lround(from.y)));
    Send(Platform::WM_LBUTTONDOWN, 0, at);
    Frames(1);
    // Stopping halfway makes the drag span several frames, which is what shows whether records are
    // made per drag or per move.
    MoveTo({from.x + dx * 0.5f, from.y + dy * 0.5f});
    MoveTo({from.x + dx, from.y + dy});
    Send(Platform::WM_LBUTTONUP, 0, Platform::PackLowHigh(int(std::lround(from.x + dx)), int(std::lround(from.y + dy))));
    Frames(2);
  }
  // A share of 0 is the gizmo's centre and 1 the handle's tip: from 400 to 500 pixels, 0.7 gives
  // 470.
  static GizmoPoint Along(const GizmoScreen& screen, int axis, float share) {
    return {screen.centre.x + share * (screen.axisEnd[axis].x - screen.centre.x),
            screen.centre.y + share * (screen.axisEnd[axis].y - screen.centre.y)};
  }

  Composition* mCrate = nullptr;
};

TEST_F(Gizmo, DraggingTheXHandleMovesOnlyXLeavesOneRecordAndF7PutsItBack) {
  const GizmoScreen screen = Screen();
  ASSERT_TRUE(screen.visible);
  const float axisX = screen.axisEnd[0].x - screen.centre.x, axisY = screen.axisEnd[0].y - screen.centre.y;
  const float length = std::sqrt(axisX * axisX + axisY * axisY);
  // The length divides below, and a very short handle could not be caught reliably.
  ASSERT_GT(length, 20.0f);
  const size_t records = mEditor->mUndoStack.Size();
  Drag(Along(screen, 0, 0.7f), 100.0f * axisX / length, 100.0f * axisY / length);
  const vec3 moved = mCrate->GetTransform()->Translation;
  // The handle covers `length` pixels and worldLength units, so 100 pixels along a 50 pixel handle
  // would be two worldLengths. The tolerance absorbs the rounding to whole pixels.
  EXPECT_NEAR(moved.x, 100.0f / length * screen.worldLength, 0.02f);
  EXPECT_EQ(moved.y, 1.0f);
  EXPECT_EQ(moved.z, 0.0f);
  EXPECT_EQ(mEditor->mUndoStack.Size(), records + 1) << "one record for the whole drag";
  Frames(3);
  EXPECT_EQ(mCrate->GetTransform()->Translation.x, moved.x) << "no write-back without a drag";
  Press(kKeyF7);
  EXPECT_EQ(mCrate->GetTransform()->Translation.x, 0.0f);
}

TEST_F(Gizmo, SnapMovesInWholeUnitsAndAPressOffTheHandlesMovesNothing) {
  Press('S');
  const GizmoScreen screen = Screen();
  Drag(Along(screen, 0, 0.7f), 3.0f * (screen.axisEnd[0].x - screen.centre.x), 0.0f);
  const float x = mCrate->GetTransform()->Translation.x;
  EXPECT_GE(x, 1.0f);
  EXPECT_EQ(x, std::round(x));
  const size_t records = mEditor->mUndoStack.Size();
  // `screen` dates from before the first drag, so this press is 60 pixels left of and below the
  // old centre, away from the handles.
  Drag({screen.centre.x - 60.0f, screen.centre.y + 60.0f}, 80.0f, 0.0f);
  EXPECT_EQ(mCrate->GetTransform()->Translation.x, x);
  EXPECT_EQ(mEditor->mUndoStack.Size(), records);
}

TEST_F(Gizmo, ETurnsAboutARingAndRScalesOneAxis) {
  Press('E');
  GizmoScreen screen = Screen();
  // The factor is the square root of one half, which puts the caught point at 45 degrees on a
  // circle of radius worldLength around the crate.
  const float half = 0.70710678f * screen.worldLength;
  // Caught on the ring about Z, dragged along its tangent toward +Y.
  const GizmoPoint caught = OnScreen({half, 1.0f + half, 0.0f});
  const GizmoPoint ahead = OnScreen({0.0f, 1.0f + screen.worldLength, 0.0f});
  Drag(caught, ahead.x - caught.x, ahead.y - caught.y);
  const Transform& transform = *mCrate->GetTransform();
  // Going from 45 degrees to the top of the ring is about a 45 degree turn with a sine near 0.71,
  // so 0.3 leaves a wide margin.
  EXPECT_GT(transform.Rotation.at(1, 0), 0.3f) << "turned about Z, the way the ring was dragged";
  EXPECT_NEAR(transform.Rotation.at(2, 2), 1.0f, 1e-5f);
  EXPECT_EQ(transform.Translation.y, 1.0f);
  Press(kKeyF7);
  EXPECT_NEAR(transform.Rotation.at(1, 0), 0.0f, 1e-5f);

  Press('R');
  screen = Screen();
  // A full handle length outward takes the pointer from 0.8 to 1.8 of the handle.
  Drag(Along(screen, 1, 0.8f), screen.axisEnd[1].x - screen.centre.x, screen.axisEnd[1].y - screen.centre.y);
  EXPECT_GT(transform.Scale.y, 1.5f);
  EXPECT_EQ(transform.Scale.x, 1.0f);
  EXPECT_EQ(transform.Scale.z, 1.0f);
}

TEST_F(Gizmo, NothingIsDrawnOrDraggedWhilePhysicsRunsAndADragEndsWhenItHides) {
  const GizmoScreen screen = Screen();
  const GizmoPoint handle = Along(screen, 0, 0.7f);
  MoveTo(handle);
  Send(Platform::WM_LBUTTONDOWN, 0, Platform::PackLowHigh(int(handle.x), int(handle.y)));
  Frames(1);
  ASSERT_TRUE(mEditor->mGizmo.IsDragging());
  // The button is still down here, so it is the hiding that has to end the drag, not a release.
  gPhysics->mPhysicsActive = true;
  Frames(2);
  EXPECT_FALSE(mEditor->mGizmo.IsOver()) << "a hidden gizmo must not keep the clicks from the view";
  Send(Platform::WM_LBUTTONUP, 0, Platform::PackLowHigh(int(handle.x), int(handle.y)));
  Frames(1);
  Drag(handle, 100.0f, 0.0f);
  EXPECT_EQ(mCrate->GetTransform()->Translation.x, 0.0f);
}

}  // namespace
}  // namespace Framework
