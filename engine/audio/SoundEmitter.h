#pragma once
#include <string>

#include "audio/ISoundEmmitter.h"
#include "audio/SoundBackend.h"
#include "math/gmath.h"

namespace Framework {

class Transform;

// Plays one sound file on a channel, or one bank event, at its owner's position. It joins the
// sound system's emitter list in Initialize (which plays it when PlayOnAwake is set) and leaves
// it, stopping its sound, when destroyed. Play, PlayPath, Stop, StopPath, Mute and Unmute do
// nothing while the component is inactive; Pause and Resume act regardless.
class SoundEmitter final : public ISoundEmmitter {
 public:
  static constexpr float kMaxVolume = 50.0f;

  SoundEmitter() = default;
  // Copies the settings; the copy has no transform and no channel until its Initialize.
  SoundEmitter(const SoundEmitter& source);
  SoundEmitter& operator=(const SoundEmitter&) = delete;
  ~SoundEmitter() override;

  void Serialize(Serializer& serializer) override;
  void Deserialize(Serializer& serializer) override;
  void Initialize() override;
  void Inspect() override;
  uint32_t GetSize() const override { return uint32_t(sizeof(SoundEmitter)); }

  void Play() override;
  void PlayPath(const std::string& path) override;
  void Pause() override;
  void Resume() override;
  void Stop() override;
  void StopPath(const std::string& path, int stopMode) override;
  void Mute() override;
  void Unmute() override;
  bool IsPathPlaying(const std::string& path) override;
  bool IsPlaying() override;
  bool IsEvent() override { return mIsEvent; }
  bool SetIsEvent(bool isEvent) override;
  std::string SetSoundPath(std::string path) override;
  std::string SetEventName(std::string name) override;
  float SetVolume(float volume) override;
  bool SetLoop(bool loop) override;
  bool Set3D(bool is3D) override;
  bool SetPlayOnAwake(bool playOnAwake) override;
  float GetParameter(const std::string& name) override;
  void SetParameter(const std::string& name, float value) override;

  bool mIsEvent = false;
  bool mPause = false;
  bool mMute = false;  // saved and loaded only
  bool mLoop = false;
  bool mIs3D = false;
  bool mPlayOnAwake = false;
  bool mWasActive = true;  // the active flag at the sound system's last look
  Transform* mTransform = nullptr;
  ChannelId mChannel = kNoChannel;
  float mVolume = 0.5f;
  std::string mEventName = "EMPTY";
  std::string mSoundPath = "EMPTY";

 private:
  gmath::vec3 Position() const;
  void StopSound();
};

}  // namespace Framework
