#pragma once
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/System.h"
#include "graphics/Emitter.h"
#include "graphics/ParticleSort.h"
#include "math/gmath.h"
#include "objects/ObjectId.h"

namespace Framework {

class ParticleRenderer;

// System 11: owns every particle emitter and, each frame, advances them and hands their sorted
// instance arrays to the renderer's particle renderer. It updates after the graphics system,
// so what it computes in one frame is drawn in the next.
//
// A headless program (a test, the benchmark) needs no renderer or factory:
//
//   Framework::ParticleSystem particles;
//   particles.mOwnerPose = [](Framework::ObjectId, Framework::EmitterPose& pose) { ...; return true; };
//   const int id = particles.CreateEmitter();
//   particles.Advance(0.016667f, cameraPosition);
//   particles.PositionBuffer(0)  // the records, far to near
class ParticleSystem final : public System {
 public:
  // Where an owner stands this frame; false when the owner is gone (the emitter then stays
  // where it was). Unset, owners are looked up through the factory.
  using OwnerPoseLookup = std::function<bool(ObjectId owner, EmitterPose& pose)>;

  ParticleSystem();
  ~ParticleSystem() override;
  ParticleSystem(const ParticleSystem&) = delete;
  ParticleSystem& operator=(const ParticleSystem&) = delete;

  // Advances every emitter as seen from the camera the renderer displays.
  void Update(float dt) override;
  void LateInitialize() override;  // gives the renderer its per-emitter maximum
  void LevelStart() override {}
  void LevelExit() override {}
  void LevelClear() override {}
  std::string GetName() override { return "ParticleSystem"; }
  void SendMessage(Message*) override {}

  // Update with a given camera position.
  void Advance(float dt, const gmath::vec3& cameraPosition);

  // A default emitter with the next id (ids are never reused).
  int CreateEmitter();
  // Swaps the last emitter into the removed one's place; an unknown id changes nothing.
  void RemoveEmitter(int id);
  // Null for an unknown id.
  Emitter* GetEmitter(int id);
  // Sizes every emitter's instance arrays to its "maxparticles" and gives the renderer one
  // source per emitter. Call after anything that changes the emitter list or a maximum.
  void SyncRendererBuffers();

  int EmitterCount() const { return int(mEmitters.size()); }
  Emitter& EmitterAt(int index) { return mEmitters[size_t(index)]; }
  // The emitter's records of the last update, far to near (the first live-count entries).
  const std::vector<gmath::vec4>& PositionBuffer(int index) const { return mPositionBuffers[size_t(index)]; }
  const std::vector<gmath::vec4>& ColourBuffer(int index) const { return mColourBuffers[size_t(index)]; }

  OwnerPoseLookup mOwnerPose;

 private:
  bool LookUpOwner(ObjectId owner, EmitterPose& pose) const;
  ParticleRenderer* Renderer() const;

  std::vector<Emitter> mEmitters;
  std::vector<std::vector<gmath::vec4>> mPositionBuffers;  // per emitter: world position, size
  std::vector<std::vector<gmath::vec4>> mColourBuffers;    // per emitter: RGBA
  std::unordered_map<int, int> mIndexById;
  int mNextEmitterId = kFirstEmitterId;
  BackToFrontSorter mSorter;  // shared: emitters update one after another
};

// The particle system of the run; null when there is none (tools, most headless tests).
extern ParticleSystem* gParticles;

}  // namespace Framework
