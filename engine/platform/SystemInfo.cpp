#include "platform/SystemInfo.h"

#include <cpuid.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace Platform {

std::string ProcessorBrand() {
  unsigned int registers[12] = {};
  unsigned int highestLeaf = __get_cpuid_max(0x80000000, nullptr);
  if (highestLeaf < 0x80000004) return {};
  for (unsigned int leaf = 0; leaf < 3; ++leaf)
    __get_cpuid(0x80000002 + leaf, &registers[leaf * 4], &registers[leaf * 4 + 1],
                &registers[leaf * 4 + 2], &registers[leaf * 4 + 3]);
  char brand[49] = {};
  std::memcpy(brand, registers, 48);
  const char* start = brand;
  while (*start == ' ') ++start;
  return start;
}

int LogicalProcessorCount() {
  long count = sysconf(_SC_NPROCESSORS_ONLN);
  return count > 0 ? int(count) : 1;
}

uint64_t TotalPhysicalMemoryBytes() {
  struct sysinfo info {};
  if (sysinfo(&info) != 0) return 0;
  return uint64_t(info.totalram) * info.mem_unit;
}

// The kernel's idle time is part of the system times the load formula divides by, as on the
// platform the formula comes from (kernel time there includes idle time).
bool ReadProcessorTimes(ProcessorTimes& times) {
  FILE* stat = std::fopen("/proc/stat", "r");
  if (!stat) return false;
  unsigned long long user = 0, nice = 0, system = 0, idle = 0, iowait = 0, irq = 0, softirq = 0;
  int read = std::fscanf(stat, "cpu %llu %llu %llu %llu %llu %llu %llu", &user, &nice, &system,
                         &idle, &iowait, &irq, &softirq);
  std::fclose(stat);
  if (read < 4) return false;
  times.idle = idle + iowait;
  times.busy = user + nice + system + irq + softirq + times.idle;
  return true;
}

}  // namespace Platform
