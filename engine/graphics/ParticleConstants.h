#pragma once

// Tuning and limits of the particle emitters, in one place.
namespace Framework {

// Every emitter's pool, record list and instance buffers hold this many particles; a
// "maxparticles" from a file or the inspector is clamped to [0, this].
inline constexpr int kMaxParticlesPerEmitter = 10000;

inline constexpr float kParticleDegreesToRadians = 0.017453292f;

// Emitter ids start here and are never reused during a run.
inline constexpr int kFirstEmitterId = 0;
inline constexpr int kNoEmitterId = -1;

// A burst timer above the burst interval starts a burst at the next update.
inline constexpr float kBurstAtOnce = 1.0f;

}  // namespace Framework
