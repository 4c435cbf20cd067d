#pragma once
#include "graphics/Emitter.h"
#include "graphics/IParticleComponent.h"

namespace Framework {

// Binds one emitter of the particle system to its owner object: the emitter follows the
// owner's Transform. The emitter is made in Initialize (also after cloning, when the clone
// takes a fresh emitter with the source's settings) and removed with the component.
//
// Until it has an emitter (and always, for archetype records, which never get one) the
// component holds the settings and cycle it read or copied, and saves those.
class ParticleComponent final : public IParticleComponent {
 public:
  ParticleComponent() = default;
  // Copies the saved settings, not the emitter: the copy makes its own in Initialize.
  ParticleComponent(const ParticleComponent& source);
  ParticleComponent& operator=(const ParticleComponent&) = delete;
  ~ParticleComponent() override;  // removes the emitter

  void Serialize(Serializer& serializer) override;
  void Deserialize(Serializer& serializer) override;
  void Initialize() override;
  void Inspect() override;
  void EditorUpdate() override;
  uint32_t GetSize() const override { return uint32_t(sizeof(ParticleComponent)); }

  void PlayLooping(bool loop) override;
  void Play() override;
  void Stop() override;
  void Restart() override;
  void StopEmission() override;

  // The inspector's setters (through the undo stack); each returns the value it replaced.
  // A new "maxparticles" is clamped and resizes the emitter's instance arrays.
  EmitterSettings SetSettings(EmitterSettings settings);
  bool SetLocal(bool local);
  float SetElapsed(float elapsed);
  float SetBurstTimer(float burstTimer);

  // The component's emitter; null before Initialize, without a particle system, and for
  // archetype records.
  Emitter* GetEmitter() const;
  // The settings and cycle that are saved: the emitter's, or the component's own without one.
  const EmitterSettings& Settings() const;
  const EmitterClock& Clock() const;

  int mEmitterId = kNoEmitterId;

 private:
  EmitterSettings& EditableSettings();
  EmitterClock& EditableClock();
  void ApplyHeldValuesTo(Emitter& emitter) const;
  void InspectShape(EmitterSettings& edited, bool& changed, bool& restart);
  void InspectTiming(EmitterSettings& edited, bool& changed);
  void InspectOverLifetime(EmitterSettings& edited, bool& changed);

  // Held while there is no emitter.
  EmitterSettings mSettings;
  EmitterClock mClock;
};

}  // namespace Framework
