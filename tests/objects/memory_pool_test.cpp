#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "objects/MemoryPool.h"

using Framework::BlockPool;
using Framework::MemoryPool;

namespace {

// Shaped like a component: a pointer-sized word, then a 32-bit id.
struct Probe {
  void* link = nullptr;
  int32_t id = 0;
};

std::vector<int32_t> ScanIds(const MemoryPool<Probe>& pool) {
  std::vector<int32_t> ids;
  pool.ForEachLive([&](const Probe& probe) { ids.push_back(probe.id); });
  return ids;
}

bool AllBytesAre(const void* block, size_t size, char fill) {
  const auto* bytes = static_cast<const char*>(block);
  for (size_t i = 0; i < size; ++i)
    if (bytes[i] != fill) return false;
  return true;
}

// Every block still on the free list, taken until the pool runs dry.
std::set<void*> DrainFreeList(BlockPool& pool) {
  std::set<void*> taken;
  while (void* block = pool.Allocate(8, 8)) {
    if (!taken.insert(block).second) break;  // handed out twice: the list loops
  }
  return taken;
}

}  // namespace

TEST(MemoryPool, FreshPoolHandsOutAscendingBlocksAndScansThemInCreationOrder) {
  MemoryPool<Probe> pool(8);
  EXPECT_EQ(pool.BlockSize(), sizeof(Probe));
  for (int32_t i = 0; i < 5; ++i) {
    void* block = pool.Allocate(sizeof(Probe), 8);
    ASSERT_EQ(block, pool.BlockAt(uint32_t(i)));
    new (block) Probe{nullptr, 100 + i};
  }
  EXPECT_EQ(static_cast<char*>(pool.BlockAt(1)) - static_cast<char*>(pool.BlockAt(0)), ptrdiff_t(sizeof(Probe)));
  EXPECT_EQ(ScanIds(pool), (std::vector<int32_t>{100, 101, 102, 103, 104}));
  EXPECT_EQ(pool.LiveCount(), 5u);
  EXPECT_EQ(pool.BytesInUse(), 5 * sizeof(Probe));
  EXPECT_EQ(pool.HighWaterIndex(), 5u);
}

// Creating and destroying in turn: freed blocks are reused last-freed-first, the scan always
// follows addresses, and the high-water mark only falls back on reset.
TEST(MemoryPool, SequenceOfCreatesDestroysAndResetKeepsScanAndMarkRight) {
  enum class Op { Create, Destroy, Reset };
  struct Step {
    Op op;
    int32_t id;  // made or destroyed
    uint32_t expectedBlock;  // for Create: where the new probe lands
    std::vector<int32_t> expectedScan;
    uint32_t expectedMark;
  };
  const Step steps[] = {
      {Op::Create, 1, 0, {1}, 1},
      {Op::Create, 2, 1, {1, 2}, 2},
      {Op::Create, 3, 2, {1, 2, 3}, 3},
      {Op::Destroy, 2, 0, {1, 3}, 3},
      {Op::Create, 4, 1, {1, 4, 3}, 3},  // takes the middle block back, seen at its old place
      {Op::Destroy, 3, 0, {1, 4}, 3},    // the highest block: the mark stays, the scan skips it
      {Op::Create, 5, 2, {1, 4, 5}, 3},
      {Op::Destroy, 1, 0, {4, 5}, 3},
      {Op::Destroy, 4, 0, {5}, 3},
      {Op::Create, 6, 1, {6, 5}, 3},  // last freed, first reused
      {Op::Create, 7, 0, {7, 6, 5}, 3},
      {Op::Create, 8, 3, {7, 6, 5, 8}, 4},  // free list spent: untouched blocks in address order
      {Op::Reset, 0, 0, {}, 0},
      {Op::Create, 9, 0, {9}, 1},
  };

  MemoryPool<Probe> pool(6);
  std::map<int32_t, Probe*> live;
  for (size_t i = 0; i < std::size(steps); ++i) {
    const Step& step = steps[i];
    SCOPED_TRACE("step " + std::to_string(i));
    if (step.op == Op::Create) {
      void* block = pool.Allocate(sizeof(Probe), 8);
      ASSERT_EQ(block, pool.BlockAt(step.expectedBlock));
      live[step.id] = new (block) Probe{nullptr, step.id};
    } else if (step.op == Op::Destroy) {
      pool.Free(live.at(step.id));
      live.erase(step.id);
    } else {
      pool.Reset();
      live.clear();
    }
    EXPECT_EQ(ScanIds(pool), step.expectedScan);
    EXPECT_EQ(pool.HighWaterIndex(), step.expectedMark);
    EXPECT_EQ(pool.LiveCount(), live.size());
    EXPECT_EQ(pool.BytesInUse(), live.size() * sizeof(Probe));
  }
}

