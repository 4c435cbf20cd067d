/*
 * Plays and writes video through a table of functions taken from a codec module that is loaded on
 * first use. A VideoFile holds one reader and a view of its current frame; the pixels belong to
 * the reader, so the view is dropped before each read and before the reader is closed. Without the
 * module, opening and writing simply fail.
 */
#include "platform/VideoFile.h"

#include <cstdio>
#include <filesystem>
#include <vector>

#include "platform/SharedLibrary.h"
#include "platform/VideoCodecTable.h"

namespace Platform {
namespace {

// The codec module beside the running program, loaded on first use; null (reported once) when
// it cannot be loaded. It is never closed: the decoder's libraries keep state of their own that
// unloading them at exit would cut loose.
const OrxVideoCodecTable* VideoCodec() {
  // The static initialiser runs once, so a failed load is remembered as null and not tried again.
  static const OrxVideoCodecTable* table = []() -> const OrxVideoCodecTable* {
    static SharedLibrary* const module = new SharedLibrary;
    std::error_code ignored;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ignored);
    const std::string path = (program.parent_path() / kOrxVideoCodecFile).string();
    std::string error;
    if (!module->Open(path, error)) {
      std::fprintf(stderr, "Video : the codec module could not be loaded: %s\n", error.c_str());
      return nullptr;
    }
    const auto entry = reinterpret_cast<OrxVideoCodecEntry>(module->Symbol(kOrxVideoCodecEntry));
    const OrxVideoCodecTable* found = entry ? entry() : nullptr;
    // The version is checked before any function pointer of the table is used.
    if (!found || found->version != kOrxVideoCodecVersion) {
      std::fprintf(stderr, "Video : %s is not a codec module of this version\n", path.c_str());
      return nullptr;
    }
    return found;
  }();
  return table;
}

}  // namespace

// A null reader means closed and null pixels mean no frame; IsOpen and HasFrame test just that.
struct VideoFile::Decoder {
  OrxVideoReader* reader = nullptr;
  const uint8_t* pixels = nullptr;
  int width = 0;
  int height = 0;
};

VideoFile::VideoFile() : mDecoder(std::make_unique<Decoder>()) {}
VideoFile::~VideoFile() { Close(); }

bool VideoFile::Open(const std::string& path) {
  Close();
  const OrxVideoCodecTable* codec = VideoCodec();
  mDecoder->reader = codec ? codec->openReader(path.c_str()) : nullptr;
  return mDecoder->reader != nullptr;
}

bool VideoFile::IsOpen() const { return mDecoder->reader != nullptr; }

void VideoFile::Close() {
  ReleaseFrame();
  // A reader can only have come from the table, and the table stays loaded, so VideoCodec() cannot
  // be null here. The same holds wherever a reader is checked first.
  if (mDecoder->reader) VideoCodec()->closeReader(mDecoder->reader);
  mDecoder->reader = nullptr;
}

bool VideoFile::ReadFrame() {
  ReleaseFrame();
  Decoder& decoder = *mDecoder;
  // A frame without a positive size counts as a failed read, and whatever the codec stored is
  // cleared again.
  if (!decoder.reader || !VideoCodec()->readFrame(decoder.reader, &decoder.pixels, &decoder.width, &decoder.height) ||
      decoder.width <= 0 || decoder.height <= 0) {
    ReleaseFrame();
    return false;
  }
  return true;
}

void VideoFile::ReleaseFrame() {
  mDecoder->pixels = nullptr;
  mDecoder->width = mDecoder->height = 0;
}

bool VideoFile::HasFrame() const { return mDecoder->pixels != nullptr; }
int VideoFile::FrameWidth() const { return mDecoder->width; }
int VideoFile::FrameHeight() const { return mDecoder->height; }
const uint8_t* VideoFile::FramePixels() const { return mDecoder->pixels; }

void VideoFile::SetPositionMilliseconds(double milliseconds) {
  // The current frame stays in place after a seek; the new position shows with the next ReadFrame.
  if (mDecoder->reader) VideoCodec()->seekMilliseconds(mDecoder->reader, milliseconds);
}

double VideoFile::PositionMilliseconds() const {
  return mDecoder->reader ? VideoCodec()->positionMilliseconds(mDecoder->reader) : 0.0;
}

bool WriteColourSweepVideo(const std::string& path, int width, int height, double framesPerSecond, int frameCount,
                           const uint8_t from[3], const uint8_t to[3]) {
  const OrxVideoCodecTable* codec = VideoCodec();
  OrxVideoWriter* writer = codec ? codec->openWriter(path.c_str(), width, height, framesPerSecond) : nullptr;
  if (!writer) return false;
  const size_t rowBytes = size_t(width) * 3;
  std::vector<uint8_t> frame(rowBytes * size_t(height));
  bool written = true;
  for (int index = 0; index < frameCount && written; ++index) {
    // The last frame reaches the end colour exactly: five frames give t = 0, 0.25, 0.5, 0.75, 1. A
    // single frame keeps the start colour and avoids dividing by zero.
    const double t = frameCount > 1 ? double(index) / double(frameCount - 1) : 0.0;
    // The cast truncates, so adding 0.5 rounds to nearest: halfway from 0 to 255 is 127.5, stored
    // as 128.
    const auto channel = [&](int c) { return uint8_t(from[c] + (to[c] - from[c]) * t + 0.5); };
    // The colours come in as red, green, blue, while frames are stored blue first.
    const uint8_t fill[3] = {channel(2), channel(1), channel(0)};
    for (size_t at = 0; at < frame.size(); at += 3) {
      // The first row is pure red in every frame, whatever the sweep colours are.
      const bool topRow = at < rowBytes;
      frame[at] = topRow ? 0 : fill[0];
      frame[at + 1] = topRow ? 0 : fill[1];
      frame[at + 2] = topRow ? 255 : fill[2];
    }
    written = codec->writeFrame(writer, frame.data()) == 1;
  }
  // closeWriter stands first so that it runs even after a failed frame; the other order would skip
  // it and leave the writer open.
  return codec->closeWriter(writer) == 1 && written;
}

}  // namespace Platform
