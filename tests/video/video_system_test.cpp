#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/ResourceIndex.h"
#include "platform/VideoFile.h"
#include "support/CapturedLog.h"
#include "support/TestFolders.h"
#include "video/VideoSystem.h"

namespace fs = std::filesystem;
using Framework::VideoSystem;

namespace {

// A game folder with one generated clip whose red channel climbs from 0 to 255 over its frames,
// and a video system whose frames go to a recording sink.
class VideoSystemTest : public ::testing::Test {
 protected:
  VideoSystemTest() {
    fs::create_directories(mScratch / "game/Resources/Video");
    video.mFrameSink = [this](int width, int height, const uint8_t* pixels) {
      ++shownFrames;
      lastWidth = width;
      lastHeight = height;
      // The middle pixel, clear of the marked top row.
      const uint8_t* middle = pixels + (size_t(height / 2) * size_t(width) + size_t(width / 2)) * 3;
      lastRed = middle[2];
    };
  }

  void MakeClip(const std::string& name, int frames, int width = 32, int height = 24) {
    const uint8_t black[3] = {0, 0, 0};
    const uint8_t red[3] = {255, 0, 0};
    ASSERT_TRUE(Platform::WriteColourSweepVideo(mScratch / ("game/Resources/Video/" + name + ".mp4"),
                                                width, height, 30.0, frames, black, red));
    Framework::ScanResources();
  }

  // Updates until the video ends (at most `limit`); the number of updates it took.
  int UpdatesUntilTheEnd(int limit) {
    int updates = 0;
    while (video.IsPlaying() && updates < limit) {
      video.Update(0.016667f);
      ++updates;
    }
    return updates;
  }

  OrxTest::CapturedLog log;
  OrxTest::ScratchFolder mScratch;
  OrxTest::ScopedWorkingFolder mWorkingFolder{mScratch / "game"};
  VideoSystem video;
  int shownFrames = 0;
  int lastWidth = 0;
  int lastHeight = 0;
  int lastRed = -1;
};

// Whether a library whose file name starts with `name` is mapped into this process.
bool IsMapped(const std::string& name) {
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);)
    if (line.find("/" + name) != std::string::npos) return true;
  return false;
}

// A run that plays no video maps none of the decoder's libraries; the first clip used brings them.
TEST_F(VideoSystemTest, TheDecoderLibrariesAreMappedOnlyOnceAVideoIsUsed) {
  EXPECT_FALSE(IsMapped("libavcodec"));
  EXPECT_FALSE(IsMapped("libavformat"));
  MakeClip("Clip", 10);
  video.Play("Clip");
  video.Update(0.016667f);
  EXPECT_EQ(shownFrames, 1);
  EXPECT_TRUE(IsMapped("libavcodec"));
}

// 300 frames at one new frame every second update: 600 updates show pictures, the next ends it.
TEST_F(VideoSystemTest, ATenSecondClipPlaysForSixHundredUpdatesWhateverTheFrameTime) {
  MakeClip("Clip", 300);
  video.Play("Clip");
  EXPECT_EQ(video.Active(), 1);
  EXPECT_EQ(UpdatesUntilTheEnd(1000), 601);
  EXPECT_EQ(shownFrames, 600);
  EXPECT_EQ(video.Active(), 0);
  EXPECT_FALSE(video.IsPaused());
  EXPECT_EQ(lastWidth, 32);
  EXPECT_EQ(lastHeight, 24);
  EXPECT_GT(lastRed, 200) << "the last frame is the reddest";
}

TEST_F(VideoSystemTest, SeekingLandsOnTheFrameOfThatTime) {
  MakeClip("Clip", 300);
  video.Play("Clip");
  video.Update(0.016667f);
  video.SeekSeconds(5.0);
  video.Update(0.016667f);  // shows the held frame again
  video.Update(0.016667f);  // reads the frame at 5 s: index 150 of 300
  const int expected = int(255.0 * 150.0 / 299.0);
  EXPECT_NEAR(lastRed, expected, 12);
  EXPECT_NEAR(video.TellSeconds(), 5.0, 0.1);
}

TEST_F(VideoSystemTest, PauseHoldsTheFrameAndKeepsTheGameWaiting) {
  MakeClip("Clip", 60);
  video.Play("Clip");
  for (int i = 0; i < 10; ++i) video.Update(0.016667f);
  const double held = video.TellSeconds();
  video.SetPaused(true);
  const int shownBefore = shownFrames;
  for (int i = 0; i < 200; ++i) video.Update(0.016667f);
  EXPECT_EQ(shownFrames, shownBefore + 200) << "the held frame is shown every update";
  EXPECT_EQ(video.TellSeconds(), held);
  EXPECT_EQ(video.Active(), 1);
  video.SetPaused(false);
  EXPECT_EQ(UpdatesUntilTheEnd(1000), 111);
}

TEST_F(VideoSystemTest, AMissingVideoIsReportedTwiceAndEndsAtTheNextUpdate) {
  Framework::ScanResources();
  testing::internal::CaptureStdout();
  video.Play("Nowhere");
  const std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_NE(printed.find("Video : [Nowhere] does not exist in library.\n"), std::string::npos);
  EXPECT_NE(printed.find("Video : [Nowhere] failed to load, please contact admin.\n"), std::string::npos);
  EXPECT_EQ(log.CountLinesWith("Video : [Nowhere] does not exist in library"), 1);
  EXPECT_EQ(log.CountLinesWith("Video : [Nowhere] failed to load, please contact admin."), 1);
  EXPECT_TRUE(video.IsPlaying());
  EXPECT_EQ(video.Active(), 1);
  video.Update(0.016667f);
  EXPECT_FALSE(video.IsPlaying());
  EXPECT_EQ(video.Active(), 0);
  EXPECT_EQ(shownFrames, 0);
}

TEST_F(VideoSystemTest, AFileThatIsNotAVideoEndsLikeAMissingOne) {
  std::FILE* file = std::fopen("Resources/Video/Broken.mp4", "wb");
  ASSERT_NE(file, nullptr);
  std::fputs("this is not a video", file);
  std::fclose(file);
  Framework::ScanResources();
  testing::internal::CaptureStdout();
  video.Play("Broken");
  const std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_EQ(printed.find("does not exist"), std::string::npos);
  EXPECT_NE(printed.find("Video : [Broken] failed to load, please contact admin."), std::string::npos);
  video.Update(0.016667f);
  EXPECT_FALSE(video.IsPlaying());
}

TEST_F(VideoSystemTest, AVideoStartedRightAfterAnotherEndsShowsAtOnce) {
  MakeClip("Short", 4);
  video.Play("Short");
  UpdatesUntilTheEnd(100);
  ASSERT_FALSE(video.IsPlaying());
  const int shownBefore = shownFrames;
  video.Play("Short");
  video.Update(0.016667f);
  EXPECT_TRUE(video.IsPlaying());
  EXPECT_EQ(shownFrames, shownBefore + 1);
}

TEST_F(VideoSystemTest, LevelChangesStopThePlayButALevelStartLeavesItAlone) {
  MakeClip("Clip", 30);
  video.Play("Clip");
  video.Update(0.016667f);
  video.LevelStart();
  EXPECT_TRUE(video.IsPlaying());
  video.LevelClear();
  EXPECT_FALSE(video.IsPlaying());
  EXPECT_EQ(video.Active(), 0);
  video.Play("Clip");
  video.LevelExit();
  EXPECT_FALSE(video.IsPlaying());
}

}  // namespace
