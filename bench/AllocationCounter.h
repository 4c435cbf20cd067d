#pragma once
// Counts the program's heap allocations: a benchmark reads the count before and after the
// frames it measures. Include it in exactly one file of a program, since it replaces the
// global operator new and delete.
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace bench_support {
inline std::atomic<uint64_t> gAllocationCount{0};
inline uint64_t AllocationCount() { return gAllocationCount.load(std::memory_order_relaxed); }
}  // namespace bench_support

void* operator new(std::size_t size) {
  bench_support::gAllocationCount.fetch_add(1, std::memory_order_relaxed);
  if (void* block = std::malloc(size ? size : 1)) return block;
  throw std::bad_alloc();
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
