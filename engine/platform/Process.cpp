/*
 * Starts child processes with posix_spawnp. StartProgram remembers its children in an unlocked
 * list and reaps ended ones on its next call; RunProgram waits for its own child and keeps it off
 * that list.
 */
#include "platform/Process.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace Platform {

namespace {

std::vector<pid_t> gStartedPrograms;

void ReapEndedPrograms() {
  std::vector<pid_t> running;
  for (pid_t pid : gStartedPrograms)
    if (waitpid(pid, nullptr, WNOHANG) == 0) running.push_back(pid);
  gStartedPrograms.swap(running);
}

int Spawn(const std::vector<std::string>& arguments, pid_t& pid) {
  if (arguments.empty() || arguments[0].empty()) return EINVAL;
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  // Returns the error number itself instead of setting errno, which is why EINVAL above fits the
  // same result.
  return posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
}

}  // namespace

bool StartProgram(const std::vector<std::string>& arguments, std::string& reason) {
  ReapEndedPrograms();
  pid_t pid = 0;
  const int error = Spawn(arguments, pid);
  if (error != 0) {
    reason = (arguments.empty() ? std::string("an empty command") : arguments[0]) + ": " + std::strerror(error);
    return false;
  }
  gStartedPrograms.push_back(pid);
  return true;
}

int RunProgram(const std::vector<std::string>& arguments) {
  pid_t pid = 0;
  if (Spawn(arguments, pid) != 0) return -1;
  int status = 0;
  // A signal can interrupt the wait; it is then simply resumed.
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace Platform
