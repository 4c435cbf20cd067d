/*
 * Keeps the emitters and their position and colour buffers in parallel vectors that share one
 * index, and advances the emitters each frame into those buffers. Ids are mapped to indices, so an
 * id stays good when a removal moves its emitter. The renderer holds raw pointers into the
 * buffers, so a change to the list ends in SyncRendererBuffers, while a frame refreshes just the
 * live counts and textures.
 */
#include "graphics/ParticleSystem.h"

#include <utility>

#include "graphics/GraphicsSystem.h"
#include "graphics/ParticleRenderer.h"
#include "objects/Composition.h"
#include "objects/GameObjectFactory.h"
#include "objects/Transform.h"

namespace Framework {

ParticleSystem* gParticles = nullptr;

ParticleSystem::ParticleSystem() { gParticles = this; }

ParticleSystem::~ParticleSystem() {
  // The sources point into buffers that die with this object, so they must go first.
  if (ParticleRenderer* renderer = Renderer()) renderer->mSources.clear();
  // A system constructed later has taken the global over; destroying this one must not clear that.
  if (gParticles == this) gParticles = nullptr;
}

ParticleRenderer* ParticleSystem::Renderer() const { return gGraphics ? &gGraphics->mParticleRenderer : nullptr; }

void ParticleSystem::LateInitialize() {
  if (ParticleRenderer* renderer = Renderer()) renderer->mMaxParticles = kMaxParticlesPerEmitter;
}

// ---------------------------------------------------------------- the frame

void ParticleSystem::Update(float dt) {
  // Keeps its default value when there is no graphics system or no displayed camera.
  gmath::vec3 cameraPosition;
  if (gGraphics)
    if (const Camera* camera = gGraphics->mCameraManager.GetCamera(gGraphics->ResolveDisplayedCamera()))
      cameraPosition = camera->position;
  Advance(dt, cameraPosition);
}

void ParticleSystem::Advance(float dt, const gmath::vec3& cameraPosition) {
  ParticleRenderer* renderer = Renderer();
  for (size_t index = 0; index < mEmitters.size(); ++index) {
    Emitter& emitter = mEmitters[index];
    EmitterPose pose;
    const bool ownerFound = LookUpOwner(emitter.owner, pose);
    std::vector<gmath::vec4>& positions = mPositionBuffers[index];
    // The buffer size goes in as the record limit, so a raised maximum takes effect here after the
    // next SyncRendererBuffers.
    emitter.Update(dt, ownerFound ? &pose : nullptr, cameraPosition, positions.data(), mColourBuffers[index].data(),
                   int(positions.size()), mSorter);
    // The source list can be shorter than the emitter list when the renderer appeared after the
    // last sync.
    if (renderer && index < renderer->mSources.size()) {
      renderer->mSources[index].liveCount = emitter.liveCount;
      renderer->mSources[index].texture = emitter.settings.texture;
    }
  }
}

bool ParticleSystem::LookUpOwner(ObjectId owner, EmitterPose& pose) const {
  if (mOwnerPose) return mOwnerPose(owner, pose);
  const Composition* object = gFactory ? gFactory->FindObject(owner) : nullptr;
  const Transform* transform = object ? object->GetTransform() : nullptr;
  if (!transform) return false;
  pose.position = transform->GetWorldPosition();
  pose.rotation = transform->GetWorldRotation();
  return true;
}

// ---------------------------------------------------------------- the emitter list

int ParticleSystem::CreateEmitter() {
  const int id = mNextEmitterId++;
  // Growing the vector can move the emitters, so pointers from GetEmitter do not outlive this
  // call.
  mEmitters.emplace_back();
  mEmitters.back().id = id;
  mPositionBuffers.emplace_back();
  mColourBuffers.emplace_back();
  mIndexById[id] = int(mEmitters.size()) - 1;
  SyncRendererBuffers();
  return id;
}

// The arrays move with their emitter, so the renderer never draws one emitter's count from
// another's (possibly shorter) arrays.
void ParticleSystem::RemoveEmitter(int id) {
  const auto found = mIndexById.find(id);
  if (found == mIndexById.end()) return;
  const size_t index = size_t(found->second);
  const size_t last = mEmitters.size() - 1;
  // Removing index 1 of 4 swaps index 3 into slot 1, points that emitter's id at 1, then drops the
  // last slot. Removing the last one needs no swap.
  if (index != last) {
    std::swap(mEmitters[index], mEmitters[last]);
    std::swap(mPositionBuffers[index], mPositionBuffers[last]);
    std::swap(mColourBuffers[index], mColourBuffers[last]);
    mIndexById[mEmitters[index].id] = int(index);
  }
  mEmitters.pop_back();
  mPositionBuffers.pop_back();
  mColourBuffers.pop_back();
  mIndexById.erase(id);
  SyncRendererBuffers();
}

Emitter* ParticleSystem::GetEmitter(int id) {
  const auto found = mIndexById.find(id);
  return found == mIndexById.end() ? nullptr : &mEmitters[size_t(found->second)];
}

void ParticleSystem::SyncRendererBuffers() {
  mPositionBuffers.resize(mEmitters.size());
  mColourBuffers.resize(mEmitters.size());
  for (size_t index = 0; index < mEmitters.size(); ++index) {
    const size_t capacity = size_t(mEmitters[index].Capacity());
    // Existing records stay; only added slots get the origin with size 1.
    mPositionBuffers[index].resize(capacity, gmath::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    mColourBuffers[index].resize(capacity);
  }
  ParticleRenderer* renderer = Renderer();
  if (!renderer) return;
  renderer->mSources.resize(mEmitters.size());
  // Pointers are taken after the resizes above, which may have reallocated the arrays.
  for (size_t index = 0; index < mEmitters.size(); ++index) {
    const Emitter& emitter = mEmitters[index];
    renderer->mSources[index] = {mPositionBuffers[index].data(), mColourBuffers[index].data(),
                                 int(mPositionBuffers[index].size()), emitter.liveCount, emitter.settings.texture};
  }
}

}  // namespace Framework
