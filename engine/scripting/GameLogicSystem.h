#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/System.h"
#include "scripting/FactoryHelper.h"
#include "scripting/ImGuiHelper.h"
#include "scripting/Raycaster.h"
#include "scripting/SavedData.h"
#include "scripting/UIHelper.h"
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
  // Writes a new script into the script project and opens it in the IDE; the outcome goes to
  // the developer console.
  void CreateScript(const std::string& scriptName);

  SavedData mSavedData;
  // What the module and its behaviours are handed.
  FactoryHelper mFactoryHelper;
  UIHelper mUIHelper;
  Raycaster mRaycaster;
  ImGuiHelper mImGuiHelper;
  // How long the watched build must stay unchanged before it is taken (it may still be written).
  // A linker writes the module in one go; a tenth of a second keeps a rebuild well under a
  // fifth of a second from the finished build to the game.
  double mReloadSettleSeconds = 0.1;
  // Whether a video is loaded (the video system sets it); the update passes wait while it is.
  std::function<bool()> mVideoActive;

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
