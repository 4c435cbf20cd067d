// Pool costs at level scale: handing out and giving back 10,000 blocks, and walking a full pool.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <new>
#include <vector>

#include "objects/MemoryPool.h"

namespace {

// About the size of a small component: a table pointer, an id, a link and an owner.
struct PooledItem {
  void* table = nullptr;
  int32_t typeId = 1;
  PooledItem* next = nullptr;
  uint64_t owner = 0;
  float value = 1.0f;
};

constexpr int kBlocks = 10000;

void BM_AllocateAndFree10000Blocks(benchmark::State& state) {
  Framework::MemoryPool<PooledItem> pool;
  std::vector<void*> blocks(kBlocks);
  for (auto _ : state) {
    for (void*& block : blocks) block = pool.Allocate(sizeof(PooledItem), 8);
    benchmark::DoNotOptimize(blocks.data());
    for (void* block : blocks) pool.Free(block);
  }
  state.SetItemsProcessed(state.iterations() * kBlocks);
}
BENCHMARK(BM_AllocateAndFree10000Blocks)->Unit(benchmark::kMicrosecond);

void BM_ScanFullPoolOf10000(benchmark::State& state) {
  Framework::MemoryPool<PooledItem> pool;
  for (int i = 0; i < kBlocks; ++i) new (pool.Allocate(sizeof(PooledItem), 8)) PooledItem();
  for (auto _ : state) {
    float sum = 0.0f;
    pool.ForEachLive([&](const PooledItem& item) { sum += item.value; });
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kBlocks);
}
BENCHMARK(BM_ScanFullPoolOf10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
