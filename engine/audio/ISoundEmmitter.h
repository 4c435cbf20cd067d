#pragma once
#include <string>

#include "objects/Component.h"

namespace Framework {

// A sound emitter as the script module calls it, by slot position: the component slots first,
// then these, in this order. The setters return the value they replaced.
class ISoundEmmitter : public Component {
 public:
  virtual void Play() = 0;
  virtual void PlayPath(const std::string& path) = 0;
  virtual void Pause() = 0;
  virtual void Resume() = 0;
  virtual void Stop() = 0;
  virtual void StopPath(const std::string& path, int stopMode) = 0;
  virtual void Mute() = 0;
  virtual void Unmute() = 0;
  virtual bool IsPathPlaying(const std::string& path) = 0;
  virtual bool IsPlaying() = 0;
  virtual bool IsEvent() = 0;
  virtual bool SetIsEvent(bool isEvent) = 0;
  virtual std::string SetSoundPath(std::string path) = 0;
  virtual std::string SetEventName(std::string name) = 0;
  virtual float SetVolume(float volume) = 0;
  virtual bool SetLoop(bool loop) = 0;
  virtual bool Set3D(bool is3D) = 0;
  virtual bool SetPlayOnAwake(bool playOnAwake) = 0;
  virtual float GetParameter(const std::string& name) = 0;
  virtual void SetParameter(const std::string& name, float value) = 0;
};

}  // namespace Framework
