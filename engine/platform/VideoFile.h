#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace Platform {

// One video file decoded frame by frame through the video codec module, which is loaded the
// first time a video is opened or written. A frame is width x height pixels of 3 bytes in blue,
// green, red order, rows packed without padding.
class VideoFile {
 public:
  VideoFile();
  ~VideoFile();
  VideoFile(const VideoFile&) = delete;
  VideoFile& operator=(const VideoFile&) = delete;

  // Closes what was open, then opens the file; false when it cannot be opened as a video.
  bool Open(const std::string& path);
  bool IsOpen() const;
  void Close();
  // Decodes the next frame; false (and no frame held) at the end or on a read failure.
  bool ReadFrame();
  void ReleaseFrame();
  bool HasFrame() const;
  int FrameWidth() const;
  int FrameHeight() const;
  const uint8_t* FramePixels() const;
  // The decoder's position in milliseconds; setting it makes the next read come from there.
  void SetPositionMilliseconds(double milliseconds);
  double PositionMilliseconds() const;

 private:
  struct Decoder;
  std::unique_ptr<Decoder> mDecoder;
};

// Writes a clip of solid-colour frames whose colour sweeps from `from` to `to` (RGB), with a
// red top row so that orientation shows; false when the writer cannot open the file.
bool WriteColourSweepVideo(const std::string& path, int width, int height, double framesPerSecond, int frameCount,
                           const uint8_t from[3], const uint8_t to[3]);

}  // namespace Platform
