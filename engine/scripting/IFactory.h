#pragma once
#include <string>
#include <vector>

#include "math/gmath.h"

namespace Framework {

class IComposition;

// The script module's window onto the engine's state: sound volume, pause, video, shadow focus,
// the saved game values, objects and the game state. The module calls these by slot position,
// so the order of the operations must not change.
class IFactory {
 public:
  virtual void SetMasterVolume(float volume) = 0;  // clamped to 0..1
  virtual float GetMasterVolume() = 0;
  virtual bool IsPaused() = 0;
  virtual void PlayVideo(const std::string& name) = 0;
  virtual void StopVideo() = 0;
  virtual void PauseVideo() = 0;
  virtual void ResumeVideo() = 0;
  virtual void SetVideoTime(double seconds) = 0;
  virtual double GetVideoTime() = 0;  // seconds
  virtual bool IsVideoPlaying() = 0;
  virtual std::string GetVideoName() = 0;
  virtual void SetShadowFocus(const gmath::vec3& point) = 0;
  // Pausing switches physics off; unpausing switches it back on.
  virtual void SetPause(bool paused) = 0;
  virtual void SetInt(const std::string& key, const int& value) = 0;
  virtual int GetInt(const std::string& key) = 0;  // 0 for a key never set
  virtual void SetBool(const std::string& key, const bool& value) = 0;
  virtual bool GetBool(const std::string& key) = 0;  // false for a key never set
  virtual void SetFloat(const std::string& key, const float& value) = 0;
  virtual float GetFloat(const std::string& key) = 0;  // 0 for a key never set
  virtual void SetString(const std::string& key, const std::string& value) = 0;
  virtual std::string GetString(const std::string& key) = 0;  // empty for a key never set
  // The first object of exactly that name in creation order, or null.
  virtual IComposition* FindObject(const std::string& name) = 0;
  virtual std::vector<IComposition*> FindObjects(const std::string& name) = 0;
  // A copy of the object and its descendants with its behaviours initialised and started; null
  // for anything that is not a live game object.
  virtual IComposition* CloneObject(IComposition* object) = 0;
  // The object and its descendants go at the factory's next update.
  virtual void DestroyObject(IComposition* object) = 0;
  // This frame's time, updated by the engine every frame the behaviours run.
  virtual const float* GetDeltaTimePointer() = 0;
  // Takes effect when the current frame ends.
  virtual void SetNextState(const int& state) = 0;
  virtual int GetGameState() = 0;
  // A new object from the named archetype with its behaviours initialised and started; null for
  // an unknown name.
  virtual IComposition* CreateFromArchetype(const std::string& name) = 0;

 protected:
  ~IFactory() = default;  // owned by the engine, never deleted through the interface
};

}  // namespace Framework
