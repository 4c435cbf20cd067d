// Broad-phase costs at level scale: a thousand boxes drifting through the tree with a pair
// search every step, beside Bullet's btDbvtBroadphase moving the same boxes, and bursts of
// segment casts against a thousand resting boxes.
//
//   broadphase_bench [--repetitions R] [--smoke] [Google Benchmark flags]
//
// Each repetition (default 5) runs our pair search and then Bullet's over the same steps, so a
// load that comes and goes falls on both; the last lines give the ratio ours / Bullet.
#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "math/gmath.h"
#include "physics/Aabb.h"
#include "physics/BroadPhase.h"
#include "physics/DynamicAabbTree.h"
#include "physics_bench_table.h"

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

constexpr int kSteps = 600;  // every pair-search run moves the boxes through the same steps

struct MovingBox {
  vec3 position;
  vec3 velocity;
};

// The boxes as both broad phases start: placed and set moving from the same seed.
std::vector<MovingBox> StartingBoxes() {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> place(-kWorldHalfSize, kWorldHalfSize);
  std::uniform_real_distribution<float> speed(-0.5f, 0.5f);
  std::vector<MovingBox> boxes(kBoxes);
  for (MovingBox& box : boxes) {
    box.position = vec3(place(random), place(random), place(random));
    box.velocity = vec3(speed(random), speed(random), speed(random));
  }
  return boxes;
}

// Boxes bounce inside a cube.
void MoveBox(MovingBox& box) {
  box.position = box.position + box.velocity;
  for (int axis = 0; axis < 3; ++axis) {
    if (box.position[axis] < -kWorldHalfSize || box.position[axis] > kWorldHalfSize) box.velocity[axis] *= -1.0f;
  }
}

// Each step moves the boxes, refits their proxies and searches the pairs of the moved ones.
void BM_MovingBoxesPairSearch(benchmark::State& state) {
  std::vector<MovingBox> boxes = StartingBoxes();
  Framework::BroadPhase broadPhase;
  std::vector<int32_t> proxies;
  for (const MovingBox& box : boxes) {
    proxies.push_back(broadPhase.CreateProxy(BoxAround(box.position, 1.0f), nullptr));
    broadPhase.BufferMove(proxies.back());
  }
  size_t pairs = 0;
  for (auto _ : state) {
    for (size_t i = 0; i < boxes.size(); ++i) {
      MoveBox(boxes[i]);
      broadPhase.MoveProxy(proxies[i], BoxAround(boxes[i].position, 1.0f));
    }
    pairs += broadPhase.FindNewPairs().size();
  }
  state.counters["pairs/step"] = benchmark::Counter(static_cast<double>(pairs), benchmark::Counter::kAvgIterations);
  state.counters["tree height"] = broadPhase.Tree().Height();
}

btVector3 ToBullet(const vec3& v) { return btVector3(v.x, v.y, v.z); }

// The same boxes in Bullet's broad phase with its defaults: each moved proxy is refit and
// queried against both of its trees as it moves, and the new pairs go into its pair cache.
void BM_BulletMovingBoxesPairSearch(benchmark::State& state) {
  std::vector<MovingBox> boxes = StartingBoxes();
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher(&configuration);
  btDbvtBroadphase broadPhase;
  std::vector<btBroadphaseProxy*> proxies;
  const btVector3 half(1.0f, 1.0f, 1.0f);
  for (const MovingBox& box : boxes) {
    const btVector3 centre = ToBullet(box.position);
    proxies.push_back(broadPhase.createProxy(centre - half, centre + half, BOX_SHAPE_PROXYTYPE, nullptr,
                                             btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter,
                                             &dispatcher));
  }
  size_t pairs = 0;
  for (auto _ : state) {
    for (size_t i = 0; i < boxes.size(); ++i) {
      MoveBox(boxes[i]);
      const btVector3 centre = ToBullet(boxes[i].position);
      broadPhase.setAabb(proxies[i], centre - half, centre + half, &dispatcher);
    }
    broadPhase.calculateOverlappingPairs(&dispatcher);
    pairs += static_cast<size_t>(broadPhase.getOverlappingPairCache()->getNumOverlappingPairs());
  }
  // Bullet keeps proxies that stopped moving in a second tree; these boxes never stop.
  state.counters["tree height"] = std::max(0, btDbvt::maxdepth(broadPhase.m_sets[0].m_root) - 1);
  for (btBroadphaseProxy* proxy : proxies) broadPhase.destroyProxy(proxy, &dispatcher);
  state.counters["pairs/step"] = benchmark::Counter(static_cast<double>(pairs), benchmark::Counter::kAvgIterations);
}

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
    ray.end = ray.start + vec3(reach(random), reach(random), reach(random));
  }
  size_t leaves = 0;
  for (auto _ : state) {
    for (const Framework::RayCastInput& ray : rays) {
      tree.RayCast(ray, [&](int32_t, Framework::Shape*, const Framework::RayCastInput&) {
        ++leaves;
        return 1.0f;
      });
    }
  }
  benchmark::DoNotOptimize(leaves);
  state.counters["leaves/cast"] =
      benchmark::Counter(static_cast<double>(leaves) / kRays, benchmark::Counter::kAvgIterations);
}

