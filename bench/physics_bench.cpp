// This engine's physics side by side with Bullet and ODE on the same scenes: a box resting on
// the floor, a stack, pyramids, a rain of boxes and a burst of ray casts. Every world runs with
// the same step, iterations, error reduction, slop, damping, friction, restitution and mass,
// and none puts bodies to sleep.
//
//   physics_bench [--size N] [--repetitions R] [--smoke] [Google Benchmark flags]
//
// --size N gives the pyramid and the rain N times their bodies (default 1). Each repetition
// (default 5) runs every scene on our side and then on Bullet's and ODE's, so a load that comes
// and goes on the machine falls on all three; the table shows the spread of the ratios over the
// repetitions.
// --smoke (or ORX_PHYSICS_BENCH_SMOKE=1) runs every scene once at a small size: a check that
// every side builds and steps, with no meaning in its times.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "physics_bench_scenes.h"
#include "physics_bench_table.h"
#include "physics_bench_world.h"

namespace physics_bench {
namespace {

void StepScene(benchmark::State& state, const SceneSpec& scene, MakeSceneWorld make, const char* side,
               ResultsTable& table) {
  const std::unique_ptr<SceneWorld> world = make(scene);
  for (auto _ : state) world->Step();
  table.RecordStats(scene.name, side, world->Stats(), 1);
}

void CastScene(benchmark::State& state, const SceneSpec& scene, MakeSceneWorld make, const char* side,
               ResultsTable& table) {
  const std::unique_ptr<SceneWorld> world = make(scene);
  long hits = 0;
  for (auto _ : state) {
    hits += world->CastRays();
  }
  SceneStats stats = world->Stats();
  const double casts = static_cast<double>(state.iterations()) * static_cast<double>(scene.rays.size());
  stats.hitsPerCast = casts > 0 ? static_cast<double>(hits) / casts : 0.0;
  table.RecordStats(scene.name, side, stats, static_cast<int>(scene.rays.size()));
}

void Register(const SceneSpec& scene, MakeSceneWorld make, const char* side, int repetition, ResultsTable& table,
              bool smoke) {
  const std::string name = scene.name + "/" + side + "/rep:" + std::to_string(repetition);
  benchmark::internal::Benchmark* benchmark = nullptr;
  if (scene.IsRayScene()) {
    benchmark = benchmark::RegisterBenchmark(name.c_str(), [&scene, make, side, &table](benchmark::State& state) {
      CastScene(state, scene, make, side, table);
    });
    if (smoke) benchmark->Iterations(1);
  } else {
    // Every run steps the same stretch of simulated time, so both worlds face the same scene.
    benchmark = benchmark::RegisterBenchmark(name.c_str(), [&scene, make, side, &table](benchmark::State& state) {
      StepScene(state, scene, make, side, table);
    });
    benchmark->Iterations(scene.steps);
  }
  benchmark->Unit(benchmark::kMicrosecond);
}

struct Options {
  bool smoke = false;
  int size = 1;
  int repetitions = 5;
};

// A whole number of at least 1, or 0 when the text is none.
int PositiveNumber(const char* text) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  return end != text && *end == '\0' && value >= 1 && value <= 1000 ? int(value) : 0;
}

// Takes our own options out of the arguments Google Benchmark will see; false on a bad value.
bool TakeOptions(int& argc, char** argv, Options& options) {
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    const bool hasValue = i + 1 < argc;
    if (std::strcmp(argv[i], "--smoke") == 0) {
      options.smoke = true;
    } else if (std::strcmp(argv[i], "--size") == 0 || std::strcmp(argv[i], "--repetitions") == 0) {
      const int value = hasValue ? PositiveNumber(argv[i + 1]) : 0;
      if (value == 0) {
        std::cerr << argv[i] << " needs a whole number from 1 to 1000\n";
        return false;
      }
      int& option = std::strcmp(argv[i], "--size") == 0 ? options.size : options.repetitions;
      option = value;
      ++i;
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  const char* environment = std::getenv("ORX_PHYSICS_BENCH_SMOKE");
  options.smoke = options.smoke || (environment != nullptr && std::strcmp(environment, "0") != 0 && *environment != '\0');
  if (options.smoke) options.repetitions = 1;
  return true;
}

}  // namespace
}  // namespace physics_bench

int main(int argc, char** argv) {
  using namespace physics_bench;
  Options options;
  if (!TakeOptions(argc, argv, options)) return 2;
  const std::vector<SceneSpec> scenes = AllScenes(options.smoke ? SceneSizes::Smoke() : SceneSizes::Scaled(options.size));
  ResultsTable table(scenes);
  for (int repetition = 1; repetition <= options.repetitions; ++repetition) {
    for (const SceneSpec& scene : scenes) {
      Register(scene, MakeEngineWorld, kOurs, repetition, table, options.smoke);
      Register(scene, MakeBulletWorld, kBullet, repetition, table, options.smoke);
      Register(scene, MakeOdeWorld, kOde, repetition, table, options.smoke);
    }
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TableReporter reporter(table);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  table.Print(std::cout);
  benchmark::Shutdown();
  return 0;
}
