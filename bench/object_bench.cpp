// Objects at level scale: making and destroying 10,000 objects, walking a full live pool, and
// loading a 5,000-object level against a bare tinyxml2 parse of the same file.
#include <benchmark/benchmark.h>
#include <tinyxml2.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "core/Logger.h"
#include "objects/ComponentType.h"
#include "objects/GameObjectFactory.h"
#include "objects/LevelFile.h"
#include "objects/Transform.h"

namespace {

using namespace Framework;

// The clear sits inside the timed loop, so the item rate covers making and destroying an object
// together.
void BM_CreateAndDestroy10000Objects(benchmark::State& state) {
  GameObjectFactory factory;
  for (auto _ : state) {
    for (int i = 0; i < 10000; ++i) benchmark::DoNotOptimize(factory.mObjects.CreateEmpty("Box"));
    factory.LevelClear();
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_CreateAndDestroy10000Objects)->Unit(benchmark::kMillisecond);

void BM_ScanFullTransformPool(benchmark::State& state) {
  GameObjectFactory factory;
  for (int i = 0; i < 10000; ++i) factory.mObjects.CreateEmpty("Box");
  const MemoryPool<Transform>* pool = factory.mRegistry.LivePool<Transform>(kTransform);
  for (auto _ : state) {
    // A fresh sum per iteration, handed to DoNotOptimize below, keeps the compiler from dropping a
    // walk whose result nothing else reads.
    float sum = 0.0f;
    pool->ForEachLive([&](const Transform& transform) { sum += transform.Translation.x; });
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_ScanFullTransformPool)->Unit(benchmark::kMicrosecond);

// A level of 5,000 objects written by the engine's own writer.
std::string MakeLevelFile() {
  const std::string path = (std::filesystem::temp_directory_path() / "orx_bench_level_5000.xml").string();
  GameObjectFactory factory;
  for (int i = 0; i < 5000; ++i) {
    Composition* object = factory.FindObject(factory.mObjects.CreateEmpty("Box" + std::to_string(i)));
    // Each object gets its own position; object 3, for example, stands at about (1.11, 0.25, -3).
    object->GetTransform()->SetTranslation({float(i) * 0.37f, 1.0f / float(i + 1), -float(i)});
  }
  WriteLevelFile(path, "Bench", factory.mObjects);
  return path;
}

const std::string& LevelFile() {
  // A function static is initialised once, on the first call, so both level benchmarks read one
  // file however often they run.
  static const std::string path = MakeLevelFile();
  return path;
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Reports "load_to_parse": the load's cost over a bare parse of the same file (target: 3 or less).
void BM_LoadLevel5000(benchmark::State& state) {
  GameObjectFactory factory;
  double loadSeconds = 0.0, parseSeconds = 0.0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    {
      // The inner scope destroys the document before the clock is read, so freeing the parsed tree
      // counts towards the parse time.
      tinyxml2::XMLDocument document;
      document.LoadFile(LevelFile().c_str());
      benchmark::DoNotOptimize(document.FirstChild());
    }
    parseSeconds += SecondsSince(start);
    start = std::chrono::steady_clock::now();
    ParsedLevel level = ParseLevelFile(LevelFile());
    ApplyLevel(level, factory.mObjects);
    loadSeconds += SecondsSince(start);
    // Emptying the factory keeps the next iteration from loading on top of this level's objects.
    // The pause only affects the benchmark's own timer; loadSeconds has already been taken.
    state.PauseTiming();
    factory.LevelClear();
    state.ResumeTiming();
  }
  // Both sums span all iterations, so this is a ratio of totals: 0.9 s of loading over 0.3 s of
  // parsing gives 3. The check avoids dividing by zero when no parse time was measured.
  state.counters["load_to_parse"] = parseSeconds > 0.0 ? loadSeconds / parseSeconds : 0.0;
}
BENCHMARK(BM_LoadLevel5000)->Unit(benchmark::kMillisecond);

void BM_BareTinyXmlParse5000(benchmark::State& state) {
  for (auto _ : state) {
    tinyxml2::XMLDocument document;
    document.LoadFile(LevelFile().c_str());
    benchmark::DoNotOptimize(document.FirstChild());
  }
}
BENCHMARK(BM_BareTinyXmlParse5000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
