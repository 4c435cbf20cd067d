/*
 * Builds, runs and tears down one game session. Start opens the log and the window, makes the
 * engine, adds the systems by index and initialises them; Run enters the engine's loop; Finish
 * takes it all down, users before what they use. The session owns the window and the pad while
 * systems are handed raw pointers to them, so the engine has to go first. When the window cannot
 * be made there is no engine, and Run does nothing.
 */
#include "GameSession.h"

#include <cstdio>

#include "ai/AISystem.h"
#include "animation/SpriteAnimation.h"
#include "audio/SoundEmitter.h"
#include "audio/SoundListener.h"
#include "audio/SoundSystem.h"
#include "animation/AnimatedMeshRenderer.h"
#include "animation/AnimationSystem.h"
#include "animation/DeformativeMeshRenderer.h"
#include "core/InputSystem.h"
#include "core/PlaceholderSystem.h"
#include "core/ResourceIndex.h"
#include "core/WindowSystem.h"
#include "editor/LevelEditor.h"
#include "graphics/CameraComponent.h"
#include "graphics/GraphicsSystem.h"
#include "graphics/LightSource.h"
#include "graphics/MeshRenderer.h"
#include "graphics/ParticleComponent.h"
#include "graphics/ParticleSystem.h"
#include "objects/GameObjectFactory.h"
#include "objects/LevelFile.h"
#include "objects/WorldSettings.h"
#include "physics/Body.h"
#include "physics/Capsule.h"
#include "physics/PhysicsSystem.h"
#include "physics/Polyhedron.h"
#include "physics/PolyhedronTwo.h"
#include "scripting/GameLogicSystem.h"
#include "scripting/ObjectScriptManager.h"
#include "video/VideoSystem.h"
#include "platform/GamePad.h"
#include "platform/MainWindow.h"

namespace Framework {

void RegisterEngineComponentTypes(ComponentRegistry& registry) {
  // Transform is the registry's own; the rest join in the registry's fixed order as they are built.
  registry.Register<ObjectScriptManager>(kObjectScriptManager);
  registry.Register<Body>(kBody);
  registry.Register<Polyhedron>(kPolyhedron);
  registry.Register<MeshRenderer>(kMeshRenderer);
  registry.Register<LightSource>(kLightSource);
  registry.Register<Capsule>(kCapsule);
  registry.Register<CameraComponent>(kCameraComponent);
  registry.Register<PolyhedronTwo>(kPolyhedronTwo);
  // The AI types take their place between PolyhedronTwo and ParticleComponent; moving this call
  // would change the registration order.
  RegisterAIComponentTypes(registry);
  registry.Register<ParticleComponent>(kParticleComponent);
  registry.Register<SpriteAnimation>(kSpriteAnimation);
  registry.Register<SoundEmitter>(kSoundEmitter);
  registry.Register<SoundListener>(kSoundListener);
  registry.Register<AnimatedMeshRenderer>(kAnimatedMeshRenderer);
  registry.Register<DeformativeMeshRenderer>(kDeformativeMeshRenderer);
}

void AddEngineSystems(CoreEngine& engine, Platform::MainWindow* window, Platform::PadDevice* gamePad) {
  engine.AddSystem(std::make_unique<WindowSystem>(kDefaultWindowWidth, kDefaultWindowHeight, window));
  engine.AddSystem(std::make_unique<InputSystem>(gamePad));
  // Relies on kAISystem being the index right after the window and input systems added above. Each
  // later index adds exactly one system, a placeholder if no case matches, so that positions keep
  // agreeing with the index constants.
  for (int index = kAISystem; index < kSystemCount; ++index) {
    if (index == kLevelEditor) engine.AddSystem(std::make_unique<LevelEditor>());
    else if (index == kGameLogicSystem) engine.AddSystem(std::make_unique<GameLogicSystem>());
    else if (index == kGraphicsSystem) engine.AddSystem(std::make_unique<GraphicsSystem>());
    else if (index == kPhysicsSystem) engine.AddSystem(std::make_unique<PhysicsSystem>());
    else if (index == kAISystem) engine.AddSystem(std::make_unique<AISystem>());
    else if (index == kVideoSystem) engine.AddSystem(std::make_unique<VideoSystem>());
    else if (index == kParticleSystem) engine.AddSystem(std::make_unique<ParticleSystem>());
    else if (index == kSoundSystem) engine.AddSystem(std::make_unique<SoundSystem>());
    else if (index == kAnimationSystem) engine.AddSystem(std::make_unique<AnimationSystem>());
    else if (index == kGameObjectFactory) {
      auto factory = std::make_unique<GameObjectFactory>();
      // The registry is filled before the move, which leaves the local pointer null.
      RegisterEngineComponentTypes(factory->mRegistry);
      engine.AddSystem(std::move(factory));
    }
    else engine.AddSystem(std::make_unique<PlaceholderSystem>(index, kSystemNames[index]));
  }
  // Comes last, when all the systems it connects have been added.
  ConnectSystems(engine);
}

GameSession::GameSession() = default;
GameSession::~GameSession() { Finish(); }

bool GameSession::Start(Platform::Clock& clock) {
  // Set before the steps below, so that they can log, the window failure included.
  gLogger = &mLogger;
  mLogger.Open();
  // A session starts from the engine's own world values until its first level sets them.
  gWorldSettings = WorldSettings{};
  ScanResources();

  std::string failure;
  mWindow = Platform::MainWindow::Create(
      {kWindowTitle, kWindowClassName, kDefaultWindowWidth, kDefaultWindowHeight}, failure);
  // Returns before an engine exists; Finish still closes the log afterwards.
  if (!mWindow) {
    LogLine(failure);
    std::fprintf(stderr, "%s\n", failure.c_str());
    return false;
  }
  LogLinef("OpenGL %s on %s", mWindow->VersionText().c_str(), mWindow->RendererText().c_str());

  mEngine = std::make_unique<CoreEngine>(clock);
  // Set before the systems are added, so their constructors and initialisation can already reach
  // the engine through it.
  gCoreEngine = mEngine.get();
  mGamePad = std::make_unique<Platform::SdlPadDevice>();
  AddEngineSystems(*mEngine, mWindow.get(), mGamePad.get());
  // The loader, saver and swap hooks are in place before InitializeSystems, so a system may use
  // them while it initialises.
  mEngine->mLevelLoader = LoadLevel;
  mEngine->mLevelSaver = SaveLevel;
  WindowSystem* windowSystem = mEngine->GetSystem<WindowSystem>(kWindowSystem);
  // Captures a plain pointer to a system the engine owns, so the hook must not be called once
  // DestroySystems has run.
  mEngine->mSwapBuffers = [windowSystem] { windowSystem->SwapBuffers(); };
  mEngine->InitializeSystems();
  return true;
}

void GameSession::Run() {
  if (mEngine) mEngine->GameLoop();
}

void GameSession::Finish() {
  // The destructor calls Finish too, so an explicit call followed by destruction tears down only
  // once.
  if (mFinished) return;
  mFinished = true;
  if (mEngine) {
    // Shutdown runs while all the systems still exist; deleting them is a separate step after it.
    mEngine->Shutdown();
    mEngine->DestroySystems();
    mEngine.reset();
  }
  // The pad and the window go only after the systems that were given raw pointers to them.
  mGamePad.reset();
  mWindow.reset();
  mLogger.Close();
  // Clears the global only if it still points at this session's logger, so one installed since by
  // other code is left in place.
  if (gLogger == &mLogger) gLogger = nullptr;
}

}  // namespace Framework
