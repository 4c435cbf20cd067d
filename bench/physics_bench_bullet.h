#pragma once
// A scene built in Bullet with the comparison's shared settings. Only this benchmark uses
// Bullet; the engine never does.
#include <memory>

#include "physics_bench_scenes.h"

namespace physics_bench {

class BulletScene {
 public:
  explicit BulletScene(const SceneSpec& scene);
  ~BulletScene();
  BulletScene(const BulletScene&) = delete;
  BulletScene& operator=(const BulletScene&) = delete;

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
