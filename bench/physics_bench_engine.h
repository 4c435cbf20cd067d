#pragma once
// A scene built in this engine: real game objects made through the factory, each with a
// Transform, a Body and a Polyhedron, stepped by the physics system with no window.
#include <memory>

#include "physics_bench_scenes.h"

namespace physics_bench {

class EngineScene {
 public:
  explicit EngineScene(const SceneSpec& scene);
  ~EngineScene();
  EngineScene(const EngineScene&) = delete;
  EngineScene& operator=(const EngineScene&) = delete;

  void Step();
  // Casts every ray of the scene and returns the hits, every box a ray crosses counted.
  long CastRays();
  SceneStats Stats() const;

 private:
  struct World;
  std::unique_ptr<World> mWorld;
  const SceneSpec& mScene;
};

}  // namespace physics_bench
