// Video frames on the window under Xvfb: the picture's colours, its orientation, and frames
// whose rows are not a multiple of four bytes long.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "GameSession.h"
#include "core/ResourceIndex.h"
#include "graphics/GraphicsSystem.h"
#include "platform/Clock.h"
#include "platform/InjectedEvents.h"
#include "platform/VirtualKeys.h"
#include "platform/VideoFile.h"
#include "support/EngineFixture.h"
#include "video/VideoSystem.h"

namespace fs = std::filesystem;
using Framework::gGraphics;

namespace {

using OrxTest::Pixel;

class VideoQuadGL : public OrxTest::EngineFixture {
 protected:
  VideoQuadGL() { fs::create_directories(mScratch / "game/Resources/Video"); }

  void StartVideoEngine() {
    StartEngine();
    ASSERT_TRUE(gGraphics->mVideoQuad.mProgram != 0) << "the video program built";
  }

  // One frame, reading window pixels (counted from the top-left) before the swap.
  std::vector<Pixel> FramePixels(const std::vector<std::pair<float, float>>& fractions) {
    std::vector<Pixel> pixels;
    RunFrame([&] {
      for (auto [fx, fy] : fractions)
        pixels.push_back(OrxTest::ReadWindowPixel(int(fx * float(gGraphics->WindowWidth() - 1)),
                                                  int(fy * float(gGraphics->WindowHeight() - 1))));
    });
    return pixels;
  }

};

TEST_F(VideoQuadGL, APlayingVideoFillsTheWindowInItsOwnColoursWithItsTopRowOnTop) {
  const uint8_t teal[3] = {20, 160, 140};
  ASSERT_TRUE(Platform::WriteColourSweepVideo(mScratch / "game/Resources/Video/Teal.mp4", 64, 36, 30.0, 30, teal,
                                              teal));
  StartVideoEngine();
  Framework::ScanResources();
  auto* video = mSession.Engine()->GetSystem<Framework::VideoSystem>(Framework::kVideoSystem);
  ASSERT_NE(video, nullptr);
  video->Play("Teal");
  FramePixels({});  // the video system hands its first frame over after the graphics frame
  const std::vector<Pixel> pixels = FramePixels({{0.5f, 0.5f}, {0.1f, 0.9f}, {0.5f, 0.0f}});
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_NEAR(pixels[i].r, 20, 12);
    EXPECT_NEAR(pixels[i].g, 160, 12);
    EXPECT_NEAR(pixels[i].b, 140, 12);
  }
  EXPECT_GT(pixels[2].r, 120) << "the red first row is at the top";
  EXPECT_LT(pixels[2].g, 120);
}

// Left half blue, right half green, 33 pixels wide: a row length of 99 bytes. Read with the
// wrong row alignment, each row would start a little further along and the edge would slant.
TEST_F(VideoQuadGL, AnOddWidthFrameIsNotSheared) {
  StartVideoEngine();
  const int width = 33;
  const int height = 17;
  std::vector<uint8_t> bgr(size_t(width) * size_t(height) * 3);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t* pixel = &bgr[(size_t(y) * size_t(width) + size_t(x)) * 3];
      pixel[0] = x < width / 2 ? 255 : 0;  // blue
      pixel[1] = x < width / 2 ? 0 : 255;  // green
      pixel[2] = 0;
    }
  std::vector<std::pair<float, float>> probes;
  for (float y : {0.05f, 0.3f, 0.5f, 0.7f, 0.95f}) {
    probes.push_back({0.3f, y});
    probes.push_back({0.7f, y});
  }
  gGraphics->ShowVideoFrame(width, height, bgr.data());
  const std::vector<Pixel> pixels = FramePixels(probes);
  for (size_t i = 0; i < pixels.size(); i += 2) {
    SCOPED_TRACE(i / 2);
    EXPECT_GT(pixels[i].b, 200);
    EXPECT_LT(pixels[i].g, 50);
    EXPECT_GT(pixels[i + 1].g, 200);
    EXPECT_LT(pixels[i + 1].b, 50);
  }
  EXPECT_EQ(gGraphics->mVideoQuad.mTextureWidth, width);
}

TEST_F(VideoQuadGL, AFrameOfAnotherSizeReplacesTheTexture) {
  StartVideoEngine();
  std::vector<uint8_t> small(8 * 8 * 3, 0);
  std::vector<uint8_t> large(16 * 12 * 3, 255);
  gGraphics->ShowVideoFrame(8, 8, small.data());
  FramePixels({});
  gGraphics->ShowVideoFrame(16, 12, large.data());
  const std::vector<Pixel> pixels = FramePixels({{0.9f, 0.9f}});
  EXPECT_EQ(gGraphics->mVideoQuad.mTextureWidth, 16);
  EXPECT_EQ(gGraphics->mVideoQuad.mTextureHeight, 12);
  EXPECT_GT(pixels[0].r, 240) << "no corner of the earlier, smaller picture";
  const Pixel after = FramePixels({{0.5f, 0.5f}})[0];
  EXPECT_LT(after.r, 200) << "without a new frame the video is gone the frame after";
}

}  // namespace

namespace {

// F1 is a key of every game state: it plays the loading video, and F3 holds its frame.
TEST_F(VideoQuadGL, F1PlaysTheLoadingVideoAndF3PausesIt) {
  const uint8_t amber[3] = {230, 150, 20};
  ASSERT_TRUE(Platform::WriteColourSweepVideo(mScratch / "game/Resources/Video/PlaneLoading.mp4", 64, 36, 30.0, 90,
                                              amber, amber));
  StartVideoEngine();
  Framework::ScanResources();
  auto* video = mSession.Engine()->GetSystem<Framework::VideoSystem>(Framework::kVideoSystem);
  Platform::PushKeyEvent(Platform::VK_F1, true);
  FramePixels({});
  Platform::PushKeyEvent(Platform::VK_F1, false);
  ASSERT_TRUE(video->IsPlaying());
  EXPECT_EQ(video->Name(), "PlaneLoading");
  const Pixel centre = FramePixels({{0.5f, 0.5f}})[0];
  EXPECT_NEAR(centre.r, 230, 12);
  EXPECT_NEAR(centre.g, 150, 12);
  EXPECT_FALSE(video->IsPaused());
  // F3 also asks for the editor state, whose level change then ends the video: look before it.
  bool pausedInThatFrame = false;
  Platform::PushKeyEvent(Platform::VK_F1 + 2, true);
  mSession.Engine()->mHooks.beforeSwap = [&](uint64_t) { pausedInThatFrame = video->IsPaused() && video->Active(); };
  ASSERT_TRUE(mSession.Engine()->Step());
  EXPECT_TRUE(pausedInThatFrame);
}

}  // namespace
