/*
 * Backs the global operator new with malloc and a relaxed counter; deletes go straight to free and
 * never lower the count.
 */
#include "CountingNew.h"

#include <cstdlib>
#include <new>

std::atomic<uint64_t> gAllocationCount{0};

void* operator new(std::size_t size) {
  gAllocationCount.fetch_add(1, std::memory_order_relaxed);
  if (void* block = std::malloc(size ? size : 1)) return block;
  throw std::bad_alloc();
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
