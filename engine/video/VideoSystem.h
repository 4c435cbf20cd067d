#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "core/System.h"
#include "platform/VideoFile.h"

namespace Framework {

// Video-system updates since the last frame was read; a new frame is read every second update.
extern int VideoFrameCounter;

// Plays one video of Resources/Video/ at a time full screen: a new frame every second engine
// frame goes to the renderer's video quad. While a video is active, the behaviours' update
// passes and the physics step wait.
class VideoSystem final : public System {
 public:
  // Receives each frame to show: width x height BGR pixels, rows packed.
  using FrameSink = std::function<void(int width, int height, const uint8_t* pixels)>;

  VideoSystem();
  ~VideoSystem() override;
  VideoSystem(const VideoSystem&) = delete;
  VideoSystem& operator=(const VideoSystem&) = delete;

  void Update(float dt) override;
  // A video started while the level starts keeps playing.
  void LevelStart() override {}
  void LevelExit() override { Stop(); }
  void LevelClear() override { Stop(); }
  std::string GetName() override { return "Video System"; }
  void SendMessage(Message*) override {}

  // Opens "Resources/Video/<name>.mp4" and starts showing it; a name missing from the library
  // or a file that does not open is reported, and the next update then ends the video.
  void Play(const std::string& name);
  void Stop();
  void SetPaused(bool paused) { mPaused = paused; }
  void SeekSeconds(double seconds) { mCapture.SetPositionMilliseconds(seconds * 1000.0); }
  double TellSeconds() const { return mCapture.PositionMilliseconds() / 1000.0; }
  bool IsPlaying() const { return mPlaying; }
  bool IsPaused() const { return mPaused; }
  const std::string& Name() const { return mName; }
  // Not 0 while a video is loaded: game logic and physics skip their steps.
  int Active() const { return mActive; }

  // Where frames go; unset, they go to the renderer's video quad.
  FrameSink mFrameSink;

 private:
  void ShowFrame();

  Platform::VideoFile mCapture;
  std::string mName;
  bool mPlaying = false;
  bool mPaused = false;
  int mActive = 0;
};

// The video system of the run (null when there is none).
extern VideoSystem* gVideo;

}  // namespace Framework
