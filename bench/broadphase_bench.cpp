// Broad-phase costs at level scale: a thousand boxes drifting through the tree with a pair
// search every step, and bursts of segment casts against a thousand resting boxes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "math/gmath.h"
#include "physics/Aabb.h"
#include "physics/BroadPhase.h"
#include "physics/DynamicAabbTree.h"

namespace {

using Framework::Aabb;
using gmath::vec3;

constexpr int kBoxes = 1000;
constexpr int kRays = 10000;
constexpr float kWorldHalfSize = 50.0f;

Aabb BoxAround(const vec3& centre, float halfExtent) {
  const vec3 half(halfExtent, halfExtent, halfExtent);
  return Aabb{centre - half, centre + half};
}

struct MovingBox {
  vec3 position;
  vec3 velocity;
  // Stays -1 until the broad phase hands out a proxy; each later MoveProxy uses this id, so it
  // must stay paired with its box.
  int32_t proxy = -1;
};

// Boxes bounce inside a cube; each step moves them, refits their proxies and searches pairs.
void BM_MovingBoxesPairSearch(benchmark::State& state) {
  // The fixed seed gives the same starting boxes on each run with the same standard library, so
  // timings can be compared.
  std::mt19937 random(7);
  std::uniform_real_distribution<float> place(-kWorldHalfSize, kWorldHalfSize);
  std::uniform_real_distribution<float> speed(-0.5f, 0.5f);
  Framework::BroadPhase broadPhase;
  std::vector<MovingBox> boxes(kBoxes);
  for (MovingBox& box : boxes) {
    box.position = vec3(place(random), place(random), place(random));
    box.velocity = vec3(speed(random), speed(random), speed(random));
    box.proxy = broadPhase.CreateProxy(BoxAround(box.position, 1.0f), nullptr);
    broadPhase.BufferMove(box.proxy);
  }
  size_t pairs = 0;
  for (auto _ : state) {
    for (MovingBox& box : boxes) {
      box.position = box.position + box.velocity;
      for (int axis = 0; axis < 3; ++axis) {
        // The test runs after the move and on the centre, so a box overshoots before turning back:
        // from 49.8 at speed 0.5 it reaches 50.3, flips to -0.5 and is at 49.8 again on the next
        // step.
        if (box.position[axis] < -kWorldHalfSize || box.position[axis] > kWorldHalfSize) box.velocity[axis] *= -1.0f;
      }
      broadPhase.MoveProxy(box.proxy, BoxAround(box.position, 1.0f));
    }
    pairs += broadPhase.FindNewPairs().size();
  }
  // The total covers all steps and is divided by the iteration count: 40, 50 and 60 pairs over
  // three steps report as 50.
  state.counters["pairs/step"] = benchmark::Counter(static_cast<double>(pairs), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_MovingBoxesPairSearch);

void BM_RayCastsAgainstStaticBoxes(benchmark::State& state) {
  std::mt19937 random(11);
  std::uniform_real_distribution<float> place(-kWorldHalfSize, kWorldHalfSize);
  std::uniform_real_distribution<float> size(0.5f, 2.0f);
  Framework::DynamicAabbTree tree;
  for (int i = 0; i < kBoxes; ++i) {
    tree.CreateProxy(BoxAround(vec3(place(random), place(random), place(random)), size(random)), nullptr);
  }
  // Line-of-sight length segments, like the agents' checks.
  std::uniform_real_distribution<float> reach(-10.0f, 10.0f);
  std::vector<Framework::RayCastInput> rays(kRays);
  for (Framework::RayCastInput& ray : rays) {
    ray.start = vec3(place(random), place(random), place(random));
    // Each axis reaches at most 10 units either way, so no segment is longer than about 17.3, the
    // diagonal.
    ray.end = ray.start + vec3(reach(random), reach(random), reach(random));
  }
  size_t leaves = 0;
  for (auto _ : state) {
    for (const Framework::RayCastInput& ray : rays) {
      // The proxies were made with a null shape, so the callback must not touch it; it only counts
      // the leaves the tree reports.
      tree.RayCast(ray, [&](int32_t, Framework::Shape*, const Framework::RayCastInput&) {
        ++leaves;
        return 1.0f;
      });
    }
  }
  benchmark::DoNotOptimize(leaves);
  // Divided by the rays here and by the iterations in the counter: 60,000 leaves over two
  // iterations give 6, then 3 per cast.
  state.counters["leaves/cast"] =
      benchmark::Counter(static_cast<double>(leaves) / kRays, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RayCastsAgainstStaticBoxes);

}  // namespace

BENCHMARK_MAIN();
