#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/AudioTypes.h"

namespace Platform {

// Where the mixed sound goes.
struct AudioSettings {
  enum class Output {
    DeviceOrLoopback,  // the default sound device; without one, the loopback mixer
    Loopback,          // always the loopback mixer (tests, render-to-file)
  };
  Output output = Output::DeviceOrLoopback;
  std::string wavPath;     // when set, the loopback mixer also writes everything to this float WAV
  int sampleRate = 48000;  // the loopback mixer's rate
};

// The settings the environment asks for: ORX_AUDIO_WAV=<file.wav> renders to that file,
// ORX_AUDIO_OUTPUT=loopback skips the sound device.
AudioSettings AudioSettingsFromEnvironment();

// The OpenAL device and context. Without a usable device the output is OpenAL Soft's loopback
// mixer, which mixes only when asked: Advance mixes the time that passed, so sounds still end,
// and the mixed frames go to the WAV file and the capture buffer when there are any.
class AudioOutput {
 public:
  static AudioResult Open(const AudioSettings& settings, std::unique_ptr<AudioOutput>& output);
  ~AudioOutput();
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  // Makes this output's context the current one (OpenAL has one current context per process).
  void MakeCurrent() const;
  bool IsLoopback() const { return mLoopback; }
  int SampleRate() const { return mSampleRate; }
  // "device <name>", "loopback" or "loopback to <file>".
  const std::string& Description() const { return mDescription; }
  // Why the WAV file asked for is not being written; empty when it is (or none was asked for).
  const std::string& WavProblem() const { return mWavProblem; }

  // Loopback only: mixes the frames the seconds make (the fraction carries to the next call).
  void Advance(float seconds);
  // Loopback only: mixes exactly this many stereo frames.
  void MixFrames(size_t frames);
  // Every mixed frame is also appended here (interleaved left, right) while it is set.
  void SetCapture(std::vector<float>* capture) { mCapture = capture; }

 private:
  AudioOutput() = default;
  bool AdoptContext(void* device, const int* attributes);
  bool OpenDevice();
  bool OpenLoopback(int sampleRate);

  void* mDevice = nullptr;   // ALCdevice*
  void* mContext = nullptr;  // ALCcontext*
  void* mRender = nullptr;   // the loopback render entry point
  bool mLoopback = false;
  int mSampleRate = 0;
  double mPendingFrames = 0.0;
  std::vector<float> mMixBuffer;
  std::vector<float>* mCapture = nullptr;
  std::unique_ptr<class SoundFileWriter> mWavFile;
  std::string mDescription;
  std::string mWavProblem;
};

}  // namespace Platform