TEST(MemoryPool, DefaultPoolHoldsTenThousandBlocksAndScansThemAll) {
  MemoryPool<Probe> pool;
  ASSERT_EQ(pool.Capacity(), Framework::kDefaultPoolCapacity);
  for (int32_t i = 0; i < 10000; ++i) {
    void* block = pool.Allocate(sizeof(Probe), 8);
    ASSERT_NE(block, nullptr) << "allocation " << i + 1;
    new (block) Probe{nullptr, i};
  }
  EXPECT_EQ(pool.Allocate(sizeof(Probe), 8), nullptr);
  EXPECT_EQ(pool.LiveCount(), 10000u);
  EXPECT_EQ(pool.HighWaterIndex(), 10000u);

  int32_t visited = 0;
  bool inOrder = true;
  pool.ForEachLive([&](const Probe& probe) { inOrder = inOrder && probe.id == visited++; });
  EXPECT_EQ(visited, 10000);
  EXPECT_TRUE(inOrder);

  // The end block is still intact behind the last usable one.
  const char* endBlock = static_cast<const char*>(pool.BlockAt(9999)) + pool.BlockSize();
  EXPECT_TRUE(AllBytesAre(endBlock, pool.BlockSize(), 'E'));

  void* last = pool.BlockAt(9999);
  pool.Free(last);
  EXPECT_EQ(pool.Allocate(sizeof(Probe), 8), last);
}

TEST(MemoryPool, FreeingWhatIsNoLiveBlockChangesNothing) {
  MemoryPool<Probe> pool(4);
  void* first = pool.Allocate(sizeof(Probe), 8);
  void* second = pool.Allocate(sizeof(Probe), 8);
  pool.Free(second);
  Probe onStack;
  char* end = static_cast<char*>(pool.BlockAt(3)) + pool.BlockSize();

  struct Case {
    const char* what;
    void* pointer;
  };
  const Case cases[] = {
      {"null", nullptr},
      {"already free", second},
      {"never handed out", pool.BlockAt(3)},
      {"inside a live block", static_cast<char*>(first) + 8},
      {"the end block", end},
      {"past the buffer", end + pool.BlockSize()},
      {"elsewhere", &onStack},
  };
  for (const Case& c : cases) {
    pool.Free(c.pointer);
    EXPECT_EQ(pool.LiveCount(), 1u) << c.what;
    EXPECT_EQ(pool.BytesInUse(), sizeof(Probe)) << c.what;
    EXPECT_TRUE(pool.IsLive(first)) << c.what;
  }

  // The free list still holds each of the three free blocks exactly once.
  const std::set<void*> rest = DrainFreeList(pool);
  EXPECT_EQ(rest, (std::set<void*>{pool.BlockAt(1), pool.BlockAt(2), pool.BlockAt(3)}));
  EXPECT_EQ(pool.LiveCount(), 4u);
}

