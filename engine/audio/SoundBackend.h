#pragma once
#include <map>
#include <memory>
#include <string>

#include "platform/AudioSystem.h"

namespace Framework {

// A playing sound file's number; -1 means none. Numbers are never reused in a run.
using ChannelId = int;
inline constexpr ChannelId kNoChannel = -1;

// What the sound system holds of the sound layer: the layer itself and, by name, everything
// loaded and playing.
struct SoundBackend {
  std::unique_ptr<Platform::AudioSystem> audio;  // null when no output could be opened
  ChannelId nextChannelId = 0;
  float masterVolume = 1.0f;
  std::map<std::string, Platform::SoundHandle> sounds;
  std::map<ChannelId, Platform::ChannelHandle> channels;
  std::map<std::string, Platform::EventInstanceHandle> events;
  std::map<std::string, Platform::BankHandle> banks;
  // Each playing channel's and event's own volume (the volume it was started with or last set
  // to, before the master volume); the frame gain is 2 x own x master x pause.
  std::map<ChannelId, float> channelVolumes;
  std::map<std::string, float> eventVolumes;
};

// Every sound-layer result passes here: a failure writes "FMOD ERROR <code>" to the session
// log and the caller goes on. True when the call succeeded.
bool CheckFmodResult(int result);

}  // namespace Framework
