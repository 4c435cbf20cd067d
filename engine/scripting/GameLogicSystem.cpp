/*
 * Runs the game's script behaviours from a shared library and swaps that library while the editor
 * is open. Two module records take turns: one is current, and a reload installs and loads the new
 * build in the other, moves state across, then unloads the old one. Behaviours belong to the
 * script managers, so each lifecycle step walks the managers, and some walk the archetype records
 * too. Behaviours have to be released before the library holding their code is closed. Update
 * drives the passes for each frame and, in the editor, the check for a new build.
 */
#include "scripting/GameLogicSystem.h"

#include <chrono>
#include <ctime>
#include <system_error>

#include "core/Console.h"
#include "core/CoreEngine.h"
#include "core/InputSystem.h"
#include "core/Logger.h"
#include "objects/ComponentType.h"
#include "objects/GameObjectFactory.h"
#include "platform/SharedLibrary.h"
#include "platform/VirtualKeys.h"
#include "scripting/IObjectBehaviour.h"
#include "scripting/ObjectScriptManager.h"
#include "scripting/ScriptGenerator.h"

namespace Framework {

namespace fs = std::filesystem;

GameLogicSystem* gGameLogic = nullptr;

namespace {

void Console(const std::string& text) {
  // Without a console the log line reads as the console would have written it.
  if (GetConsoleSink()) ConsoleLine(text);
  else LogLine("<From Editor Console> " + text);
}

// A steady clock, so that a change of the system time can't shorten or stretch the settle wait.
double NowSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// On failure the time is set to the lowest value and no exception is thrown.
bool WriteTime(const std::string& path, fs::file_time_type& time) {
  std::error_code error;
  time = fs::last_write_time(path, error);
  return !error;
}

std::string JoinedNames(const std::vector<std::string>& names) {
  std::string joined;
  for (const std::string& scriptName : names) joined += (joined.empty() ? "" : " ") + scriptName;
  return joined;
}

// Archetype records hold managers too, whose behaviours carry the archetype's field values into
// its instances. They never run, but they follow the module across a reload and are emptied
// before it is unloaded.
template <typename Visit>
void ForEachArchetypeManager(Visit&& visit) {
  if (!gFactory) return;
  for (const auto& [archetypeName, record] : gFactory->mArchetypes.Records())
    for (Component* component = record.object.mFirstComponent; component; component = component->mNext)
      if (component->mTypeId == kObjectScriptManager) visit(static_cast<ObjectScriptManager&>(*component));
}

// Without a core engine the state reads as 0, as in FactoryHelper::GetGameState.
int32_t CurrentState() { return gCoreEngine ? gCoreEngine->mGameStateManager.mCurrent : 0; }

}  // namespace

// Only sets the paths and the global; the first record is current from the start, and Initialize
// loads it.
GameLogicSystem::GameLogicSystem(ScriptModulePaths paths) : mPaths(std::move(paths)) {
  mModuleA.path = mPaths.moduleA;
  mModuleB.path = mPaths.moduleB;
  gGameLogic = this;
}

// Pass false for runningOnly when the step must also reach managers that haven't started, such as
// initialising or releasing. The frame passes use true.
template <typename Visit>
void GameLogicSystem::ForEachManager(Visit&& visit, bool runningOnly) {
  if (!gFactory) return;
  const auto* pool = gFactory->mRegistry.LivePool<ObjectScriptManager>(kObjectScriptManager);
  if (!pool) return;
  pool->ForEachLive([&](ObjectScriptManager& manager) {
    if (!runningOnly || manager.IsRunning()) visit(manager);
  });
}

// A build newer than the module in place (or a module that is missing) is installed first, so
// the game always starts with the latest build of the script project.
void GameLogicSystem::Initialize() {
  // Loaded before any behaviour is made, so that scripts find the stored values from their first
  // read.
  mSavedData.Load(kPlayerDataPath);
  std::error_code error;
  if (!fs::exists(mPaths.spare, error)) fs::rename(mPaths.buildOutput, mPaths.spare, error);
  fs::file_time_type built{}, installed{};
  if (WriteTime(mPaths.watchedBuild, built) && (!WriteTime(mModuleA.path, installed) || built > installed))
    InstallBuild(mModuleA.path);
  if (!fs::exists(mModuleA.path, error)) LogLinef("No script module at %s; the game runs without behaviours.", mModuleA.path.c_str());
  // The baseline is the build that was just installed: only a later build reloads.
  if (!WriteTime(mPaths.watchedBuild, mBaseline)) WriteTime(mPaths.buildOutput, mBaseline);
  mLastSeen = mBaseline;
  LoadModule(mModuleA);
  if (mModuleA.loaded) BindInput(mModuleA);
}

// Hands the module pointers into the input system, or nulls without one. Each newly loaded module
// needs its own call, so a reload repeats it.
void GameLogicSystem::BindInput(ScriptModule& module) {
  InputSystem* input = gCoreEngine ? gCoreEngine->GetSystem<InputSystem>(kInputSystem) : nullptr;
  if (module.createInput) module.createInput(input ? &input->mInput : nullptr, input ? &input->mGamePad : nullptr);
}

// Opens the library, hands it the engine's helpers, collects its script names and then has the
// managers make their behaviours. The helpers go first so that behaviours can use them as soon as
// they exist. If opening fails, it returns before touching the names or the managers, so a module
// already running carries on.
bool GameLogicSystem::LoadModule(ScriptModule& module) {
  std::string reason;
  if (!module.Open(reason)) {
    Console("Fail Loaded DLL: " + reason);
    return false;
  }
  module.bindFactory(&mFactoryHelper);
  module.bindDebugger(&mRaycaster);
  module.bindUI(&mUIHelper);
  mScriptNames.clear();
  module.bindScript(mScriptNames);
  LogLine("Scripts of the module: " + JoinedNames(mScriptNames));
  // Behaviours are made through this module from here on, so it counts as loaded now.
  module.loaded = true;
  auto remake = [&](ObjectScriptManager& manager) {
    // In a reload the old behaviours are set aside before the new ones are made; CheckForReload
    // then calls TransferState while the old module is still open.
    if (mReloading) manager.RetireLiveBehaviours();
    manager.AddAttachedScripts();
  };
  ForEachManager(remake, false);
  ForEachArchetypeManager(remake);
  std::error_code error;
  fs::remove(mPaths.spare, error);
  LogLinef("Script module loaded: %s", module.path.c_str());
  return true;
}

IObjectBehaviour* GameLogicSystem::CreateBehaviour(const std::string& scriptName) {
  // mCurrent still names the old module during a reload, so the other record is picked: with A
  // current, new behaviours come from B.
  ScriptModule& module = mReloading ? (mCurrent == &mModuleA ? mModuleB : mModuleA) : *mCurrent;
  return module.loaded && module.addScript ? module.addScript(scriptName) : nullptr;
}

// Copies to a temporary name beside the target and then renames it, so the target is replaced in
// one step and isn't seen half written. The build itself stays where it is, and its write time can
// still be watched.
bool GameLogicSystem::InstallBuild(const std::string& target) {
  std::error_code error;
  const std::string temporary = target + ".installing";
  fs::create_directories(fs::path(target).parent_path(), error);
  fs::copy_file(mPaths.watchedBuild, temporary, fs::copy_options::overwrite_existing, error);
  if (!error) fs::rename(temporary, target, error);
  if (!error) return true;
  // Removes whatever part of the copy was made; a failure here is ignored.
  fs::remove(temporary, error);
  Console("Fail Loaded DLL: could not put " + mPaths.watchedBuild + " in place as " + target);
  return false;
}

void GameLogicSystem::CheckForReload() {
  fs::file_time_type written{};
  if (!WriteTime(mPaths.watchedBuild, written) || written <= mBaseline) return;
  const double now = NowSeconds();
  // A changed write time restarts the wait. With 0.1 s to settle, a build first seen at 10.00 is
  // refused at 10.05 and taken at 10.12; if its time changes at 10.05, the wait runs to 10.15.
  if (written != mLastSeen) {
    mLastSeen = written;
    mLastSeenAt = now;
  }
  if (now - mLastSeenAt < mReloadSettleSeconds) return;  // the build may still be writing it
  // Moved up before the attempt, so a build that fails to load isn't tried again every frame; only
  // a newer one is.
  mBaseline = mLastSeen;

  // Must be set before LoadModule, which reads it to retire the old behaviours, as CreateBehaviour
  // does to pick the incoming module.
  mReloading = true;
  ScriptModule& target = mCurrent == &mModuleA ? mModuleB : mModuleA;
  ScriptModule& old = *mCurrent;
  if (InstallBuild(target.path) && LoadModule(target)) {
    ForEachManager([](ObjectScriptManager& manager) { manager.TransferState(); }, false);
    ForEachArchetypeManager([](ObjectScriptManager& manager) { manager.TransferState(); });
    BindInput(target);
    // The passes in the editor wait for Ctrl+7 again, which initialises and starts the new
    // behaviours.
    mStarted = false;
    if (old.loaded) {
      // The old library's behaviours go first, archetype ones included, because their code is
      // unmapped by Close.
      ForEachManager([](ObjectScriptManager& manager) { manager.ReleaseBehaviours(); }, false);
      ForEachArchetypeManager([](ObjectScriptManager& manager) { manager.ReleaseBehaviours(); });
      old.unBindScript();
      old.closeApplication();
      old.Close();
      if (Platform::SharedLibrary::IsLoaded(old.path))
        LogLinef("The old script module %s is still mapped after unloading.", old.path.c_str());
    }
    // Switched last: while mReloading is set, CreateBehaviour takes the record that mCurrent
    // doesn't name.
    mCurrent = &target;
    const std::time_t reloadTime = std::time(nullptr);
    std::tm local{};
    localtime_r(&reloadTime, &local);
    char text[64] = {};
    asctime_r(&local, text);
    Console(std::string("DLL ReLoaded at ") + text);
  }
  // Reached after a failed reload too; mCurrent is then unchanged.
  mReloading = false;
}

void GameLogicSystem::Update(float dt) {
  const int32_t state = CurrentState();
  // Comes before the pause and video checks, so this pass runs during both. In the editor it needs
  // a started game.
  if (state != kStateEditor || mStarted)
    ForEachManager([dt](ObjectScriptManager& manager) { manager.AlwaysUpdateBehaviours(dt); }, true);
  if (gCoreEngine && gCoreEngine->mPaused) return;
  // An empty std::function would throw when called, so it is tested first.
  if (mVideoActive && mVideoActive()) return;

  InputSystem* input = gCoreEngine ? gCoreEngine->GetSystem<InputSystem>(kInputSystem) : nullptr;
  if (input && input->mInput.IsTriggered('7') && input->mInput.IsHeld(Platform::VK_CONTROL)) {
    if (!mStarted) {
      // Two full rounds: all managers are initialised before the first one starts, so a start may
      // rely on other objects being ready.
      ForEachManager([](ObjectScriptManager& manager) { manager.InitializeBehaviours(); }, false);
      ForEachManager([](ObjectScriptManager& manager) { manager.StartBehaviours(); }, false);
    }
    mStarted = true;
  }
  if (state == kStateEditor) {
    CheckForReload();
    if (CurrentState() == kStateEditor && !mStarted) return;
  }
  // Scripts read this through the pointer from GetDeltaTimePointer, so it is written in place
  // before the passes below. The always-update pass above ran earlier and still saw the previous
  // value there.
  mFactoryHelper.mDeltaTime = dt;
  if (!mCurrent->loaded) return;
  // Each pass covers all running managers before the next begins, so a late update sees the
  // finished updates of other objects.
  ForEachManager([dt](ObjectScriptManager& manager) { manager.UpdateBehaviours(dt); }, true);
  ForEachManager([dt](ObjectScriptManager& manager) { manager.PhysicsUpdateBehaviours(dt); }, true);
  ForEachManager([dt](ObjectScriptManager& manager) { manager.LateUpdateBehaviours(dt); }, true);
}

void GameLogicSystem::CreateScript(const std::string& scriptName) {
  for (const std::string& line : GenerateScript(scriptName, mScriptNames).consoleLines) ConsoleLine(line);
}

void GameLogicSystem::LevelStart() {
  ForEachManager([](ObjectScriptManager& manager) { manager.InitializeBehaviours(); }, false);
  ForEachManager([](ObjectScriptManager& manager) { manager.StartBehaviours(); }, false);
}

// Behaviours are released before the module's own unload call. Archetype managers keep theirs, and
// the library isn't closed here, so the next level uses the same module.
void GameLogicSystem::LevelExit() {
  ForEachManager([](ObjectScriptManager& manager) { manager.ReleaseBehaviours(); }, false);
  if (mCurrent->loaded) mCurrent->unload();
}

// Follows the order of a reload: behaviours, then the module's closing calls, then the library.
// The files are only moved after that. If nothing is loaded, the files stay as they are.
void GameLogicSystem::UnloadCurrent() {
  if (!mCurrent->loaded) return;
  ForEachManager([](ObjectScriptManager& manager) { manager.ReleaseBehaviours(); }, false);
  ForEachArchetypeManager([](ObjectScriptManager& manager) { manager.ReleaseBehaviours(); });
  mCurrent->unBindScript();
  mCurrent->closeApplication();
  const bool secondIsCurrent = mCurrent == &mModuleB;
  mCurrent->Close();
  std::error_code error;
  // The newest module is found as the first record's file at the next start.
  if (!secondIsCurrent) {
    fs::remove(mPaths.moduleB, error);
  } else {
    // Initialize loads moduleA, so when B is current its file takes over that name. When A is
    // current, only the leftover B is deleted.
    fs::remove(mPaths.moduleA, error);
    fs::rename(mPaths.moduleB, mPaths.moduleA, error);
  }
}

// Unloading comes before saving, so values that scripts set while being released are still
// written. The global is cleared last because those scripts reach the saved data through it.
GameLogicSystem::~GameLogicSystem() {
  UnloadCurrent();
  mSavedData.Save(kPlayerDataPath);
  // Left alone if a system created later has already taken the global.
  if (gGameLogic == this) gGameLogic = nullptr;
}

}  // namespace Framework
