#include "graphics/Emitter.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "graphics/ParticleRandom.h"
#include "graphics/ParticleSort.h"

namespace Framework {
namespace {

using gmath::vec3;
using gmath::vec4;

vec4 Blend(float t, const vec4& start, const vec4& end) {
  const float s = 1.0f - t;
  return {t * start.x + s * end.x, t * start.y + s * end.y, t * start.z + s * end.z, t * start.w + s * end.w};
}

// Straight up, tilted towards -X, then spun about Y.
vec3 ConeDirection(float tiltRadians, float spinRadians) {
  const float sinTilt = std::sin(tiltRadians);
  return {-sinTilt * std::cos(spinRadians), std::cos(tiltRadians), sinTilt * std::sin(spinRadians)};
}

}  // namespace

Emitter::Emitter() : particles(size_t(kMaxParticlesPerEmitter)), records(size_t(kMaxParticlesPerEmitter)) {}

int Emitter::Capacity() const { return std::clamp(settings.maxParticles, 0, int(particles.size())); }

// ---------------------------------------------------------------- the frame

void Emitter::Update(float dt, const EmitterPose* ownerPose, const vec3& cameraPosition, vec4* positions,
                     vec4* colours, int capacity, BackToFrontSorter& sorter) {
  if (ownerPose) {
    position = ownerPose->position;
    rotation = ownerPose->rotation;
  }
  if (pending > 0) Spawn(pending);
  AgeParticles(dt);
  AdvanceCycle(dt);
  BuildRecords(cameraPosition);
  WriteSorted(positions, colours, capacity, sorter);
}

// A full pool takes what fits and drops the rest of the burst.
void Emitter::Spawn(int count) {
  if (count <= 0) return;
  const int room = Capacity();
  for (int k = 0; k < count; ++k) {
    if (liveCount + k >= room) {
      liveCount += k;
      freeParticle += k;
      return;
    }
    SpawnOne(particles[size_t(liveCount + k)]);
  }
  liveCount += count;
  freeParticle += count;
}

void Emitter::SpawnOne(Particle& particle) {
  const float radius = settings.radius;
  vec3 point, direction;
  if (settings.shape == kEmitterCone) {
    const float a = RandomFloat(-1.0f, 1.0f);
    const float b = RandomFloat(-1.0f, 1.0f);
    const float tilt = RandomFloat(0.0f, settings.angle * kParticleDegreesToRadians);
    const float spin = RandomFloat(0.0f, 360.0f) * kParticleDegreesToRadians;
    direction = ConeDirection(tilt, spin);
    const vec3 baseOffset(b * radius, 0.0f, a * radius);  // a square in the emitter's X-Z plane
    if (local) {
      point = position + baseOffset;
    } else {
      point = position + rotation * baseOffset;
      direction = rotation * direction;
    }
  } else {
    const float depth = RandomFloat(0.0f, 1.0f);
    point = position + (radius * depth) * RandomUnitVector();
    direction = RandomUnitVector();
  }
  particle.spawnOrigin = point;
  particle.offset = vec3();
  particle.localPosition = point - position;
  particle.lifeLeft = particle.fullLife = settings.startLifetime;
  particle.startSize = particle.size = settings.startSize;
  particle.endSize = settings.sizeOverLifetime ? settings.endSize : settings.startSize;
  particle.startColour = particle.colour = settings.startColor;
  particle.endColour = settings.colorOverLifetime ? settings.endColor : settings.startColor;
  particle.startVelocity = particle.velocity = settings.startSpeed * direction;
  particle.endVelocity = (settings.speedOverLifetime ? settings.endSpeed : settings.startSpeed) * direction;
}

// A particle whose life has run out swaps places with the last live one. The one moved into
// its slot is aged in its place without a life test of its own, so it dies a frame later.
void Emitter::AgeParticles(float dt) {
  int i = 0;
  while (i < liveCount) {
    Particle& particle = particles[size_t(i)];
    if (particle.lifeLeft <= 0.0f) {
      particle.lifeLeft = particle.fullLife = 0.0f;
      particle.cameraDistanceSquared = -1.0f;
      std::swap(particle, particles[size_t(liveCount - 1)]);
      --liveCount;
      --freeParticle;
      if (i >= liveCount) break;  // that was the last live one
    }
    UpdateParticle(particles[size_t(i)], dt);
    ++i;
  }
}

// t runs from 1 at birth to 0 at death; it is held in [0, 1] so that a particle aged past its
// end (or born with no life) keeps its end values instead of overshooting them.
void Emitter::UpdateParticle(Particle& particle, float dt) const {
  particle.offset = particle.offset + dt * particle.velocity;
  particle.lifeLeft -= dt;
  const float t = particle.fullLife > 0.0f ? std::clamp(particle.lifeLeft / particle.fullLife, 0.0f, 1.0f) : 0.0f;
  particle.velocity = t * particle.startVelocity + (1.0f - t) * particle.endVelocity;
  particle.size = t * particle.startSize + (1.0f - t) * particle.endSize;
  particle.colour = Blend(t, particle.startColour, particle.endColour);
}

// A cycle that has ended without looping emits nothing more: elapsed no longer advances.
void Emitter::AdvanceCycle(float dt) {
  pending = 0;
  if (settings.maxDuration < clock.elapsed) {
    if (settings.looping) {
      clock.running = true;
      clock.elapsed = 0.0f;
      clock.burstTimer = settings.startDelay + kBurstAtOnce;
    } else {
      clock.running = false;
    }
    return;
  }
  clock.elapsed += dt;
  if (settings.startDelay < clock.burstTimer) {
    pending = settings.emissionRate;
    clock.burstTimer = 0.0f;
  } else {
    clock.burstTimer += dt;
  }
}

void Emitter::BuildRecords(const vec3& cameraPosition) {
  for (int i = 0; i < liveCount; ++i) {
    Particle& particle = particles[size_t(i)];
    const vec3 world = local ? rotation * (particle.localPosition + particle.offset) + position
                             : particle.spawnOrigin + particle.offset;
    particle.cameraDistanceSquared = gmath::LengthSquared(world - cameraPosition);
    records[size_t(i)] = {{world.x, world.y, world.z, particle.size}, particle.colour};
  }
}

void Emitter::WriteSorted(vec4* positions, vec4* colours, int capacity, BackToFrontSorter& sorter) const {
  const int count = std::min({liveCount, capacity, sorter.Capacity()});
  for (int i = 0; i < count; ++i) sorter.SetDistance(i, particles[size_t(i)].cameraDistanceSquared);
  sorter.Sort(count);
  const uint32_t* order = sorter.Order();
  for (int k = 0; k < count; ++k) {
    const ParticleRecord& record = records[order[k]];
    positions[k] = record.positionSize;
    colours[k] = record.colour;
  }
}

// ---------------------------------------------------------------- playback

void Emitter::Reset() {
  clock.running = false;
  settings.looping = false;
  liveCount = freeParticle = pending = 0;
  clock.elapsed = settings.maxDuration;
  for (Particle& particle : particles) {
    particle.offset = vec3();
    particle.spawnOrigin = position;
  }
}

void Emitter::Play() {
  clock.running = true;
  clock.elapsed = 0.0f;
  clock.burstTimer = settings.startDelay + kBurstAtOnce;
}

void Emitter::PlayLooping(bool loop) {
  settings.looping = loop;
  Play();
}

void Emitter::Restart() {
  Reset();
  Play();
}

}  // namespace Framework
