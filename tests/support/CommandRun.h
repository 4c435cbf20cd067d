#pragma once
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace OrxTest {

struct CommandResult {
  int exitCode = -1;  // -1 when the command did not start or did not exit normally
  std::string output;
};

// Runs a command line of our own (fixed arguments, no outside input) and collects its output.
inline CommandResult RunCommand(const std::string& command) {
  CommandResult result;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return result;
  char buffer[4096];
  while (size_t read = fread(buffer, 1, sizeof buffer, pipe)) result.output.append(buffer, read);
  const int status = pclose(pipe);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

}  // namespace OrxTest
