#pragma once
#include <cstdint>
#include <string>

// Facts about the machine for the profiler window.
namespace Platform {

// The processor's brand text with leading blanks removed ("" when unknown).
std::string ProcessorBrand();
int LogicalProcessorCount();
uint64_t TotalPhysicalMemoryBytes();

// Whole-machine processor times in clock ticks since boot; false when they cannot be read.
struct ProcessorTimes {
  uint64_t idle = 0;
  uint64_t busy = 0;  // kernel + user, idle included as the load formula expects
};
bool ReadProcessorTimes(ProcessorTimes& times);

}  // namespace Platform
