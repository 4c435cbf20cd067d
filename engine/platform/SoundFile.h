#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/AudioTypes.h"

// Sound files through libsndfile: whole-file decoding to 16-bit samples (WAV, Ogg Vorbis, FLAC
// and the other formats the library reads) and writing of generated sounds.
namespace Platform {

struct DecodedSound {
  int channels = 0;     // 1 or 2
  int sampleRate = 0;
  std::vector<int16_t> samples;  // interleaved, channels x frames
  size_t Frames() const { return channels > 0 ? samples.size() / size_t(channels) : 0; }
};

// The longest sound decoded at load, in frames (about eleven minutes at 48 kHz).
inline constexpr size_t kMaxDecodedFrames = size_t(1) << 25;

// kAudioFileNotFound when the path is not a regular file, kAudioFormat when the library cannot
// read it or it has more than two channels, kAudioFileBad when it holds no frames or more than
// kMaxDecodedFrames.
AudioResult DecodeSoundFile(const std::string& path, DecodedSound& sound);

enum class SoundFileKind { OggVorbis, Wav16, WavFloat };

// Writes interleaved float samples (-1..1). False with the library's reason on failure.
bool WriteSoundFile(const std::string& path, SoundFileKind kind, int channels, int sampleRate,
                    const std::vector<float>& samples, std::string& reason);

// A sound file written as it grows (the layer's render-to-file output): float WAV.
class SoundFileWriter {
 public:
  SoundFileWriter() = default;
  ~SoundFileWriter();  // Close()
  SoundFileWriter(const SoundFileWriter&) = delete;
  SoundFileWriter& operator=(const SoundFileWriter&) = delete;

  bool Open(const std::string& path, int channels, int sampleRate, std::string& reason);
  void Append(const float* interleaved, size_t frames);
  // Finishes the header; the file is complete only after this.
  void Close();
  bool IsOpen() const { return mFile != nullptr; }

 private:
  void* mFile = nullptr;  // SNDFILE*
};

}  // namespace Platform
