// The video codec module: decoding and writing through FFmpeg's libraries, built as its own
// shared object so that they are mapped only once a video is used.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/VideoCodecTable.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

// Decoding state for one open video, created by OpenReader and freed by CloseReader. ReadFrame
// pulls packets through DecodeNext, converts the result with ConvertFrame and hands out a pointer
// into pixels, so that pointer holds only until the next ReadFrame or CloseReader.
struct OrxVideoReader {
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  SwsContext* scaler = nullptr;
  int stream = -1;
  // True once the file has no more packets and the decoder is only giving up the frames it still
  // buffers; a seek clears it.
  bool draining = false;
  // After a seek, frames before this time stamp (stream units) are decoded and dropped.
  int64_t skipBefore = AV_NOPTS_VALUE;
  double positionMilliseconds = 0.0;
  std::vector<uint8_t> pixels;
};

// Encoding state for one output file. OpenWriter builds it whole or not at all, WriteFrame feeds
// it, and CloseWriter flushes, finishes and frees it.
struct OrxVideoWriter {
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  AVStream* stream = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  SwsContext* scaler = nullptr;
  // Counts frames in units of the codec's time base, which is one frame long: at 25 frames per
  // second, frame 50 stands at 2 seconds.
  int64_t nextPts = 0;
  // Set by the first encode or write error and never cleared; later WriteFrame calls then return 0
  // at once.
  bool failed = false;
};