TEST(MemoryPool, FreeAndEndBlocksArePoisoned) {
  MemoryPool<Probe> pool(3);
  const size_t size = pool.BlockSize();
  EXPECT_EQ(pool.TotalSize(), 4 * size);
  const char* endBlock = static_cast<const char*>(pool.BlockAt(2)) + size;
  EXPECT_TRUE(AllBytesAre(pool.BlockAt(0), 3 * size, 'F'));
  EXPECT_TRUE(AllBytesAre(endBlock, size, 'E'));

  void* block = pool.Allocate(sizeof(Probe), 8);
  std::memset(block, 0x11, size);
  pool.Free(block);
  EXPECT_TRUE(AllBytesAre(block, size, 'F'));

  block = pool.Allocate(sizeof(Probe), 8);
  std::memset(block, 0x22, size);
  pool.Reset();
  EXPECT_TRUE(AllBytesAre(pool.BlockAt(0), 3 * size, 'F'));
  EXPECT_TRUE(AllBytesAre(endBlock, size, 'E'));
}

TEST(MemoryPool, SmallCapacityRunsOutAtItsSize) {
  MemoryPool<Probe> pool(3);
  EXPECT_EQ(DrainFreeList(pool).size(), 3u);
  EXPECT_EQ(pool.HighWaterIndex(), 3u);
  EXPECT_EQ(pool.BlockAt(3), nullptr);
  pool.Reset();
  EXPECT_EQ(pool.LiveCount(), 0u);
  EXPECT_TRUE(ScanIds(pool).empty());

  MemoryPool<Probe> none(0);
  EXPECT_EQ(none.Allocate(sizeof(Probe), 8), nullptr);
  none.Free(nullptr);
  none.Reset();
  EXPECT_TRUE(ScanIds(none).empty());
}

TEST(MemoryPool, BlocksSuitTheirTypeAndCountTheRequestedBytes) {
  struct Twelve {
    int32_t a, b, c;
  };
  struct alignas(16) Wide {
    double x[3];
  };
  MemoryPool<Twelve> twelves(4);
  MemoryPool<Wide> wides(4);
  EXPECT_EQ(twelves.BlockSize(), 16u);
  EXPECT_EQ(wides.BlockSize(), sizeof(Wide));
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(reinterpret_cast<uintptr_t>(twelves.Allocate(sizeof(Twelve), 8)) % 8, 0u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(wides.Allocate(sizeof(Wide), 16)) % 16, 0u);
  }

  // Bytes in use go back to zero even though each request was smaller than its block.
  EXPECT_EQ(twelves.BytesInUse(), 4 * sizeof(Twelve));
  for (uint32_t i = 0; i < 4; ++i) twelves.Free(twelves.BlockAt(i));
  EXPECT_EQ(twelves.BytesInUse(), 0u);

  // A request the block cannot hold gets nothing.
  EXPECT_EQ(twelves.Allocate(twelves.BlockSize() + 1, 8), nullptr);
  EXPECT_EQ(twelves.LiveCount(), 0u);
}

// The buffer is poisoned in chunks as the pool grows: blocks far past the first chunk are
// poisoned when handed back and again by a reset, and the order stays address order.
TEST(MemoryPool, BlocksPastTheFirstChunkArePoisonedAsThePoolGrows) {
  MemoryPool<Probe> pool;
  const size_t size = pool.BlockSize();
  constexpr uint32_t kUsed = 9000;  // well past 64 KB of 16-byte blocks
  for (uint32_t i = 0; i < kUsed; ++i) std::memset(pool.Allocate(sizeof(Probe), 8), 0x33, size);
  EXPECT_TRUE(AllBytesAre(pool.BlockAt(kUsed), size, 'F'));  // the next untouched block, poisoned ahead
  pool.Free(pool.BlockAt(8000));
  EXPECT_TRUE(AllBytesAre(pool.BlockAt(8000), size, 'F'));
  EXPECT_EQ(pool.Allocate(sizeof(Probe), 8), pool.BlockAt(8000));
  pool.Reset();
  EXPECT_TRUE(AllBytesAre(pool.BlockAt(0), kUsed * size, 'F'));
  EXPECT_EQ(pool.Allocate(sizeof(Probe), 8), pool.BlockAt(0));
  EXPECT_EQ(pool.Allocate(sizeof(Probe), 8), pool.BlockAt(1));
}
