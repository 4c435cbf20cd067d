// The main loop's own cost per frame over the twelve placeholder systems, and how many heap
// allocations a frame makes (it should make none).
#include <benchmark/benchmark.h>

#include "CountingNew.h"
#include "core/CoreEngine.h"
#include "core/PlaceholderSystem.h"
#include "core/Profiler.h"
#include "platform/Clock.h"

static void BM_FrameLoopOverPlaceholders(benchmark::State& state) {
  Platform::ManualClock clock(10'000'000'000);
  Framework::CoreEngine engine(clock);
  Framework::gCoreEngine = &engine;
  for (int index = 0; index < Framework::kSystemCount; ++index)
    engine.AddSystem(std::make_unique<Framework::PlaceholderSystem>(index, Framework::kSystemNames[index]));
  engine.InitializeSystems();
  engine.mHooks.beforeFrame = [&clock](uint64_t) { clock.Advance(16'000'000); };
  engine.Step();  // enters the first state

  const uint64_t allocationsBefore = gAllocationCount.load();
  uint64_t frames = 0;
  for (auto _ : state) {
    engine.Step();
    ++frames;
  }
  const uint64_t allocations = gAllocationCount.load() - allocationsBefore;
  state.counters["allocs_per_frame"] = frames ? double(allocations) / double(frames) : 0.0;
  engine.DestroySystems();
  Framework::gCoreEngine = nullptr;
  Framework::ResetProfiler();
}
BENCHMARK(BM_FrameLoopOverPlaceholders);

BENCHMARK_MAIN();
