#pragma once
#include <memory>
#include <string>
#include <vector>

#include "audio/MasterVolumeFile.h"
#include "audio/SoundBackend.h"
#include "core/System.h"
#include "math/gmath.h"
#include "platform/AudioOutput.h"

namespace Framework {

class SoundEmitter;
class SoundListener;

// System 8: loads every bank and sound file of Resources/Sounds/ at start, keeps one instance of
// every event of "Master Bank.bank", plays sound files on numbered channels and events by path,
// keeps the 3D listener on its owner, moves playing emitters' channels with their owners,
// silences everything but "Button" events while the game is paused, and keeps the master
// volume in Resources/SavedData/SettingsData.txt.
class SoundSystem final : public System {
 public:
  static constexpr int kMaxMasterBankEvents = 210;
  // The per-frame volume is 2 x the channel's own volume x master x pause.
  static constexpr float kChannelVolumeScale = 2.0f;

  // Output as the environment asks (see Platform::AudioSettingsFromEnvironment).
  SoundSystem();
  explicit SoundSystem(Platform::AudioSettings settings, std::string settingsPath = kSettingsDataPath);
  ~SoundSystem() override;  // stops everything and writes the master volume
  SoundSystem(const SoundSystem&) = delete;
  SoundSystem& operator=(const SoundSystem&) = delete;

  void Update(float dt) override;
  void Initialize() override;
  void LateInitialize() override;
  void LevelStart() override {}
  void LevelExit() override;
  void LevelClear() override {}
  std::string GetName() override { return "Sound System"; }
  void SendMessage(Message*) override {}

  // --- Loading (each path once; later calls change nothing)
  // Also the way to add one sound file by path at run time (a dropped file, say).
  void LoadSound(const std::string& path, bool is3D, bool loop);
  void LoadEvent(const std::string& eventPath);
  void LoadBank(const std::string& path);

  // --- Sound files on channels
  ChannelId PlaySound(const std::string& path, gmath::vec3 position, float volume);
  void SetChannelMute(ChannelId id, bool mute);
  void SetChannelPaused(ChannelId id, bool paused);
  void StopChannel(ChannelId id);
  bool IsChannelPlaying(ChannelId id);
  // A channel's own volume, heard at once (x master) and in every later frame; false when the
  // id is not in the map.
  bool SetChannelVolume(ChannelId id, float volume);

  // --- Events by path
  void PlayEvent(const std::string& eventPath, float volume);
  void SetEventPaused(const std::string& eventPath, bool paused);
  void StopEvent(const std::string& eventPath, int stopMode);  // 0 allow fade-out, 1 immediate
  bool IsEventPlaying(const std::string& eventPath);
  bool HasEventInstance(const std::string& eventPath) const;
  // The event's own volume, heard at once (x master) and in every later frame; false when the
  // path has no instance.
  bool SetEventVolume(const std::string& eventPath, float volume);
  // The own volume the next frames give the event, leaving what plays now as it is.
  void SetEventFrameVolume(const std::string& eventPath, float volume);
  float GetEventParameter(const std::string& eventPath, const std::string& name);  // 0 without one
  void SetEventParameter(const std::string& eventPath, const std::string& name, float value);

  // --- Loaded sounds' modes (emitters set loop and 3D before playing)
  bool IsSoundLoaded(const std::string& path) const;
  void SetSoundLoop(const std::string& path, bool loop);
  void SetSound3D(const std::string& path, bool is3D);

  void StopAll();
  // The first listener wins until it is cleared; clearing stops every sound.
  void SetListener(SoundListener* listener);

  // The master volume, for the script module's factory interface: the setter clamps to 0..1 and
  // sets every event instance and channel to 2 x its own volume x the new value at once.
  float GetMasterVolume() const;
  void SetMasterVolume(float volume);

  void AddEmitter(SoundEmitter* emitter);
  void RemoveEmitter(SoundEmitter* emitter);
  bool HasEmitter(const SoundEmitter* emitter) const;

  // The sound layer, for tests and tools (null before Initialize or without any output).
  Platform::AudioSystem* Audio() const { return mBackend ? mBackend->audio.get() : nullptr; }
  const SoundBackend* Backend() const { return mBackend.get(); }

  int mLoadedSoundCount = 0;
  float mPauseFactor = 1.0f;
  std::unique_ptr<SoundBackend> mBackend;
  SoundListener* mListener = nullptr;
  std::vector<SoundEmitter*> mEmitters;
  // The emitter inspector's combo items: every item followed by one NUL, in load order.
  std::string SoundComboList;
  std::string EventComboList;

 private:
  const Platform::ChannelHandle* FindChannel(ChannelId id) const;
  const Platform::EventInstanceHandle* FindEvent(const std::string& eventPath) const;
  void CreateBackend();
  void LoadMasterBankEvents();
  void ApplyFrameVolumes();
  float ChannelVolume(ChannelId id) const;  // 1 for a channel without one
  float EventVolume(const std::string& eventPath) const;
  float FrameGain(float ownVolume) const;  // before the pause factor
  void UpdateListener();
  void UpdateEmitters();
  void PruneChannels();
  void SaveSettings();

  Platform::AudioSettings mSettings;
  std::string mSettingsPath;
  RewrittenFile mSettingsFile;  // whether the settings file was read whole
};

// The sound system of the run; null when there is none.
extern SoundSystem* gSoundSystem;

// Adds one item (and its NUL) to a combo list.
void AppendComboItem(std::string& list, const std::string& item);

}  // namespace Framework
