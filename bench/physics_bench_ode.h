#pragma once
// A scene built in ODE with the comparison's shared settings, a second peer beside Bullet.
// Only this benchmark uses ODE; the engine never does.
#include <memory>

#include "physics_bench_scenes.h"

namespace physics_bench {

class OdeScene {
 public:
  explicit OdeScene(const SceneSpec& scene);
  ~OdeScene();
  OdeScene(const OdeScene&) = delete;
  OdeScene& operator=(const OdeScene&) = delete;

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
