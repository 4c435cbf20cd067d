#pragma once
#include <cstring>
#include <vector>

// The program's arguments with "--smoke" turned into a minimal Google Benchmark run time: a
// handful of iterations for the test run, whose times mean nothing.
inline std::vector<char*> ArgumentsWithSmokeRun(int argc, char** argv) {
  static char smokeRun[] = "--benchmark_min_time=0.001";
  std::vector<char*> arguments(argv, argv + argc);
  for (char*& argument : arguments)
    if (std::strcmp(argument, "--smoke") == 0) argument = smokeRun;
  return arguments;
}
