/*
 * Connects a component to an emitter through an id that is looked up on each access, with the
 * component's own settings and clock standing in when the lookup gives none. Serialize and
 * Deserialize start from Settings and Clock, so saving and loading work in both states. Initialize
 * makes the emitter and hands it the held values; until then the playback calls do nothing.
 * Creating an emitter, loading into one or changing its particle maximum is followed by
 * SyncRendererBuffers, so that the renderer's side follows the change.
 */
#include "graphics/ParticleComponent.h"

#include <algorithm>
#include <string>
#include <utility>

#include "graphics/DebugDraw.h"
#include "graphics/GraphicsSystem.h"
#include "graphics/ParticleSystem.h"
#include "objects/Composition.h"
#include "objects/GameObjectFactory.h"
#include "objects/Serializer.h"
#include "objects/Transform.h"

namespace Framework {
namespace {

using gmath::vec3;

// Bounds the count at both ends: -5 becomes 0, 20000 becomes 10000 and 300 stays as it is.
int ClampedMaxParticles(int maxParticles) { return std::clamp(maxParticles, 0, kMaxParticlesPerEmitter); }

// The name saved for the texture: the unknown name that was read, else the library's name.
std::string TextureNameOf(const EmitterSettings& settings) {
  // Tested first because an unknown name goes together with texture index 0; the lookup below
  // would answer with the name of texture 0 instead.
  if (!settings.unknownTexture.empty()) return settings.unknownTexture;
  if (!gGraphics) return std::string();
  const std::vector<std::string>& names = gGraphics->mTextures.Names();
  return settings.texture >= 0 && settings.texture < int(names.size()) ? names[size_t(settings.texture)]
                                                                       : std::string();
}

// A name the library lacks draws texture 0 and is kept as read, so that saving writes it back.
void SetTextureByName(EmitterSettings& settings, const std::string& name) {
  const int found = gGraphics ? gGraphics->mTextures.Find(name) : -1;
  settings.texture = found >= 0 ? found : 0;
  settings.unknownTexture = found >= 0 ? std::string() : name;
}

// Null without a factory or when no object has this id, so the caller has to test the result.
const Transform* OwnerTransformOf(ObjectId owner) {
  const Composition* object = gFactory ? gFactory->FindObject(owner) : nullptr;
  return object ? object->GetTransform() : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- lifecycle

ParticleComponent::ParticleComponent(const ParticleComponent& source)
    : IParticleComponent(source), mSettings(source.Settings()), mClock(source.Clock()) {}

// Both tests are needed: the particle system may already be gone, and a component that was never
// initialized has no emitter to remove.
ParticleComponent::~ParticleComponent() {
  if (gParticles && mEmitterId != kNoEmitterId) gParticles->RemoveEmitter(mEmitterId);
}

// Calling this again is harmless: the id test keeps the existing emitter, and the held values,
// which would overwrite its settings and zero its counts, are applied only right after creation.
void ParticleComponent::Initialize() {
  if (mEmitterId == kNoEmitterId && gParticles) {
    mEmitterId = gParticles->CreateEmitter();
    if (Emitter* emitter = GetEmitter()) ApplyHeldValuesTo(*emitter);
    gParticles->SyncRendererBuffers();
  }
  // Outside the block above, so that a repeated call still passes on the current owner.
  if (Emitter* emitter = GetEmitter()) emitter->owner = mOwner;
}

// A fresh emitter takes what the component held; its pool starts empty.
void ParticleComponent::ApplyHeldValuesTo(Emitter& emitter) const {
  emitter.settings = mSettings;
  emitter.settings.maxParticles = ClampedMaxParticles(emitter.settings.maxParticles);
  emitter.clock = mClock;
  emitter.liveCount = emitter.freeParticle = emitter.pending = 0;
}

// The component stores only the id, never the pointer, so nothing here has to be updated if the
// system moves its emitters.
Emitter* ParticleComponent::GetEmitter() const {
  return gParticles && mEmitterId != kNoEmitterId ? gParticles->GetEmitter(mEmitterId) : nullptr;
}

// The reference leads into the emitter or into this component, whichever holds the values at the
// moment. One taken before Initialize goes on showing the held copy afterwards, so fetch it again.
const EmitterSettings& ParticleComponent::Settings() const {
  const Emitter* emitter = GetEmitter();
  return emitter ? emitter->settings : mSettings;
}
const EmitterClock& ParticleComponent::Clock() const {
  const Emitter* emitter = GetEmitter();
  return emitter ? emitter->clock : mClock;
}
// Writes land where Settings reads. Nothing is clamped or synchronised here, so a new maxParticles
// has to go through SetSettings.
EmitterSettings& ParticleComponent::EditableSettings() {
  Emitter* emitter = GetEmitter();
  return emitter ? emitter->settings : mSettings;
}
EmitterClock& ParticleComponent::EditableClock() {
  Emitter* emitter = GetEmitter();
  return emitter ? emitter->clock : mClock;
}

// ---------------------------------------------------------------- file

void ParticleComponent::Serialize(Serializer& serializer) {
  const EmitterSettings& settings = Settings();
  const EmitterClock& clock = Clock();
  const Emitter* emitter = GetEmitter();
  const int liveCount = emitter ? emitter->liveCount : 0;
  const int freeParticle = emitter ? emitter->freeParticle : 0;
  // Deserialize reads without keys, purely by position, so both lists must change together and
  // keep the same order. The key "duration" carries the elapsed time and "delay" the burst timer;
  // the configured values are "maxduration" and "startdelay".
  serializer.WriteFloat("duration", clock.elapsed);
  serializer.WriteFloat("maxduration", settings.maxDuration);
  serializer.WriteFloat("startlifetime", settings.startLifetime);
  serializer.WriteBool("looping", &settings.looping);
  serializer.WriteBool("running", &clock.running);
  serializer.WriteFloat("startdelay", settings.startDelay);
  serializer.WriteFloat("delay", clock.burstTimer);
  serializer.WriteBool("speedoverlifetime", &settings.speedOverLifetime);
  serializer.WriteFloat("startspeed", settings.startSpeed);
  serializer.WriteFloat("endspeed", settings.endSpeed);
  serializer.WriteBool("sizeoverlifetime", &settings.sizeOverLifetime);
  serializer.WriteFloat("startsize", settings.startSize);
  serializer.WriteFloat("endsize", settings.endSize);
  serializer.WriteBool("coloroverlifetime", &settings.colorOverLifetime);
  // A colour is split into a vec3 and a separate alpha, and Deserialize joins them again in x, y,
  // z and w.
  serializer.WriteVec3("startcolor", settings.startColor.x, settings.startColor.y, settings.startColor.z);
  serializer.WriteFloat("startalpha", settings.startColor.w);
  serializer.WriteVec3("endcolor", settings.endColor.x, settings.endColor.y, settings.endColor.z);
  serializer.WriteFloat("endalpha", settings.endColor.w);
  serializer.WriteInt("maxparticles", settings.maxParticles);
  serializer.WriteInt("usedparticles", liveCount);
  serializer.WriteInt("freeparticle", freeParticle);
  serializer.WriteInt("emissionrate", settings.emissionRate);
  serializer.WriteFloat("angle", settings.angle);
  serializer.WriteFloat("radius", settings.radius);
  serializer.WriteInt("shape", settings.shape);
  serializer.WriteString("texture", TextureNameOf(settings));
}

// The saved live counts are read and dropped: the pool's particles are not saved, so a loaded
// emitter starts with none.
void ParticleComponent::Deserialize(Serializer& serializer) {
  // The reads go into copies that start from the current values, so the emitter sees nothing until
  // the whole record has been read and corrected.
  EmitterSettings settings = Settings();
  EmitterClock clock = Clock();
  int savedLiveCount = 0, savedFreeParticle = 0;
  // Starts as the current name, so a read that leaves the string untouched keeps the present
  // texture.
  std::string textureName = TextureNameOf(settings);
  serializer.ReadFloat(clock.elapsed);
  serializer.ReadFloat(settings.maxDuration);
  serializer.ReadFloat(settings.startLifetime);
  serializer.ReadBool(settings.looping);
  serializer.ReadBool(clock.running);
  serializer.ReadFloat(settings.startDelay);
  serializer.ReadFloat(clock.burstTimer);
  serializer.ReadBool(settings.speedOverLifetime);
  serializer.ReadFloat(settings.startSpeed);
  serializer.ReadFloat(settings.endSpeed);
  serializer.ReadBool(settings.sizeOverLifetime);
  serializer.ReadFloat(settings.startSize);
  serializer.ReadFloat(settings.endSize);
  serializer.ReadBool(settings.colorOverLifetime);
  serializer.ReadVec3(settings.startColor.x, settings.startColor.y, settings.startColor.z);
  serializer.ReadFloat(settings.startColor.w);
  serializer.ReadVec3(settings.endColor.x, settings.endColor.y, settings.endColor.z);
  serializer.ReadFloat(settings.endColor.w);
  serializer.ReadInt(settings.maxParticles);
  serializer.ReadInt(savedLiveCount);
  serializer.ReadInt(savedFreeParticle);
  serializer.ReadInt(settings.emissionRate);
  serializer.ReadFloat(settings.angle);
  serializer.ReadFloat(settings.radius);
  serializer.ReadInt(settings.shape);
  serializer.ReadString(textureName);
  settings.maxParticles = ClampedMaxParticles(settings.maxParticles);
  SetTextureByName(settings, textureName);

  Emitter* emitter = GetEmitter();
  // Without an emitter the values wait in the component until Initialize applies them, and there
  // are no renderer buffers to bring up to date.
  if (!emitter) {
    mSettings = std::move(settings);
    mClock = clock;
    return;
  }
  emitter->settings = std::move(settings);
  emitter->clock = clock;
  // The counts belong to particles spawned under the previous settings and could exceed a smaller
  // new maximum, so they are zeroed before the sync.
  emitter->liveCount = emitter->freeParticle = emitter->pending = 0;
  gParticles->SyncRendererBuffers();
}

// ---------------------------------------------------------------- script interface

void ParticleComponent::PlayLooping(bool loop) {
  // Like the other playback calls, this is dropped without an emitter; it is not remembered for
  // the one Initialize makes later.
  if (Emitter* emitter = GetEmitter()) emitter->PlayLooping(loop);
}
void ParticleComponent::Play() {
  if (Emitter* emitter = GetEmitter()) emitter->Play();
}
void ParticleComponent::Stop() {
  // Stop runs the emitter's Reset; ending only the emission is the separate StopEmission below.
  if (Emitter* emitter = GetEmitter()) emitter->Reset();
}
void ParticleComponent::Restart() {
  if (Emitter* emitter = GetEmitter()) emitter->Restart();
}
void ParticleComponent::StopEmission() {
  if (Emitter* emitter = GetEmitter()) emitter->StopEmission();
}

// ---------------------------------------------------------------- setters

EmitterSettings ParticleComponent::SetSettings(EmitterSettings settings) {
  settings.maxParticles = ClampedMaxParticles(settings.maxParticles);
  EmitterSettings& target = EditableSettings();
  // The old settings are moved out before the target is overwritten. Passing the returned value
  // back in reverses the change, though not a cut in the particle counts.
  EmitterSettings replaced = std::move(target);
  target = std::move(settings);
  Emitter* emitter = GetEmitter();
  // Only a different maximum touches the pool. With a Capacity of 200, a liveCount of 350 drops to
  // 200 while one of 120 stays.
  if (emitter && replaced.maxParticles != target.maxParticles) {
    emitter->liveCount = std::min(emitter->liveCount, emitter->Capacity());
    emitter->freeParticle = std::min(emitter->freeParticle, emitter->Capacity());
    gParticles->SyncRendererBuffers();
  }
  return replaced;
}

bool ParticleComponent::SetLocal(bool local) {
  Emitter* emitter = GetEmitter();
  // The component holds no copy of this flag, so without an emitter the request is dropped and the
  // answer is false.
  if (!emitter) return false;
  return std::exchange(emitter->local, local);
}

// Works without an emitter too, by changing the held clock.
float ParticleComponent::SetElapsed(float elapsed) { return std::exchange(EditableClock().elapsed, elapsed); }
float ParticleComponent::SetBurstTimer(float burstTimer) {
  return std::exchange(EditableClock().burstTimer, burstTimer);
}

// ---------------------------------------------------------------- editor

void ParticleComponent::EditorUpdate() {
  Emitter* emitter = GetEmitter();
  const Transform* transform = OwnerTransformOf(mOwner);
  if (!emitter || !transform) return;
  // Moves the emitter along with its owner, and comes before the outline because that is drawn at
  // this position.
  emitter->position = transform->GetWorldPosition();
  const uint32_t green = DebugDraw::PackColor(0, 255, 0, 255);
  // A cone shows as a circle oriented by the owner's up axis, (0, 1, 0) turned by its world
  // rotation. Any other shape shows as a sphere of the same radius setting.
  if (emitter->settings.shape == kEmitterCone)
    gDebugDraw.AddCircle(emitter->position, transform->GetWorldRotation() * vec3(0.0f, 1.0f, 0.0f),
                         emitter->settings.radius, green);
  else
    gDebugDraw.AddSphere(emitter->position, emitter->settings.radius, green);
}

}  // namespace Framework
