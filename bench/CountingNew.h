#pragma once
#include <atomic>
#include <cstdint>

// Every operator new of a benchmark program that links CountingNew.cpp goes through this count,
// so a benchmark can report the heap allocations its timed loop makes.
extern std::atomic<uint64_t> gAllocationCount;
