#pragma once
// A scene built in one physics library with the comparison's shared settings: this engine
// (real game objects made through the factory, each with a Transform, a Body and a Polyhedron,
// stepped by the physics system with no window), Bullet or ODE. Only this benchmark links
// Bullet and ODE; the engine never does.
#include <memory>

#include "physics_bench_scenes.h"

namespace physics_bench {

class SceneWorld {
 public:
  virtual ~SceneWorld() = default;
  virtual void Step() = 0;
  // Casts every ray of the scene and returns the hits, every box a ray crosses counted.
  virtual long CastRays() = 0;
  virtual SceneStats Stats() const = 0;
};

// Each builds the scene, which must outlive the world.
using MakeSceneWorld = std::unique_ptr<SceneWorld> (*)(const SceneSpec& scene);
std::unique_ptr<SceneWorld> MakeEngineWorld(const SceneSpec& scene);
std::unique_ptr<SceneWorld> MakeBulletWorld(const SceneSpec& scene);
std::unique_ptr<SceneWorld> MakeOdeWorld(const SceneSpec& scene);

}  // namespace physics_bench
