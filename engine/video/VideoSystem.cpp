#include "video/VideoSystem.h"

#include <algorithm>
#include <cstdio>

#include "core/Console.h"
#include "core/ResourceIndex.h"
#include "graphics/GraphicsSystem.h"

namespace Framework {

namespace {

// A frame is read when the counter has reached this.
constexpr int kUpdatesPerFrame = 2;

bool InLibrary(const std::string& fileName) {
  const std::vector<std::string>& videos = ResourceList("Video");
  return std::find(videos.begin(), videos.end(), fileName) != videos.end();
}

}  // namespace

int VideoFrameCounter = 0;
VideoSystem* gVideo = nullptr;

VideoSystem::VideoSystem() { gVideo = this; }

VideoSystem::~VideoSystem() {
  if (gVideo == this) gVideo = nullptr;
}

void VideoSystem::Play(const std::string& name) {
  mCapture.Close();
  if (!InLibrary(name + ".mp4")) {
    std::printf("Video : [%s] does not exist in library.\n", name.c_str());
    ConsoleLinef("Video : [%s] does not exist in library", name.c_str());
  }
  if (!mCapture.Open("Resources/Video/" + name + ".mp4")) {
    std::printf("Video : [%s] failed to load, please contact admin.\n", name.c_str());
    ConsoleLinef("Video : [%s] failed to load, please contact admin.", name.c_str());
  }
  mPlaying = true;
  mPaused = false;
  mName = name;
  mActive = 1;
  // The first update after a start reads at once, even right after another video ended.
  VideoFrameCounter = kUpdatesPerFrame;
}

void VideoSystem::Stop() {
  mPlaying = false;
  mPaused = false;
  mActive = 0;
  mCapture.Close();
}

void VideoSystem::Update(float) {
  if (mPlaying) {
    if (!mPaused && VideoFrameCounter >= kUpdatesPerFrame) {
      mCapture.ReadFrame();
      VideoFrameCounter = 0;
    }
    if (mCapture.HasFrame()) {
      ShowFrame();
      ++VideoFrameCounter;
      return;
    }
    Stop();  // the end of the file, or a file that never opened
  }
  ++VideoFrameCounter;
}

void VideoSystem::ShowFrame() {
  const int width = mCapture.FrameWidth();
  const int height = mCapture.FrameHeight();
  const uint8_t* pixels = mCapture.FramePixels();
  if (mFrameSink) mFrameSink(width, height, pixels);
  else if (gGraphics) gGraphics->ShowVideoFrame(width, height, pixels);
}

}  // namespace Framework
