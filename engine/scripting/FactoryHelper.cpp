/*
 * Carries out the script module's requests by passing them to the engine's global systems. Sound
 * and video go through the script service callbacks, saved values through the game-logic system's
 * tables, and objects through the factory, while pause and game state are written straight into
 * the core engine. Globals are tested at each call, so a getter whose system is absent gives a
 * neutral value. New objects, cloned or from an archetype, share one last step that starts their
 * behaviours before the script receives them.
 */
#include "scripting/FactoryHelper.h"

#include "core/CoreEngine.h"
#include "graphics/DebugDraw.h"
#include "graphics/GraphicsSystem.h"
#include "objects/ComponentType.h"
#include "objects/GameObjectFactory.h"
#include "physics/PhysicsSystem.h"
#include "scripting/GameLogicSystem.h"
#include "scripting/ObjectScriptManager.h"
#include "scripting/ScriptServices.h"

namespace Framework {

namespace {

constexpr uint32_t kShadowFocusColor = 0xFFFF0000u;  // opaque blue (bytes red, green, blue, alpha)
constexpr float kShadowFocusRadius = 1.0f;

// A lookup that leaves the table as it was, so reading a key never adds it to the saved file.
template <typename Table>
typename Table::mapped_type ValueOr(const Table& table, const std::string& key, typename Table::mapped_type neutral) {
  auto found = table.find(key);
  return found == table.end() ? neutral : found->second;
}

// Null for a null pointer and for an object that is not a Composition, so callers need a single
// check.
Composition* AsGameObject(IComposition* object) { return object ? dynamic_cast<Composition*>(object) : nullptr; }

// Clones and archetype instances run their behaviours at once instead of waiting for a level start.
IComposition* StartBehavioursOf(ObjectId id) {
  // An id of 0 is treated as no object, so a failed clone or instantiation can be passed straight
  // in and comes out as null.
  Composition* object = id != 0 && gFactory ? gFactory->FindObject(id) : nullptr;
  if (!object) return nullptr;
  // The script manager is optional: an object without one is returned with nothing to start.
  if (auto* manager = static_cast<ObjectScriptManager*>(object->GetComponent(kObjectScriptManager))) {
    manager->InitializeBehaviours();
    manager->StartBehaviours();
  }
  return object;
}

}  // namespace

// Fetched afresh on each call and null while there is no game-logic system; setters then do
// nothing and getters return their neutral value.
SavedData* ScriptSavedData() { return gGameLogic ? &gGameLogic->mSavedData : nullptr; }

// Out-of-range volumes are pulled to the nearest end: 1.7 becomes 1 and -0.2 becomes 0.
void FactoryHelper::SetMasterVolume(float volume) {
  // Written so that a NaN comes out as silence.
  const float clamped = volume >= 1.0f ? 1.0f : (volume > 0.0f ? volume : 0.0f);
  CallScriptService(gScriptServices.setMasterVolume, "the master volume", clamped);
}

// The last argument is the fallback answer, here full volume.
float FactoryHelper::GetMasterVolume() {
  return AskScriptService(gScriptServices.masterVolume, "the master volume", 1.0f);
}

bool FactoryHelper::IsPaused() { return gCoreEngine && gCoreEngine->mPaused; }

void FactoryHelper::PlayVideo(const std::string& name) { CallScriptService(gScriptServices.playVideo, "video", name); }
void FactoryHelper::StopVideo() { CallScriptService(gScriptServices.stopVideo, "video"); }
void FactoryHelper::PauseVideo() { CallScriptService(gScriptServices.pauseVideo, "video"); }
void FactoryHelper::ResumeVideo() { CallScriptService(gScriptServices.resumeVideo, "video"); }

// Scripts count in seconds and the service in milliseconds: 2.5 is passed on as 2500, and
// GetVideoTime divides by the same 1000.
void FactoryHelper::SetVideoTime(double seconds) {
  CallScriptService(gScriptServices.setVideoPosition, "video", seconds * 1000.0);
}

double FactoryHelper::GetVideoTime() { return AskScriptService(gScriptServices.videoPosition, "video", 0.0) / 1000.0; }
bool FactoryHelper::IsVideoPlaying() { return AskScriptService(gScriptServices.isVideoPlaying, "video", false); }
std::string FactoryHelper::GetVideoName() {
  return AskScriptService(gScriptServices.videoName, "video", std::string());
}

void FactoryHelper::SetShadowFocus(const gmath::vec3& point) {
  // The marker circle is queued before the graphics check, so it does not depend on a graphics
  // system.
  gDebugDraw.AddCircle(point, {0.0f, 1.0f, 0.0f}, kShadowFocusRadius, kShadowFocusColor);
  if (!gGraphics) return;
  const gmath::vec4& sun = gGraphics->mLights.dirLight.diffuse;
  gGraphics->mShadowFocus = point + gmath::vec3{sun.x, sun.y, sun.z};
}

// The two flags are set independently, each if its system exists. Physics takes the opposite
// value, so unpausing turns it on even if something else had switched it off.
void FactoryHelper::SetPause(bool paused) {
  if (gCoreEngine) gCoreEngine->mPaused = paused;
  if (gPhysics) gPhysics->mPhysicsActive = !paused;
}

// A key that IsSavedValueKey refuses is dropped silently; an accepted one replaces the earlier
// value. Each type has its own table, so the same key can hold an int and a float side by side.
void FactoryHelper::SetInt(const std::string& key, const int& value) {
  if (SavedData* data = ScriptSavedData(); data && IsSavedValueKey(key)) data->mInts[key] = value;
}
int FactoryHelper::GetInt(const std::string& key) {
  SavedData* data = ScriptSavedData();
  return data ? ValueOr(data->mInts, key, 0) : 0;
}
void FactoryHelper::SetBool(const std::string& key, const bool& value) {
  if (SavedData* data = ScriptSavedData(); data && IsSavedValueKey(key)) data->mBools[key] = value;
}
bool FactoryHelper::GetBool(const std::string& key) {
  SavedData* data = ScriptSavedData();
  return data ? ValueOr(data->mBools, key, false) : false;
}
void FactoryHelper::SetFloat(const std::string& key, const float& value) {
  if (SavedData* data = ScriptSavedData(); data && IsSavedValueKey(key)) data->mFloats[key] = value;
}
float FactoryHelper::GetFloat(const std::string& key) {
  SavedData* data = ScriptSavedData();
  return data ? ValueOr(data->mFloats, key, 0.0f) : 0.0f;
}
void FactoryHelper::SetString(const std::string& key, const std::string& value) {
  if (SavedData* data = ScriptSavedData(); data && IsSavedValueKey(key)) data->mStrings[key] = value;
}
std::string FactoryHelper::GetString(const std::string& key) {
  SavedData* data = ScriptSavedData();
  return data ? ValueOr(data->mStrings, key, std::string()) : std::string();
}

// Builds the full list of matches and takes its front, so it costs as much as FindObjects.
IComposition* FactoryHelper::FindObject(const std::string& name) {
  const std::vector<IComposition*> found = FindObjects(name);
  return found.empty() ? nullptr : found.front();
}

// Copied one by one because the factory's list holds Composition pointers and the module sees only
// the interface. Empty without a factory.
std::vector<IComposition*> FactoryHelper::FindObjects(const std::string& name) {
  std::vector<IComposition*> found;
  if (gFactory)
    for (Composition* object : gFactory->FindObjectsByName(name)) found.push_back(object);
  return found;
}

IComposition* FactoryHelper::CloneObject(IComposition* object) {
  Composition* source = AsGameObject(object);
  if (!source || !gFactory) return nullptr;
  // Cloning works by id, and the new id is turned back into an object whose behaviours have
  // already run Initialize and Start when the script gets it.
  return StartBehavioursOf(gFactory->mObjects.Clone(source->mId));
}

void FactoryHelper::DestroyObject(IComposition* object) {
  Composition* target = AsGameObject(object);
  if (target && gFactory) gFactory->mObjects.DestroyRecursive(target->mId);
}

// Only the requested state is written; GetGameState reads mCurrent and so does not show the
// request at once.
void FactoryHelper::SetNextState(const int& state) {
  if (gCoreEngine) gCoreEngine->mGameStateManager.mNext = state;
}

int FactoryHelper::GetGameState() { return gCoreEngine ? gCoreEngine->mGameStateManager.mCurrent : 0; }

IComposition* FactoryHelper::CreateFromArchetype(const std::string& name) {
  if (!gFactory) return nullptr;
  return StartBehavioursOf(gFactory->mArchetypes.Instantiate(name));
}

}  // namespace Framework
