// The graphics system without GL (no context in this process): everything that would draw
// does nothing, and the CPU side still works for components and tools.
#include "graphics/GraphicsSystem.h"

#include <gtest/gtest.h>

#include "core/Message.h"
#include "graphics/DebugDraw.h"
#include "objects/WorldSettings.h"

using namespace Framework;
using gmath::vec3;

namespace {

TEST(GraphicsWithoutGL, FramesAndLightUploadsDoNothingAndDoNotFail) {
  GraphicsSystem graphics;
  EXPECT_FALSE(graphics.HasGL());
  // Constructing the system is enough to publish it through gGraphics; the test makes no separate
  // setup call.
  EXPECT_EQ(gGraphics, &graphics);
  LightUniforms upload;
  const uint32_t light = graphics.mLights.pointLights.AddPointLight(upload);
  graphics.ApplyLightUniforms(upload);
  EXPECT_EQ(graphics.mLights.pointLights.Count(), 1);
  EXPECT_NE(light, kNoLight);
  gDebugDraw.AddLine({0, 0, 0}, {1, 1, 1}, DebugDraw::PackColor(1, 2, 3, 4));
  graphics.Update(0.016f);
  graphics.Update(0.016f);
  EXPECT_EQ(gDebugDraw.LineCount(), 0u);  // lines last one frame
  ASSERT_NE(graphics.mCameraManager.GetCamera(0), nullptr);
}

TEST(GraphicsWithoutGL, RenderTargetsAreLookedUpWithoutCreatingAndFollowResizes) {
  GraphicsSystem graphics;
  EXPECT_EQ(graphics.GetRenderTarget(3), nullptr);
  EXPECT_TRUE(graphics.RenderTargets().empty());
  const int camera = graphics.mCameraManager.AddCamera();
  // This reference is last read before the second camera's target is made below, so the test does
  // not rely on it surviving another insertion.
  RenderTarget& target = graphics.EnsureRenderTarget(camera);
  EXPECT_EQ(target.mWidth, graphics.WindowWidth());
  EXPECT_EQ(target.mResolveTexture, 0u);
  EXPECT_EQ(&graphics.EnsureRenderTarget(camera), &target);

  WindowResizeMessage resize(800, 450);
  graphics.SendMessage(&resize);
  // Sent after the 800 by 450 resize, so the expectations below also show that a zero size leaves
  // the target as it was. The same goes for the message with another id.
  WindowResizeMessage minimised(0, 0);
  graphics.SendMessage(&minimised);
  Message other(kFileDropMessageId);
  graphics.SendMessage(&other);
  EXPECT_EQ(target.mWidth, 800);
  EXPECT_EQ(target.mHeight, 450);
  EXPECT_EQ(graphics.EnsureRenderTarget(graphics.mCameraManager.AddCamera()).mWidth, 800);

  graphics.ReleaseRenderTarget(camera);
  graphics.ReleaseRenderTarget(camera);  // twice: nothing happens
  EXPECT_EQ(graphics.GetRenderTarget(camera), nullptr);
}

TEST(GraphicsWithoutGL, DisplayedCameraFallsBackToTheNewestThenToZero) {
  GraphicsSystem graphics;
  const int first = graphics.mCameraManager.AddCamera();
  const int second = graphics.mCameraManager.AddCamera();
  graphics.mDisplayedCameraId = first;
  EXPECT_EQ(graphics.ResolveDisplayedCamera(), first);
  graphics.mCameraManager.RemoveCamera(first);
  EXPECT_EQ(graphics.ResolveDisplayedCamera(), second);
  graphics.mCameraManager.RemoveCamera(second);
  EXPECT_EQ(graphics.ResolveDisplayedCamera(), 0);
  // Camera 0 exists from construction. Once it is gone too, the answer is still 0, an id that then
  // names no camera, so a caller has to cope with a failed lookup.
  graphics.mCameraManager.RemoveCamera(0);
  EXPECT_EQ(graphics.ResolveDisplayedCamera(), 0);
  graphics.Update(0.016f);  // no camera at all: still a frame
}

TEST(GraphicsWithoutGL, DebugModelQueueDoublesAndLastsOneFrame) {
  GraphicsSystem graphics;
  // Nine is one more than 8, so storage that doubles from 1, 2, 4 or 8 entries has to grow on the
  // way and keep what it already held.
  for (int i = 0; i < 9; ++i) graphics.DrawModel("cube", {0, 0, 0}, {1, 1, 1}, {1, 0, 0});
  EXPECT_EQ(graphics.QueuedDebugModelCount(), 9);
  graphics.Update(0.016f);
  EXPECT_EQ(graphics.QueuedDebugModelCount(), 0);
}

TEST(GraphicsWithoutGL, LevelStartTakesTheSunAndGammaFromTheWorldSettings) {
  GraphicsSystem graphics;
  // The settings are global to the process. The checks below are EXPECT rather than ASSERT, so a
  // failed one still reaches the line that restores them.
  const WorldSettings saved = gWorldSettings;
  gWorldSettings.direction = {0, -1, 0, 1};
  gWorldSettings.diffuse = {0.5f, 0.25f, 1, 1};
  gWorldSettings.gamma = 2.2f;
  graphics.LevelStart();
  EXPECT_EQ(graphics.mGamma, 2.2f);
  EXPECT_EQ(graphics.mLights.dirLight.direction.y, -1.0f);
  EXPECT_EQ(graphics.mLights.dirLight.diffuse.y, 0.25f);
  // No camera with id 5 was added, so the 0 after LevelExit comes from a reset.
  graphics.mDisplayedCameraId = 5;
  graphics.LevelExit();
  EXPECT_EQ(graphics.mDisplayedCameraId, 0);
  gWorldSettings = saved;
}

}  // namespace