namespace {

AVStream* VideoStream(const OrxVideoReader* reader) { return reader->format->streams[reader->stream]; }

// Streams need not begin at time stamp 0, so positions are measured from here; an unknown start
// counts as 0.
int64_t StreamStart(const AVStream* stream) { return stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time; }

// Also used on a half-opened reader: the FFmpeg free functions accept the null members that were
// not reached yet.
void CloseReader(OrxVideoReader* reader) {
  if (!reader) return;
  sws_freeContext(reader->scaler);
  av_frame_free(&reader->frame);
  av_packet_free(&reader->packet);
  avcodec_free_context(&reader->codec);
  avformat_close_input(&reader->format);
  delete reader;
}

OrxVideoReader* OpenReader(const char* path) {
  auto* reader = new OrxVideoReader;
  if (avformat_open_input(&reader->format, path, nullptr, nullptr) < 0 ||
      avformat_find_stream_info(reader->format, nullptr) < 0) {
    CloseReader(reader);
    return nullptr;
  }
  const AVCodec* decoder = nullptr;
  reader->stream = av_find_best_stream(reader->format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
  if (reader->stream < 0 || !decoder) {
    CloseReader(reader);
    return nullptr;
  }
  // The packet, frame and codec context are checked together below, since CloseReader copes with
  // whichever of them is null.
  reader->codec = avcodec_alloc_context3(decoder);
  reader->packet = av_packet_alloc();
  reader->frame = av_frame_alloc();
  if (!reader->codec || !reader->packet || !reader->frame ||
      avcodec_parameters_to_context(reader->codec, VideoStream(reader)->codecpar) < 0 ||
      avcodec_open2(reader->codec, decoder, nullptr) < 0) {
    CloseReader(reader);
    return nullptr;
  }
  return reader;
}

// The next decoded frame into reader->frame; false at the end or on an error.
bool DecodeNext(OrxVideoReader* reader) {
  for (;;) {
    // Ask for a frame before feeding a packet, because one packet may yield no frame or leave
    // several waiting.
    const int received = avcodec_receive_frame(reader->codec, reader->frame);
    if (received == 0) return true;
    // EAGAIN means the decoder wants more input. While draining there is none to give, so it ends
    // the stream just as end of file or an error does.
    if (received != AVERROR(EAGAIN) || reader->draining) return false;
    if (av_read_frame(reader->format, reader->packet) < 0) {
      reader->draining = true;
      // A null packet switches the decoder to draining, so frames it held back for reordering
      // still come out before the end is reported.
      avcodec_send_packet(reader->codec, nullptr);
      continue;
    }
    // Packets of other streams, such as sound, are read past and dropped.
    if (reader->packet->stream_index == reader->stream) avcodec_send_packet(reader->codec, reader->packet);
    av_packet_unref(reader->packet);
  }
}

bool ConvertFrame(OrxVideoReader* reader) {
  const AVFrame* frame = reader->frame;
  // Returns the same context while size and format stay the same and builds a new one when they
  // change, so a stream that changes resolution midway still converts.
  reader->scaler = sws_getCachedContext(reader->scaler, frame->width, frame->height, AVPixelFormat(frame->format),
                                        frame->width, frame->height, AV_PIX_FMT_BGR24, SWS_BILINEAR, nullptr,
                                        nullptr, nullptr);
  if (!reader->scaler) return false;
  // Rows are packed: a 640 x 360 frame takes 640 * 360 * 3 = 691200 bytes, with a stride of 1920.
  reader->pixels.resize(size_t(frame->width) * size_t(frame->height) * 3);
  uint8_t* destination[1] = {reader->pixels.data()};
  const int destinationStride[1] = {frame->width * 3};
  sws_scale(reader->scaler, frame->data, frame->linesize, 0, frame->height, destination, destinationStride);
  return true;
}

// Returns 1 with the outputs set, or 0 with them untouched at the end, on an error or for a null
// reader.
int ReadFrame(OrxVideoReader* reader, const uint8_t** pixels, int* width, int* height) {
  if (!reader) return 0;
  const AVStream* stream = VideoStream(reader);
  for (;;) {
    if (!DecodeNext(reader)) return 0;
    const int64_t pts = reader->frame->best_effort_timestamp;
    // After a seek the decoder restarts at an earlier key frame, so frames before the wanted time
    // are decoded, as later ones depend on them, but not shown. A frame without a time stamp
    // cannot be compared and is accepted.
    if (reader->skipBefore != AV_NOPTS_VALUE && pts != AV_NOPTS_VALUE && pts < reader->skipBefore) continue;
    reader->skipBefore = AV_NOPTS_VALUE;
    // With a start of 9000 and a time base of 1/90000, time stamp 99000 gives 1000 ms. Without a
    // time stamp the previous position stays.
    if (pts != AV_NOPTS_VALUE)
      reader->positionMilliseconds = double(pts - StreamStart(stream)) * av_q2d(stream->time_base) * 1000.0;
    if (!ConvertFrame(reader)) return 0;
    *pixels = reader->pixels.data();
    *width = reader->frame->width;
    *height = reader->frame->height;
    return 1;
  }
}

void SeekMilliseconds(OrxVideoReader* reader, double milliseconds) {
  if (!reader) return;
  const AVStream* stream = VideoStream(reader);
  // Negative times go to the start of the video.
  const double seconds = std::max(0.0, milliseconds / 1000.0);
  const int64_t target = StreamStart(stream) + int64_t(std::llround(seconds / av_q2d(stream->time_base)));
  // BACKWARD lands on a key frame at or before the target, from which decoding can begin. On
  // failure the reader keeps its position and decoder state.
  if (av_seek_frame(reader->format, reader->stream, target, AVSEEK_FLAG_BACKWARD) < 0) return;
  // Drops frames buffered from the old place and takes the decoder out of draining, so reading
  // works again after the end was reached.
  avcodec_flush_buffers(reader->codec);
  reader->draining = false;
  // Half a frame of slack, so that a frame whose time rounds to the target is the one shown.
  const AVRational rate = av_guess_frame_rate(reader->format, VideoStream(reader), nullptr);
  // At 24 frames per second and a time base of 1/1000 this is 20 units: a seek to 1000 ms drops
  // the frame at 958 and shows the one at 1000. An unknown rate gives no slack.
  const int64_t halfFrame = rate.num > 0 ? int64_t(0.5 / av_q2d(rate) / av_q2d(stream->time_base)) : 0;
  reader->skipBefore = target - halfFrame;
  reader->positionMilliseconds = seconds * 1000.0;
}

double PositionMilliseconds(const OrxVideoReader* reader) { return reader ? reader->positionMilliseconds : 0.0; }

// Sends one frame (null to flush) and writes every packet the encoder has ready.
bool EncodeAndWrite(OrxVideoWriter* writer, const AVFrame* frame) {
  if (avcodec_send_frame(writer->codec, frame) < 0) return false;
  for (;;) {
    const int received = avcodec_receive_packet(writer->codec, writer->packet);
    // EAGAIN means the encoder needs another frame first, EOF that a flush is complete; both are
    // success.
    if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return true;
    if (received < 0) return false;
    // The muxer may choose its own stream time base when the header is written. From 1/25 to
    // 1/12800, time stamp 3 becomes 1536.
    av_packet_rescale_ts(writer->packet, writer->codec->time_base, writer->stream->time_base);
    writer->packet->stream_index = writer->stream->index;
    // Takes over the packet's reference and leaves it blank for the next round, so no unref is
    // needed here.
    if (av_interleaved_write_frame(writer->format, writer->packet) < 0) return false;
  }
}

// Handles a partly built writer too. The file is closed before the format context that holds its
// handle is freed; no trailer is written here.
void FreeWriter(OrxVideoWriter* writer) {
  sws_freeContext(writer->scaler);
  av_frame_free(&writer->frame);
  av_packet_free(&writer->packet);
  avcodec_free_context(&writer->codec);
  if (writer->format) {
    if (writer->format->pb) avio_closep(&writer->format->pb);
    avformat_free_context(writer->format);
  }
  delete writer;
}

OrxVideoWriter* OpenWriter(const char* path, int width, int height, double framesPerSecond) {
  // The negated comparison also rejects a NaN rate.
  if (width <= 0 || height <= 0 || !(framesPerSecond > 0.0)) return nullptr;
  auto* writer = new OrxVideoWriter;
  const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
  if (avformat_alloc_output_context2(&writer->format, nullptr, nullptr, path) < 0 || !encoder ||
      !(writer->codec = avcodec_alloc_context3(encoder))) {
    FreeWriter(writer);
    return nullptr;
  }
  AVCodecContext* codec = writer->codec;
  codec->width = width;
  codec->height = height;
  codec->pix_fmt = AV_PIX_FMT_YUV420P;
  codec->framerate = av_d2q(framesPerSecond, 100000);
  codec->time_base = av_inv_q(codec->framerate);
  codec->gop_size = 12;
  // A fixed fine quantiser: solid colours come back within a few levels.
  codec->flags |= AV_CODEC_FLAG_QSCALE;
  codec->global_quality = FF_QP2LAMBDA * 2;
  // Must be set before the codec opens: such containers keep the codec headers in the file header,
  // and the parameters copied after opening carry them there.
  if (writer->format->oformat->flags & AVFMT_GLOBALHEADER) codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  writer->stream = avformat_new_stream(writer->format, nullptr);
  writer->frame = av_frame_alloc();
  writer->packet = av_packet_alloc();
  if (!writer->stream || !writer->frame || !writer->packet || avcodec_open2(codec, encoder, nullptr) < 0 ||
      avcodec_parameters_from_context(writer->stream->codecpar, codec) < 0) {
    FreeWriter(writer);
    return nullptr;
  }
  writer->stream->time_base = codec->time_base;
  writer->frame->format = codec->pix_fmt;
  writer->frame->width = width;
  writer->frame->height = height;
  writer->scaler = sws_getContext(width, height, AV_PIX_FMT_BGR24, width, height, AV_PIX_FMT_YUV420P, SWS_BILINEAR,
                                  nullptr, nullptr, nullptr);
  // The file is opened only after the encoder, scaler and frame buffer are ready, so a failure in
  // those steps leaves an existing file at the path untouched.
  if (!writer->scaler || av_frame_get_buffer(writer->frame, 0) < 0 ||
      avio_open(&writer->format->pb, path, AVIO_FLAG_WRITE) < 0 ||
      avformat_write_header(writer->format, nullptr) < 0) {
    FreeWriter(writer);
    return nullptr;
  }
  return writer;
}

int WriteFrame(OrxVideoWriter* writer, const uint8_t* pixels) {
  // The encoder may still hold a reference to the last frame's buffer; this gives the frame a
  // fresh one in that case instead of overwriting it.
  if (!writer || writer->failed || av_frame_make_writable(writer->frame) < 0) return 0;
  const uint8_t* source[1] = {pixels};
  const int sourceStride[1] = {writer->codec->width * 3};
  sws_scale(writer->scaler, source, sourceStride, 0, writer->codec->height, writer->frame->data,
            writer->frame->linesize);
  writer->frame->pts = writer->nextPts++;
  writer->failed = !EncodeAndWrite(writer, writer->frame);
  return writer->failed ? 0 : 1;
}

// Frees the writer whatever the outcome, so the pointer is dead afterwards; 1 means that all
// frames, the flush and the trailer succeeded.
int CloseWriter(OrxVideoWriter* writer) {
  if (!writer) return 0;
  bool written = !writer->failed && EncodeAndWrite(writer, nullptr);
  // The trailer call stands first in the condition so that it runs even after an earlier failure.
  written = av_write_trailer(writer->format) == 0 && written;
  FreeWriter(writer);
  return written ? 1 : 0;
}

// Filled by position, so each function must stay in the place of its field in the table type.
const OrxVideoCodecTable kTable = {kOrxVideoCodecVersion, OpenReader,   CloseReader, ReadFrame,  SeekMilliseconds,
                                   PositionMilliseconds,   OpenWriter,  WriteFrame,  CloseWriter};

}  // namespace

// C linkage keeps the exported name unmangled, so it can be looked up by name in the loaded shared
// object.
extern "C" __attribute__((visibility("default"))) const OrxVideoCodecTable* OrxVideoCodec() { return &kTable; }
