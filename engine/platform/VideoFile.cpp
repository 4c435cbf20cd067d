/*
 * Plays a video file through OpenCV and writes small test clips. The capture and the one decoded
 * frame live in a Decoder kept out of the header, so users of the class don't include OpenCV. Open
 * comes first, then ReadFrame refills the held frame, which the size and pixel getters describe
 * until the next read, ReleaseFrame or Close.
 */
#include "platform/VideoFile.h"

#include <opencv2/core.hpp>
#include <opencv2/videoio.hpp>

namespace Platform {

struct VideoFile::Decoder {
  cv::VideoCapture capture;
  cv::Mat frame;
};

VideoFile::VideoFile() : mDecoder(std::make_unique<Decoder>()) {}
VideoFile::~VideoFile() = default;

bool VideoFile::Open(const std::string& path) {
  Close();
  // OpenCV reports a missing or unreadable file by returning false; some builds throw instead.
  try {
    return mDecoder->capture.open(path, cv::CAP_FFMPEG);
  } catch (const cv::Exception&) {
    return false;
  }
}

bool VideoFile::IsOpen() const { return mDecoder->capture.isOpened(); }

void VideoFile::Close() {
  ReleaseFrame();
  mDecoder->capture.release();
}

bool VideoFile::ReadFrame() {
  cv::Mat& frame = mDecoder->frame;
  bool read = false;
  try {
    read = mDecoder->capture.isOpened() && mDecoder->capture.read(frame);
  } catch (const cv::Exception&) {
    read = false;
  }
  // Only 3-byte pixels are accepted, since callers read FramePixels as blue, green, red bytes.
  // Other formats count as a failed read.
  if (!read || frame.empty() || frame.type() != CV_8UC3) {
    frame.release();
    return false;
  }
  // Rows may carry padding; the clone packs them so that a row is exactly width x 3 bytes.
  if (!frame.isContinuous()) frame = frame.clone();
  return true;
}

void VideoFile::ReleaseFrame() { mDecoder->frame.release(); }
bool VideoFile::HasFrame() const { return !mDecoder->frame.empty() && mDecoder->frame.total() > 0; }
int VideoFile::FrameWidth() const { return mDecoder->frame.cols; }
int VideoFile::FrameHeight() const { return mDecoder->frame.rows; }
// Null when no frame is held.
const uint8_t* VideoFile::FramePixels() const { return mDecoder->frame.data; }

void VideoFile::SetPositionMilliseconds(double milliseconds) {
  if (mDecoder->capture.isOpened()) mDecoder->capture.set(cv::CAP_PROP_POS_MSEC, milliseconds);
}

double VideoFile::PositionMilliseconds() const {
  return mDecoder->capture.isOpened() ? mDecoder->capture.get(cv::CAP_PROP_POS_MSEC) : 0.0;
}

bool WriteColourSweepVideo(const std::string& path, int width, int height, double framesPerSecond, int frameCount,
                           const uint8_t from[3], const uint8_t to[3]) {
  cv::VideoWriter writer;
  try {
    writer.open(path, cv::CAP_FFMPEG, cv::VideoWriter::fourcc('m', 'p', '4', 'v'), framesPerSecond,
                cv::Size(width, height));
  } catch (const cv::Exception&) {
    return false;
  }
  if (!writer.isOpened()) return false;
  cv::Mat frame(height, width, CV_8UC3);
  for (int index = 0; index < frameCount; ++index) {
    // The last frame lands exactly on the end colour: with 5 frames, index 2 gives t = 0.5. A
    // single frame shows the start colour.
    const double t = frameCount > 1 ? double(index) / double(frameCount - 1) : 0.0;
    // Adding 0.5 rounds to nearest: from 0 to 255 at t = 0.5 gives 128.
    const auto channel = [&](int c) { return uint8_t(from[c] + (to[c] - from[c]) * t + 0.5); };
    frame.setTo(cv::Scalar(channel(2), channel(1), channel(0)));
    frame.row(0).setTo(cv::Scalar(0, 0, 255));
    writer.write(frame);
  }
  writer.release();
  return true;
}

}  // namespace Platform
