// This engine's physics side by side with Bullet on the same scenes: a box resting on the
// floor, a stack, a pyramid, a rain of boxes and a burst of ray casts. Both worlds run with
// the same step, iterations, error reduction, slop, damping, friction and mass.
//
//   physics_bench [--smoke] [Google Benchmark flags]
//
// --smoke (or ORX_PHYSICS_BENCH_SMOKE=1) runs every scene once at a small size: a check that
// both sides build and step, with no meaning in its times.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "physics_bench_bullet.h"
#include "physics_bench_engine.h"
#include "physics_bench_scenes.h"
#include "physics_bench_table.h"

namespace physics_bench {
namespace {

template <typename World>
void StepScene(benchmark::State& state, const SceneSpec& scene, const char* side, ResultsTable& table) {
  World world(scene);
  for (auto _ : state) world.Step();
  table.RecordStats(scene.name, side, world.Stats(), 1);
}

template <typename World>
void CastScene(benchmark::State& state, const SceneSpec& scene, const char* side, ResultsTable& table) {
  World world(scene);
  long hits = 0;
  for (auto _ : state) {
    hits += world.CastRays();
  }
  SceneStats stats = world.Stats();
  const double casts = static_cast<double>(state.iterations()) * static_cast<double>(scene.rays.size());
  stats.hitsPerCast = casts > 0 ? static_cast<double>(hits) / casts : 0.0;
  table.RecordStats(scene.name, side, stats, static_cast<int>(scene.rays.size()));
}

template <typename World>
void Register(const SceneSpec& scene, const char* side, ResultsTable& table, bool smoke) {
  const std::string name = scene.name + "/" + side;
  benchmark::internal::Benchmark* benchmark = nullptr;
  if (scene.IsRayScene()) {
    benchmark = benchmark::RegisterBenchmark(name.c_str(), [&scene, side, &table](benchmark::State& state) {
      CastScene<World>(state, scene, side, table);
    });
    if (smoke) benchmark->Iterations(1);
  } else {
    // Every run steps the same stretch of simulated time, so both worlds face the same scene.
    benchmark = benchmark::RegisterBenchmark(name.c_str(), [&scene, side, &table](benchmark::State& state) {
      StepScene<World>(state, scene, side, table);
    });
    benchmark->Iterations(scene.steps);
  }
  benchmark->Unit(benchmark::kMicrosecond)->UseRealTime();
}

// Removes --smoke from the arguments Google Benchmark will see.
bool TakeSmokeFlag(int& argc, char** argv) {
  bool smoke = false;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--smoke") == 0) {
      smoke = true;
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  const char* environment = std::getenv("ORX_PHYSICS_BENCH_SMOKE");
  return smoke || (environment != nullptr && std::strcmp(environment, "0") != 0 && *environment != '\0');
}

}  // namespace
}  // namespace physics_bench

int main(int argc, char** argv) {
  using namespace physics_bench;
  const bool smoke = TakeSmokeFlag(argc, argv);
  const std::vector<SceneSpec> scenes = AllScenes(smoke ? SceneSizes::Smoke() : SceneSizes{});
  ResultsTable table(scenes);
  for (const SceneSpec& scene : scenes) {
    Register<EngineScene>(scene, kOurs, table, smoke);
    Register<BulletScene>(scene, kBullet, table, smoke);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TableReporter reporter(table);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  table.Print(std::cout);
  benchmark::Shutdown();
  return 0;
}
