/*
 * Reads and writes sound files through libsndfile. Decoding turns a whole mono or stereo file into
 * 16-bit samples in memory, and the result is either complete or empty. Writing takes interleaved
 * floats, in one call with WriteSoundFile or piece by piece with SoundFileWriter, which always
 * writes float WAV.
 */
#include "platform/SoundFile.h"

#include <sndfile.h>

#include <cmath>
#include <filesystem>

namespace Platform {

namespace {

constexpr sf_count_t kDecodeChunkFrames = 4096;

int16_t ToSample16(float sample) {
  // NaN fails every comparison below and has no integer value, so it is caught first.
  if (std::isnan(sample)) return 0;
  if (sample <= -1.0f) return -32767;
  if (sample >= 1.0f) return 32767;
  // The scale is the same on both sides of zero, so -32768 is never produced; 0.25 gives 8191.75,
  // rounded to 8192.
  return int16_t(std::lrint(sample * 32767.0f));
}

bool IsRegularFile(const std::string& path) {
  // With an error code the check returns false for a path it cannot examine instead of throwing.
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

int FormatOf(SoundFileKind kind) {
  switch (kind) {
    case SoundFileKind::OggVorbis: return SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    case SoundFileKind::Wav16: return SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    case SoundFileKind::WavFloat: return SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  }
  return 0;
}

SNDFILE* OpenForWriting(const std::string& path, int format, int channels, int sampleRate, std::string& reason) {
  SF_INFO info{};
  info.channels = channels;
  info.samplerate = sampleRate;
  info.format = format;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  // No handle exists after a failed open; null asks libsndfile for that failure's text.
  if (!file) reason = "cannot write " + path + ": " + sf_strerror(nullptr);
  return file;
}

}  // namespace

AudioResult DecodeSoundFile(const std::string& path, DecodedSound& sound) {
  sound = DecodedSound{};
  if (!IsRegularFile(path)) return kAudioFileNotFound;
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file) return kAudioFormat;
  if (info.channels < 1 || info.channels > 2 || info.samplerate <= 0) {
    sf_close(file);
    return kAudioFormat;
  }
  sound.channels = info.channels;
  sound.sampleRate = info.samplerate;
  // The header's frame count is not trusted: read in chunks until the data ends. Samples are read
  // as floats (-1..1 whatever the file holds; float files read as 16-bit would come back zero).
  std::vector<float> chunk(size_t(kDecodeChunkFrames) * size_t(info.channels));
  AudioResult result = kAudioOk;
  for (;;) {
    const sf_count_t frames = sf_readf_float(file, chunk.data(), kDecodeChunkFrames);
    if (frames <= 0) break;
    // Tested before the chunk is appended, so the sound never grows past the limit; a file of
    // exactly kMaxDecodedFrames still passes.
    if (sound.Frames() + size_t(frames) > kMaxDecodedFrames) {
      result = kAudioFileBad;
      break;
    }
    // A frame holds one sample per channel: a full stereo chunk is 4096 * 2 = 8192 samples.
    for (sf_count_t i = 0; i < frames * info.channels; ++i) sound.samples.push_back(ToSample16(chunk[size_t(i)]));
  }
  sf_close(file);
  // A file that opens but yields no samples counts as bad.
  if (result == kAudioOk && sound.samples.empty()) result = kAudioFileBad;
  if (result != kAudioOk) sound = DecodedSound{};
  return result;
}

bool WriteSoundFile(const std::string& path, SoundFileKind kind, int channels, int sampleRate,
                    const std::vector<float>& samples, std::string& reason) {
  SNDFILE* file = OpenForWriting(path, FormatOf(kind), channels, sampleRate, reason);
  if (!file) return false;
  // Samples that do not fill a last frame are left out: 7 samples in stereo make 3 frames.
  const sf_count_t frames = sf_count_t(samples.size() / size_t(channels));
  const bool written = sf_writef_float(file, samples.data(), frames) == frames;
  if (!written) reason = "cannot write " + path + ": " + sf_strerror(file);
  // Closing completes the file, so its failure counts as well. It runs even after a failed write,
  // whose reason is then kept.
  const bool closed = sf_close(file) == 0;
  if (written && !closed) reason = "cannot finish " + path;
  return written && closed;
}

SoundFileWriter::~SoundFileWriter() { Close(); }

bool SoundFileWriter::Open(const std::string& path, int channels, int sampleRate, std::string& reason) {
  Close();
  mFile = OpenForWriting(path, FormatOf(SoundFileKind::WavFloat), channels, sampleRate, reason);
  return mFile != nullptr;
}

void SoundFileWriter::Append(const float* interleaved, size_t frames) {
  // Without an open file this does nothing. The count is in frames, so stereo input needs twice as
  // many floats.
  if (mFile) sf_writef_float(static_cast<SNDFILE*>(mFile), interleaved, sf_count_t(frames));
}

void SoundFileWriter::Close() {
  if (!mFile) return;
  sf_close(static_cast<SNDFILE*>(mFile));
  // Cleared so that a second Close, such as the destructor's, finds nothing to do.
  mFile = nullptr;
}

}  // namespace Platform
