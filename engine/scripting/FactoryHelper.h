#pragma once
#include "scripting/IFactory.h"

namespace Framework {

class SavedData;

// The engine's side of IFactory. It reaches the systems through the engine's globals, so a
// missing system makes its slots do nothing.
class FactoryHelper final : public IFactory {
 public:
  void SetMasterVolume(float volume) override;
  float GetMasterVolume() override;
  bool IsPaused() override;
  void PlayVideo(const std::string& name) override;
  void StopVideo() override;
  void PauseVideo() override;
  void ResumeVideo() override;
  void SetVideoTime(double seconds) override;
  double GetVideoTime() override;
  bool IsVideoPlaying() override;
  std::string GetVideoName() override;
  void SetShadowFocus(const gmath::vec3& point) override;
  void SetPause(bool paused) override;
  void SetInt(const std::string& key, const int& value) override;
  int GetInt(const std::string& key) override;
  void SetBool(const std::string& key, const bool& value) override;
  bool GetBool(const std::string& key) override;
  void SetFloat(const std::string& key, const float& value) override;
  float GetFloat(const std::string& key) override;
  void SetString(const std::string& key, const std::string& value) override;
  std::string GetString(const std::string& key) override;
  IComposition* FindObject(const std::string& name) override;
  std::vector<IComposition*> FindObjects(const std::string& name) override;
  IComposition* CloneObject(IComposition* object) override;
  void DestroyObject(IComposition* object) override;
  const float* GetDeltaTimePointer() override { return &mDeltaTime; }
  void SetNextState(const int& state) override;
  int GetGameState() override;
  IComposition* CreateFromArchetype(const std::string& name) override;

  // Written by the game-logic system each frame the behaviours run.
  float mDeltaTime = 0.0f;
};

// The saved values the helper reads and writes: the game-logic system's.
SavedData* ScriptSavedData();

}  // namespace Framework