constexpr const char* kOursName = "pair_search/ours";
constexpr const char* kBulletName = "pair_search/bullet";

// Google Benchmark's own console output, with each pair-search run's processor time per step
// kept by side for the ratio.
class PairSearchReporter final : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
      const std::string name = run.benchmark_name();
      const double microseconds = run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e6;
      for (const char* side : {kOursName, kBulletName})
        if (name.rfind(side, 0) == 0) mMicroseconds[side].push_back(microseconds);
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void PrintRatio() const {
    const auto ours = mMicroseconds.find(kOursName);
    const auto bullet = mMicroseconds.find(kBulletName);
    if (ours == mMicroseconds.end() || bullet == mMicroseconds.end()) return;
    std::vector<double> ratios;
    for (size_t i = 0; i < std::min(ours->second.size(), bullet->second.size()); ++i)
      if (bullet->second[i] > 0) ratios.push_back(ours->second[i] / bullet->second[i]);
    const physics_bench::Spread ratio = physics_bench::SpreadOf(ratios);
    std::printf("\n1,000 moving boxes, pair search per step: ours %.0f us, Bullet %.0f us (medians); "
                "ratio ours / Bullet min / median / max %.2f / %.2f / %.2f\n",
                physics_bench::SpreadOf(ours->second).median, physics_bench::SpreadOf(bullet->second).median,
                ratio.min, ratio.median, ratio.max);
  }

 private:
  std::map<std::string, std::vector<double>> mMicroseconds;
};

// Takes --smoke and --repetitions N out of the arguments Google Benchmark will see.
bool TakeOptions(int& argc, char** argv, bool& smoke, int& repetitions) {
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--smoke") == 0) {
      smoke = true;
    } else if (std::strcmp(argv[i], "--repetitions") == 0) {
      repetitions = i + 1 < argc ? std::atoi(argv[++i]) : 0;
      if (repetitions < 1) {
        std::fprintf(stderr, "--repetitions needs a whole number of at least 1\n");
        return false;
      }
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  bool smoke = false;
  int repetitions = 5;
  if (!TakeOptions(argc, argv, smoke, repetitions)) return 2;
  if (smoke) repetitions = 1;
  for (int repetition = 1; repetition <= repetitions; ++repetition) {
    for (const auto& [name, function] : {std::pair{kOursName, &BM_MovingBoxesPairSearch},
                                         std::pair{kBulletName, &BM_BulletMovingBoxesPairSearch}}) {
      const std::string fullName = std::string(name) + "/rep:" + std::to_string(repetition);
      benchmark::RegisterBenchmark(fullName.c_str(), function)
          ->Iterations(smoke ? 2 : kSteps)
          ->Unit(benchmark::kMicrosecond);
    }
  }
  auto* rays = benchmark::RegisterBenchmark("BM_RayCastsAgainstStaticBoxes", BM_RayCastsAgainstStaticBoxes);
  rays->Unit(benchmark::kMicrosecond);
  if (smoke) rays->Iterations(1);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  PairSearchReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio();
  benchmark::Shutdown();
  return 0;
}
