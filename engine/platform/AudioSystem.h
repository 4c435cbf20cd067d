#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/AudioBankManifest.h"
#include "platform/AudioOutput.h"
#include "platform/AudioTypes.h"

namespace Platform {

// The engine's sound layer over OpenAL Soft and libsndfile: sounds decoded whole at load,
// channels that play them (2D, or 3D at a position heard from listener 0), banks of named
// events with loop, volume, fade-out and parameters, and event instances. Every call answers
// with an AudioResult; nothing throws. Gains reaching the mixer are clamped to 0..kMaxGain
// (a NaN becomes 0).
class AudioSystem {
 public:
  static constexpr int kMaxChannels = 64;
  static constexpr float kMaxGain = 16.0f;

  static AudioResult Create(const AudioSettings& settings, std::unique_ptr<AudioSystem>& system);
  ~AudioSystem();  // stops and frees everything
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  AudioOutput& Output() { return *mOutput; }

  // Lets the seconds pass: the loopback mixer mixes them, fades advance, ended events stop and
  // ended channels are released (their handles go stale).
  AudioResult Update(float seconds);

  // --- Sounds
  // Decodes the file whole. mode: kSound2D or kSound3D, kSoundLoopOff or kSoundLoopNormal.
  AudioResult CreateSound(const std::string& path, uint32_t mode, SoundHandle& sound);
  AudioResult GetSoundMode(SoundHandle sound, uint32_t& mode) const;
  // Applies to channels played afterwards.
  AudioResult SetSoundMode(SoundHandle sound, uint32_t mode);
  AudioResult PlaySound(SoundHandle sound, bool paused, ChannelHandle& channel);

  // --- Channels (a paused channel counts as playing). A stopped channel answers "not playing"
  // until the next Update, which releases it with the ended ones; then its handle is stale.
  AudioResult IsPlaying(ChannelHandle channel, bool& playing);
  AudioResult SetPaused(ChannelHandle channel, bool paused);
  AudioResult GetPaused(ChannelHandle channel, bool& paused);
  AudioResult SetMute(ChannelHandle channel, bool mute);
  AudioResult GetMute(ChannelHandle channel, bool& mute);
  AudioResult SetVolume(ChannelHandle channel, float volume);
  AudioResult GetVolume(ChannelHandle channel, float& volume);
  AudioResult Stop(ChannelHandle channel);
  // A 2D channel keeps the position but plays unplaced.
  AudioResult Set3DAttributes(ChannelHandle channel, AudioVector position, AudioVector velocity);
  AudioResult Get3DAttributes(ChannelHandle channel, AudioVector& position);
  // The direct part scales the channel's gain by (1 - direct); reverb is kept.
  AudioResult Set3DOcclusion(ChannelHandle channel, float direct, float reverb);
  // Kept and answered back; the mixer places 3D channels fully.
  AudioResult Set3DLevel(ChannelHandle channel, float level);

  // --- Listener (only listener 0 exists)
  AudioResult Set3DListenerAttributes(int listener, AudioVector position, AudioVector velocity, AudioVector forward,
                                      AudioVector up);

  // --- Banks and events
  // Reads the manifest and decodes every sound it names. problems receives one line for each
  // event left out (bad entry, missing or unreadable sound).
  AudioResult LoadBankFile(const std::string& path, BankHandle& bank, std::vector<std::string>& problems);
  AudioResult UnloadAllBanks();
  // At most capacity descriptions, in manifest order.
  AudioResult GetEventList(BankHandle bank, int capacity, std::vector<EventDescriptionHandle>& events) const;
  AudioResult GetEventPath(EventDescriptionHandle event, std::string& path) const;
  AudioResult GetEvent(const std::string& path, EventDescriptionHandle& event) const;
  AudioResult CreateInstance(EventDescriptionHandle event, EventInstanceHandle& instance);

  // --- Event instances
  AudioResult Start(EventInstanceHandle instance);  // from the beginning, also when it plays
  AudioResult Stop(EventInstanceHandle instance, StopMode mode);
  AudioResult SetPaused(EventInstanceHandle instance, bool paused);
  AudioResult GetPaused(EventInstanceHandle instance, bool& paused) const;
  AudioResult GetPlaybackState(EventInstanceHandle instance, PlaybackState& state) const;
  AudioResult SetVolume(EventInstanceHandle instance, float volume);
  AudioResult GetVolume(EventInstanceHandle instance, float& volume) const;
  AudioResult GetParameterValue(EventInstanceHandle instance, const std::string& name, float& value) const;
  // Clamped to the parameter's range.
  AudioResult SetParameterValue(EventInstanceHandle instance, const std::string& name, float value);

 private:
  struct Sound;
  struct Channel;
  struct EventDescription;
  struct EventInstance;
  struct Bank;

  AudioSystem() = default;
  Channel* Resolve(ChannelHandle handle);  // null also for a stopped channel
  const Channel* Resolve(ChannelHandle handle) const;
  Channel* ResolveLive(ChannelHandle handle);
  EventInstance* Resolve(EventInstanceHandle handle);
  const EventInstance* Resolve(EventInstanceHandle handle) const;
  bool SoundExists(SoundHandle sound) const;
  void ApplyGain(const Channel& channel) const;
  void ApplyGain(const EventInstance& instance) const;
  void Release(Channel& channel);
  void ReleaseEndedChannels();
  void AdvanceEvents(float seconds);
  void StopEventNow(EventInstance& instance);
  AudioResult DecodeIntoSound(const std::string& path, uint32_t mode, int& index);

  std::unique_ptr<AudioOutput> mOutput;
  std::vector<Sound> mSounds;
  std::vector<Channel> mChannels;
  std::vector<Bank> mBanks;
  std::vector<EventDescription> mEvents;
  std::vector<EventInstance> mInstances;
  std::map<std::string, int> mEventByPath;
  std::map<std::string, int> mBankSoundByPath;  // sounds decoded for banks, shared by their events
};

}  // namespace Platform
