/*
 * Opens an OpenAL device, or OpenAL Soft's loopback mixer in its place, and owns the context made
 * on it. A real device plays by itself, while the loopback mixer produces sound only when Advance
 * or MixFrames is called. Advance turns elapsed seconds into whole frames and hands them to
 * MixFrames, which renders, clamps and passes the samples to the WAV writer and the capture
 * buffer. All outputs share one record of the current context.
 */
#include "platform/AudioOutput.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cstdlib>

#include "platform/SoundFile.h"

namespace Platform {

namespace {

constexpr ALCint kMonoSources = 448;
constexpr ALCint kStereoSources = 64;
constexpr double kMaxFramesPerAdvance = 48000.0 * 2.0;  // a stall mixes at most two seconds

using RenderSamplesFn = void(ALC_APIENTRY*)(ALCdevice*, ALCvoid*, ALCsizei);
using LoopbackOpenFn = ALCdevice*(ALC_APIENTRY*)(const ALCchar*);
using RenderFormatFn = ALCboolean(ALC_APIENTRY*)(ALCdevice*, ALCsizei, ALCenum, ALCenum);

// The context MakeCurrent last selected, kept so that repeated calls skip OpenAL. It stays true
// only while every switch goes through MakeCurrent or the destructor.
const ALCcontext* gCurrentContext = nullptr;

}  // namespace

AudioSettings AudioSettingsFromEnvironment() {
  AudioSettings settings;
  if (const char* wav = std::getenv("ORX_AUDIO_WAV"); wav && *wav) settings.wavPath = wav;
  if (const char* output = std::getenv("ORX_AUDIO_OUTPUT"); output && std::string(output) == "loopback")
    settings.output = AudioSettings::Output::Loopback;
  return settings;
}

AudioResult AudioOutput::Open(const AudioSettings& settings, std::unique_ptr<AudioOutput>& output) {
  output.reset(new AudioOutput());
  // A WAV path rules the device out, since only the loopback path hands its samples back.
  const bool wantDevice = settings.output == AudioSettings::Output::DeviceOrLoopback && settings.wavPath.empty();
  if (wantDevice && output->OpenDevice()) return kAudioOk;
  // A failed OpenDevice leaves the members unset, so the same object can try the loopback mixer.
  if (!output->OpenLoopback(std::clamp(settings.sampleRate, 8000, 192000))) {
    output.reset();
    return kAudioOutputInit;
  }
  if (!settings.wavPath.empty()) {
    auto writer = std::make_unique<SoundFileWriter>();
    std::string reason;
    // A writer that fails to open does not fail the call: the output runs without a file and keeps
    // the reason.
    if (writer->Open(settings.wavPath, 2, output->mSampleRate, reason)) {
      output->mWavFile = std::move(writer);
      output->mDescription = "loopback to " + settings.wavPath;
    } else {
      output->mWavProblem = reason;
    }
  }
  return kAudioOk;
}

// Takes the device and a new context on it; closes the device when no context can be made.
bool AudioOutput::AdoptContext(void* openedDevice, const int* attributes) {
  ALCdevice* device = static_cast<ALCdevice*>(openedDevice);
  ALCcontext* context = alcCreateContext(device, attributes);
  if (!context) {
    alcCloseDevice(device);
    return false;
  }
  mDevice = device;
  mContext = context;
  return true;
}

bool AudioOutput::OpenDevice() {
  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device) return false;
  const ALCint attributes[] = {ALC_MONO_SOURCES,        kMonoSources, ALC_STEREO_SOURCES, kStereoSources,
                               ALC_OUTPUT_LIMITER_SOFT, ALC_TRUE,     0};
  if (!AdoptContext(device, attributes)) return false;
  const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
  mDescription = std::string("device ") + (name ? name : "default");
  // The device decides its own rate; the requested sampleRate applies to loopback only.
  ALCint frequency = 0;
  alcGetIntegerv(device, ALC_FREQUENCY, 1, &frequency);
  mSampleRate = frequency;
  MakeCurrent();
  return true;
}

bool AudioOutput::OpenLoopback(int sampleRate) {
  if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return false;
  auto openLoopback = reinterpret_cast<LoopbackOpenFn>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  auto formatSupported = reinterpret_cast<RenderFormatFn>(alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
  auto render = reinterpret_cast<RenderSamplesFn>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  if (!openLoopback || !formatSupported || !render) return false;
  ALCdevice* device = openLoopback(nullptr);
  if (!device) return false;
  if (!formatSupported(device, sampleRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
    alcCloseDevice(device);
    return false;
  }
  // Stereo float must match MixFrames, which reserves two floats per frame.
  const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                               ALC_FREQUENCY, sampleRate, ALC_HRTF_SOFT, ALC_FALSE,
                               ALC_MONO_SOURCES, kMonoSources, ALC_STEREO_SOURCES, kStereoSources,
                               ALC_OUTPUT_LIMITER_SOFT, ALC_TRUE, 0};
  if (!AdoptContext(device, attributes)) return false;
  mRender = reinterpret_cast<void*>(render);
  mLoopback = true;
  mSampleRate = sampleRate;
  mDescription = "loopback";
  MakeCurrent();
  return true;
}

AudioOutput::~AudioOutput() {
  if (mWavFile) mWavFile->Close();
  if (mContext) {
    // Clearing the record matters: a later context allocated at the same address would look
    // current, and MakeCurrent would skip it. The context has to go before its device is closed.
    if (gCurrentContext == mContext) {
      alcMakeContextCurrent(nullptr);
      gCurrentContext = nullptr;
    }
    alcDestroyContext(static_cast<ALCcontext*>(mContext));
  }
  if (mDevice) alcCloseDevice(static_cast<ALCdevice*>(mDevice));
}

void AudioOutput::MakeCurrent() const {
  if (gCurrentContext == mContext) return;
  alcMakeContextCurrent(static_cast<ALCcontext*>(mContext));
  gCurrentContext = static_cast<const ALCcontext*>(mContext);
}

void AudioOutput::Advance(float seconds) {
  // Written as a negated comparison so that NaN is refused along with zero and negative times.
  if (!mLoopback || !(seconds > 0.0f)) return;
  // The fraction left over is carried: at 22050 Hz, 0.25 s makes 5512.5 frames, so one call mixes
  // 5512 and the next 5513. Time beyond the cap is dropped, not postponed.
  mPendingFrames = std::min(mPendingFrames + double(seconds) * mSampleRate, kMaxFramesPerAdvance);
  const size_t frames = size_t(mPendingFrames);
  mPendingFrames -= double(frames);
  MixFrames(frames);
}

void AudioOutput::MixFrames(size_t frames) {
  if (!mLoopback || frames == 0) return;
  MakeCurrent();
  mMixBuffer.resize(frames * 2);
  reinterpret_cast<RenderSamplesFn>(mRender)(static_cast<ALCdevice*>(mDevice), mMixBuffer.data(), ALCsizei(frames));
  // The limiter holds the mix under full scale; float output is not clipped, so a peak it lets
  // through stops here rather than in the file.
  for (float& sample : mMixBuffer) sample = std::clamp(sample, -1.0f, 1.0f);
  if (mWavFile) mWavFile->Append(mMixBuffer.data(), frames);
  if (mCapture) mCapture->insert(mCapture->end(), mMixBuffer.begin(), mMixBuffer.end());
}

}  // namespace Platform
