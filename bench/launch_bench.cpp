// The engine as a person meets it, driven through the harness on a copy of the sample game:
// the time from launch to the first frame on screen, the peak memory of the sample scene, and
// the time from a finished script build to the "DLL ReLoaded" line in the editor. Needs a
// display (run it under xvfb-run) and the sample script module built.
//
//   launch_bench [Google Benchmark flags]
#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const std::string kHarness = std::string(ORX_BINARY_DIR) + "/bin/orx-harness";
const fs::path kSourceDir = ORX_SOURCE_DIR;
constexpr auto kPollInterval = std::chrono::milliseconds(1);
constexpr auto kGiveUpAfter = std::chrono::seconds(30);

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

std::string ReadWholeFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

size_t CountOccurrences(const std::string& text, const std::string& what) {
  size_t count = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++count;
  return count;
}

// A copy of the sample game and its script build in a fresh folder, with a private HOME so
// the session log lands where the bench can read it.
class GameCopy {
 public:
  GameCopy() {
    char pattern[] = "/tmp/orx_launch_bench_XXXXXX";
    if (mkdtemp(pattern)) mRoot = pattern;
    if (mRoot.empty()) return;
    fs::copy(kSourceDir / "game", mRoot / "game", fs::copy_options::recursive);
    fs::create_directories(mRoot / "home");
    const fs::path module = kSourceDir / "Scripts/x64/Release/Scripts2.so";
    if (fs::exists(module)) {
      fs::create_directories(WatchedBuild().parent_path());
      fs::copy_file(module, WatchedBuild());
    }
  }
  ~GameCopy() {
    std::error_code ignored;
    if (!mRoot.empty()) fs::remove_all(mRoot, ignored);
  }
  GameCopy(const GameCopy&) = delete;
  GameCopy& operator=(const GameCopy&) = delete;

  bool Ready() const { return !mRoot.empty() && fs::exists(mRoot / "game"); }
  fs::path Root() const { return mRoot; }
  fs::path WatchedBuild() const { return mRoot / "Scripts/x64/Release/Scripts2.so"; }

  // The harness on this copy with the given options; -1 when it could not be started.
  pid_t Launch(const std::vector<std::string>& options) const {
    std::vector<std::string> arguments = {kHarness, "--workdir", (mRoot / "game").string()};
    arguments.insert(arguments.end(), options.begin(), options.end());
    std::vector<std::string> environment = {"HOME=" + (mRoot / "home").string(), "XDG_DOCUMENTS_DIR="};
    for (char** entry = environ; *entry; ++entry) {
      const std::string variable = *entry;
      if (variable.rfind("HOME=", 0) != 0 && variable.rfind("XDG_DOCUMENTS_DIR=", 0) != 0) environment.push_back(variable);
    }
    std::vector<char*> argv, envp;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    for (std::string& variable : environment) envp.push_back(variable.data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, kHarness.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return failed ? -1 : pid;
  }

  std::string SessionLog() const {
    const fs::path folder = mRoot / "home/Documents/ORXEngine";
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) return ReadWholeFile(entry.path());
    return {};
  }

  // Polls the session log until it holds at least count lines with text; false on giving up.
  bool WaitForLog(const std::string& text, size_t count = 1) const {
    const Clock::time_point start = Clock::now();
    while (CountOccurrences(SessionLog(), text) < count) {
      if (Clock::now() - start > kGiveUpAfter) return false;
      std::this_thread::sleep_for(kPollInterval);
    }
    return true;
  }

 private:
  fs::path mRoot;
};

// Waits for the harness to end and returns its peak resident memory in bytes.
double WaitForExit(pid_t pid) {
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return 0.0;
  return double(usage.ru_maxrss) * 1024.0;
}

// From launch to the first frame's picture written (a screenshot of frame 1), then the rest of
// a short run of the sample scene for its peak memory.
void BM_LaunchToFirstFrame(benchmark::State& state) {
  GameCopy game;
  if (!game.Ready()) return state.SkipWithError("could not copy the sample game");
  const fs::path shot = game.Root() / "first.png";
  double peakBytes = 0.0;
  for (auto _ : state) {
    fs::remove(shot);
    const Clock::time_point start = Clock::now();
    const pid_t harness = game.Launch({"--frames", "120", "--shot", "1:" + shot.string()});
    if (harness < 0) return state.SkipWithError("could not start the harness");
    while (!fs::exists(shot) && Clock::now() - start < kGiveUpAfter) std::this_thread::sleep_for(kPollInterval);
    state.SetIterationTime(SecondsSince(start));
    peakBytes = std::max(peakBytes, WaitForExit(harness));
  }
  state.counters["peak_MB"] = peakBytes / (1024.0 * 1024.0);
}
BENCHMARK(BM_LaunchToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The editor running; a new module build lands where the script project's build writes it (a
// new file put in place, as a linker's output is finished), and the time until the editor says
// it reloaded.
void BM_ScriptBuildToReload(benchmark::State& state) {
  GameCopy game;
  if (!game.Ready() || !fs::exists(game.WatchedBuild()))
    return state.SkipWithError("the sample script module is not built");
  const pid_t harness = game.Launch({"--state", "10", "--frames", "100000000", "--dt", "0.016"});
  if (harness < 0) return state.SkipWithError("could not start the harness");
  if (!game.WaitForLog("Script module loaded")) {
    kill(harness, SIGTERM);
    WaitForExit(harness);
    return state.SkipWithError("the editor did not load the script module");
  }
  const std::string build = game.WatchedBuild().string();
  size_t reloads = 0;
  for (auto _ : state) {
    fs::copy_file(build, build + ".new", fs::copy_options::overwrite_existing);
    fs::rename(build + ".new", build);
    const Clock::time_point finished = Clock::now();
    if (!game.WaitForLog("DLL ReLoaded at ", ++reloads)) {
      state.SkipWithError("no reload within half a minute");
      break;
    }
    state.SetIterationTime(SecondsSince(finished));
  }
  kill(harness, SIGTERM);
  WaitForExit(harness);
}
BENCHMARK(BM_ScriptBuildToReload)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
