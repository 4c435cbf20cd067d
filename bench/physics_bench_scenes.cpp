#include "physics_bench_scenes.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace physics_bench {

using gmath::vec3;

namespace {

constexpr float kPi = 3.14159265f;

// The floor every stepped scene stands on: its top face is the plane y = 0.
BoxSpec Ground() {
  BoxSpec ground;
  ground.centre = vec3(0.0f, -1.0f, 0.0f);
  ground.halfExtents = vec3(50.0f, 1.0f, 50.0f);
  ground.dynamic = false;
  return ground;
}

BoxSpec UnitBoxAt(const vec3& centre) {
  BoxSpec box;
  box.centre = centre;
  return box;
}

gmath::mat3 RandomRotation(std::mt19937& random) {
  std::uniform_real_distribution<float> component(-1.0f, 1.0f);
  std::uniform_real_distribution<float> angle(0.0f, 2.0f * kPi);
  vec3 axis(component(random), component(random), component(random));
  if (gmath::LengthSquared(axis) < 1e-4f) axis = vec3(0.0f, 1.0f, 0.0f);
  return gmath::RotationFromAxisAngle(axis, angle(random));
}

SceneSpec SteppedScene(const std::string& name, const SceneSizes& sizes) {
  SceneSpec scene;
  scene.name = name;
  scene.steps = sizes.steps;
  scene.boxes.push_back(Ground());
  return scene;
}

}  // namespace

float SceneSpec::TopHeight() const {
  float top = 0.0f;
  for (const BoxSpec& box : boxes) {
    if (box.dynamic) top = std::max(top, box.centre.y);
  }
  return top;
}

SceneSizes SceneSizes::Smoke() {
  SceneSizes sizes;
  sizes.steps = 20;
  sizes.stackHeight = 3;
  sizes.pyramidBase = 4;
  sizes.rainBoxes = 30;
  sizes.rayTargets = 40;
  sizes.rays = 100;
  sizes.largePyramids = false;
  return sizes;
}

SceneSizes SceneSizes::Scaled(int factor) {
  SceneSizes sizes;
  factor = std::max(factor, 1);
  sizes.pyramidBase = PyramidBaseFor(PyramidBoxCount(sizes.pyramidBase) * factor);
  sizes.rainBoxes *= factor;
  return sizes;
}

int PyramidBoxCount(int base) { return base * (base + 1) / 2; }

int PyramidBaseFor(int count) {
  int base = 1;
  while (PyramidBoxCount(base) < count) ++base;
  return base;
}

SceneSpec RestingBoxScene(const SceneSizes& sizes) {
  SceneSpec scene = SteppedScene("resting_box", sizes);
  scene.boxes.push_back(UnitBoxAt(vec3(0.0f, 0.5f, 0.0f)));
  return scene;
}

// Unit boxes exactly on top of each other, so every contact starts at rest.
SceneSpec StackScene(const SceneSizes& sizes) {
  SceneSpec scene = SteppedScene("stack_" + std::to_string(sizes.stackHeight), sizes);
  for (int level = 0; level < sizes.stackHeight; ++level) {
    scene.boxes.push_back(UnitBoxAt(vec3(0.0f, 0.5f + static_cast<float>(level), 0.0f)));
  }
  return scene;
}

// A wall of rows, each one box shorter than the one below and resting on two boxes of it; the
// boxes of a row stand an eighth of a box apart.
SceneSpec PyramidScene(const SceneSizes& sizes) {
  const int base = sizes.pyramidBase;
  SceneSpec scene = SteppedScene("pyramid_" + std::to_string(base), sizes);
  constexpr float kSpacing = 1.125f;
  for (int row = 0; row < base; ++row) {
    const int count = base - row;
    const float firstX = -0.5f * kSpacing * static_cast<float>(count - 1);
    for (int i = 0; i < count; ++i) {
      const float x = firstX + kSpacing * static_cast<float>(i);
      scene.boxes.push_back(UnitBoxAt(vec3(x, 0.5f + static_cast<float>(row), 0.0f)));
    }
  }
  return scene;
}

// Boxes in ten layers of a square grid above the floor, turned at random and nudged off the
// grid, dropped all at once.
SceneSpec RainScene(const SceneSizes& sizes) {
  SceneSpec scene = SteppedScene("rain_" + std::to_string(sizes.rainBoxes), sizes);
  constexpr int kLayers = 10;
  constexpr float kSpacing = 2.0f;
  const int perLayer = (sizes.rainBoxes + kLayers - 1) / kLayers;
  const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(perLayer))));
  const float firstXZ = -0.5f * kSpacing * static_cast<float>(side - 1);
  std::mt19937 random(1234);
  std::uniform_real_distribution<float> nudge(-0.25f, 0.25f);
  for (int n = 0; n < sizes.rainBoxes; ++n) {
    const int layer = n / perLayer;
    const int cell = n % perLayer;
    BoxSpec box;
    box.centre = vec3(firstXZ + kSpacing * static_cast<float>(cell % side) + nudge(random),
                      3.0f + kSpacing * static_cast<float>(layer) + nudge(random),
                      firstXZ + kSpacing * static_cast<float>(cell / side) + nudge(random));
    box.rotation = RandomRotation(random);
    scene.boxes.push_back(box);
  }
  return scene;
}

// Resting boxes of mixed sizes spread through a 100 m cube, and line-of-sight length
// segments (up to 10 m along each axis) through the same cube.
SceneSpec RayScene(const SceneSizes& sizes) {
  SceneSpec scene;
  scene.name = "rays_" + std::to_string(sizes.rays);
  constexpr float kHalfSize = 50.0f;
  std::mt19937 random(11);
  std::uniform_real_distribution<float> place(-kHalfSize, kHalfSize);
  std::uniform_real_distribution<float> size(0.5f, 2.0f);
  std::uniform_real_distribution<float> reach(-10.0f, 10.0f);
  for (int i = 0; i < sizes.rayTargets; ++i) {
    BoxSpec box;
    box.centre = vec3(place(random), place(random), place(random));
    const float halfExtent = size(random);
    box.halfExtents = vec3(halfExtent, halfExtent, halfExtent);
    box.rotation = RandomRotation(random);
    box.dynamic = false;
    scene.boxes.push_back(box);
  }
  scene.rays.resize(static_cast<size_t>(sizes.rays));
  for (Segment& ray : scene.rays) {
    ray.start = vec3(place(random), place(random), place(random));
    ray.end = ray.start + vec3(reach(random), reach(random), reach(random));
  }
  return scene;
}

std::vector<SceneSpec> AllScenes(const SceneSizes& sizes) {
  std::vector<SceneSpec> scenes = {RestingBoxScene(sizes), StackScene(sizes), PyramidScene(sizes)};
  for (int base : {29, 41}) {
    if (!sizes.largePyramids || base <= sizes.pyramidBase) continue;
    SceneSizes larger = sizes;
    larger.pyramidBase = base;
    scenes.push_back(PyramidScene(larger));
  }
  scenes.push_back(RainScene(sizes));
  scenes.push_back(RayScene(sizes));
  return scenes;
}

}  // namespace physics_bench
