#pragma once
#include <string>
#include <vector>

#include "graphics/ParticleConstants.h"
#include "math/gmath.h"
#include "objects/ObjectId.h"

namespace Framework {

class BackToFrontSorter;

enum EmitterShape : int { kEmitterSphere = 0, kEmitterCone = 1 };
inline constexpr int kEmitterShapeCount = 2;
// The inspector's shape combo items.
inline constexpr const char* kEmitterShapeNames[kEmitterShapeCount] = {"Sphere", "Cone"};

// One particle of an emitter's pool.
struct Particle {
  gmath::vec3 spawnOrigin;
  gmath::vec3 offset;  // travelled since spawning
  gmath::vec3 velocity;
  gmath::vec3 startVelocity;
  gmath::vec3 endVelocity;
  gmath::vec3 localPosition;  // spawn point relative to the emitter
  float startSize = 0.0f;
  float endSize = 0.0f;
  float size = 1.0f;
  gmath::vec4 colour{1.0f, 1.0f, 1.0f, 1.0f};
  gmath::vec4 startColour{1.0f, 1.0f, 1.0f, 1.0f};
  gmath::vec4 endColour{1.0f, 1.0f, 1.0f, 1.0f};
  float lifeLeft = 5.0f;
  float fullLife = 5.0f;
  float cameraDistanceSquared = -1.0f;
};

// What the instanced draw takes per particle: world position with the size in w, and colour.
struct ParticleRecord {
  gmath::vec4 positionSize;
  gmath::vec4 colour;
};

// What a designer sets on an emitter: saved in level files, copied to clones, and undone as
// one value by the inspector.
struct EmitterSettings {
  float maxDuration = 5.0f;    // length of one emission cycle
  float startLifetime = 5.0f;  // life of a new particle, seconds
  bool looping = true;         // start a new cycle when one ends
  float startDelay = 0.5f;     // seconds between bursts
  bool speedOverLifetime = false;
  float startSpeed = 1.0f;
  float endSpeed = 1.0f;
  bool sizeOverLifetime = false;
  float startSize = 10.0f;  // the particle shader draws a size of 10 one world unit across
  float endSize = 10.0f;
  bool colorOverLifetime = false;
  gmath::vec4 startColor{1.0f, 1.0f, 1.0f, 1.0f};
  gmath::vec4 endColor{1.0f, 1.0f, 1.0f, 1.0f};
  int maxParticles = kMaxParticlesPerEmitter;  // most live particles, 0 .. kMaxParticlesPerEmitter
  int emissionRate = 2;                        // particles per burst
  float angle = 10.0f;                         // cone opening, degrees
  float radius = 1.0f;                         // sphere radius, or half width of the cone's base
  int shape = kEmitterSphere;
  int texture = 0;             // texture index
  std::string unknownTexture;  // a texture name read that the library lacks; saved back as read
};

// Where an emitter is in its emission cycle.
struct EmitterClock {
  float elapsed = 5.0f;     // time into the current cycle
  bool running = false;     // a cycle is playing (reported; emission does not test it)
  float burstTimer = 1.0f;  // time since the last burst
};

// Where an emitter's owner stands this frame.
struct EmitterPose {
  gmath::vec3 position;
  gmath::mat3 rotation;
};

// One particle effect: a pool of particles spawned in bursts from a sphere or a cone, aged,
// moved, resized and recoloured over their lives, and handed to the renderer as records sorted
// far to near. The pool and the records are allocated once; spawning and dying only move
// particles within the pool.
class Emitter {
 public:
  Emitter();

  // One frame, in order: follow the owner (skipped when it is gone: null pose), spawn what the
  // last update asked for, age the particles, advance the cycle, build the records and write
  // them far to near into the instance arrays (at most `capacity` of them).
  void Update(float dt, const EmitterPose* ownerPose, const gmath::vec3& cameraPosition, gmath::vec4* positions,
              gmath::vec4* colours, int capacity, BackToFrontSorter& sorter);

  // The steps of Update, for tests and the benchmark.
  void Spawn(int count);
  void AgeParticles(float dt);
  void AdvanceCycle(float dt);
  void BuildRecords(const gmath::vec3& cameraPosition);
  void WriteSorted(gmath::vec4* positions, gmath::vec4* colours, int capacity, BackToFrontSorter& sorter) const;

  // No live particles, nothing playing, not looping.
  void Reset();
  // A new cycle whose first update starts a burst.
  void Play();
  void PlayLooping(bool loop);
  void Restart();
  // The current cycle finishes and no new one starts.
  void StopEmission() { settings.looping = false; }

  // The most particles the pool may hold live: "maxparticles", within the pool.
  int Capacity() const;

  gmath::vec3 position;  // the owner's world position, copied each update
  gmath::mat3 rotation;  // the owner's world rotation, copied each update
  ObjectId owner = 0;
  EmitterSettings settings;
  EmitterClock clock;
  bool local = false;  // particles move with the emitter; not saved
  int id = kNoEmitterId;
  int liveCount = 0;     // the first this many particles of the pool are live
  int freeParticle = 0;  // a second live counter, saved as "freeparticle"
  int pending = 0;       // particles to spawn at the next update
  std::vector<Particle> particles;
  std::vector<ParticleRecord> records;

 private:
  void SpawnOne(Particle& particle);
  void UpdateParticle(Particle& particle, float dt) const;
};

}  // namespace Framework
