#pragma once
#include <cstdint>

// The video codec module's entry points. The module (and the decoder libraries it links) is
// loaded the first time a video is opened or written, so a run that plays no video maps none
// of them. Frames are packed rows of blue, green, red bytes.
extern "C" {

struct OrxVideoReader;
struct OrxVideoWriter;

struct OrxVideoCodecTable {
  int version;
  // Null when the file cannot be opened as a video.
  OrxVideoReader* (*openReader)(const char* path);
  void (*closeReader)(OrxVideoReader* reader);
  // 1 with the next frame's pixels (owned by the reader until the next call); 0 at the end or
  // on a read failure.
  int (*readFrame)(OrxVideoReader* reader, const uint8_t** pixels, int* width, int* height);
  // The next read comes from the frame shown at that time.
  void (*seekMilliseconds)(OrxVideoReader* reader, double milliseconds);
  // The time of the frame read last (0 before the first).
  double (*positionMilliseconds)(const OrxVideoReader* reader);

  // Null when the file cannot be written.
  OrxVideoWriter* (*openWriter)(const char* path, int width, int height, double framesPerSecond);
  int (*writeFrame)(OrxVideoWriter* writer, const uint8_t* pixels);
  // Finishes the file; 1 when it was written in full.
  int (*closeWriter)(OrxVideoWriter* writer);
};

inline constexpr int kOrxVideoCodecVersion = 1;
inline constexpr const char* kOrxVideoCodecEntry = "OrxVideoCodec";
inline constexpr const char* kOrxVideoCodecFile = "liborx_videocodec.so";

using OrxVideoCodecEntry = const OrxVideoCodecTable* (*)();
}
