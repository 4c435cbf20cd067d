#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/System.h"
#include "scripting/SavedData.h"
#include "scripting/ScriptModule.h"

namespace Framework {

class IObjectBehaviour;
class ObjectScriptManager;

// Where the script modules live, relative to the working folder.
struct ScriptModulePaths {
  std::string moduleA = "Resources/Scripts/Release/Scripts.so";
  std::string moduleB = "Resources/Scripts/Release/Scripts1.so";
  std::string spare = "Resources/Scripts/Release/Scripts2.so";
  std::string buildOutput = "../Scripts/x64/Release/Scripts.so";
  std::string watchedBuild = "../Scripts/x64/Release/Scripts2.so";
};

// System 3: loads the script module, makes behaviours through it, runs their passes, and
// reloads the module in the editor when the script project is rebuilt.
class GameLogicSystem final : public System {
 public:
  explicit GameLogicSystem(ScriptModulePaths paths = {});
  ~GameLogicSystem() override;

  void Update(float dt) override;
  void Initialize() override;
  void LevelStart() override;
  void LevelExit() override;
  void LevelClear() override {}
  std::string GetName() override { return "GameLogicSystem"; }
  void SendMessage(Message*) override {}

  // A behaviour from the module that new behaviours come from (the incoming one while a
  // reload runs); null when that module is not loaded or has no such script.
  IObjectBehaviour* CreateBehaviour(const std::string& scriptName);
  bool IsReloading() const { return mReloading; }
  const std::vector<std::string>& ScriptNames() const { return mScriptNames; }
  ScriptModule& CurrentModule() { return *mCurrent; }
  bool IsStarted() const { return mStarted; }
  void ClearStarted() { mStarted = false; }
  // Looks at the watched build once; reloads when it changed and has settled.
  void CheckForReload();

  SavedData mSavedData;
  // How long the watched build must stay unchanged before it is taken (it may still be written).
  // A linker writes the module in one go; a tenth of a second keeps a rebuild well under a
  // fifth of a second from the finished build to the game.
  double mReloadSettleSeconds = 0.1;

 private:
  bool LoadModule(ScriptModule& module);
  void BindInput(ScriptModule& module);
  void UnloadCurrent();
  bool InstallBuild(const std::string& target);
  template <typename Visit>
  void ForEachManager(Visit&& visit, bool runningOnly);

  ScriptModulePaths mPaths;
  std::filesystem::file_time_type mBaseline{};
  std::filesystem::file_time_type mLastSeen{};
  double mLastSeenAt = 0.0;
  ScriptModule mModuleA;
  ScriptModule mModuleB;
  bool mStarted = false;
  bool mReloading = false;
  std::vector<std::string> mScriptNames;
  ScriptModule* mCurrent = &mModuleA;
};

extern GameLogicSystem* gGameLogic;

}  // namespace Framework
