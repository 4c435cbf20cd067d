// The services one system hands another, wired once the systems exist.
#include "GameSession.h"
#include "audio/SoundSystem.h"
#include "editor/LevelEditor.h"
#include "graphics/GraphicsSystem.h"
#include "physics/PhysicsSystem.h"
#include "scripting/GameLogicSystem.h"
#include "scripting/ScriptServices.h"
#include "video/VideoSystem.h"

namespace Framework {

namespace {

// Game logic and physics wait while a video is loaded.
void ConnectVideoGate(CoreEngine& engine) {
  VideoSystem* video = engine.GetSystem<VideoSystem>(kVideoSystem);
  if (!video) return;
  auto videoActive = [video] { return video->Active() != 0; };
  if (auto* logic = engine.GetSystem<GameLogicSystem>(kGameLogicSystem)) logic->mVideoActive = videoActive;
  if (auto* physics = engine.GetSystem<PhysicsSystem>(kPhysicsSystem)) physics->mVideoActive = videoActive;
}

// The services reach their systems through the run's globals at the time of the call, so a
// system that is gone is never touched.
void ConnectSoundServices(ScriptServices& services) {
  services.setMasterVolume = [](float volume) { if (gSoundSystem) gSoundSystem->SetMasterVolume(volume); };
  services.masterVolume = [] { return gSoundSystem ? gSoundSystem->GetMasterVolume() : 1.0f; };
}

void ConnectVideoServices(ScriptServices& services) {
  services.playVideo = [](const std::string& name) { if (gVideo) gVideo->Play(name); };
  services.stopVideo = [] { if (gVideo) gVideo->Stop(); };
  services.pauseVideo = [] { if (gVideo) gVideo->SetPaused(true); };
  services.resumeVideo = [] { if (gVideo) gVideo->SetPaused(false); };
  services.setVideoPosition = [](double milliseconds) { if (gVideo) gVideo->SeekSeconds(milliseconds / 1000.0); };
  services.videoPosition = [] { return gVideo ? gVideo->TellSeconds() * 1000.0 : 0.0; };
  services.isVideoPlaying = [] { return gVideo && gVideo->IsPlaying(); };
  services.videoName = [] { return gVideo ? gVideo->Name() : std::string(); };
}

void ConnectScreenServices(ScriptServices& services) {
  services.queueText = [](const std::string& text, const std::string& font, float x, float y, float scale,
                          const gmath::vec3& colour) {
    if (gGraphics) gGraphics->QueueText(text, font, x, y, scale, colour);
  };
  services.addCanvasElement = [](const std::string& texture, const gmath::vec3& position, const gmath::vec2& scale,
                                 float rotation, const gmath::vec4& colour) {
    if (gGraphics) gGraphics->QueueCanvasImage(texture, position, scale, rotation, colour);
  };
}

// The world settings panel's "Create Script" runs the script generator of game logic.
void ConnectScriptGenerator(CoreEngine& engine) {
  LevelEditor* editor = engine.GetSystem<LevelEditor>(kLevelEditor);
  GameLogicSystem* logic = engine.GetSystem<GameLogicSystem>(kGameLogicSystem);
  if (editor && logic) editor->mCreateScript = [logic](const std::string& name) { logic->CreateScript(name); };
}

}  // namespace

void ConnectSystems(CoreEngine& engine) {
  ConnectVideoGate(engine);
  ConnectSoundServices(gScriptServices);
  ConnectVideoServices(gScriptServices);
  ConnectScreenServices(gScriptServices);
  ConnectScriptGenerator(engine);
}

}  // namespace Framework
