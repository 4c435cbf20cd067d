// The engine as a person meets it, driven through the harness on a copy of the sample game:
// the time from launch to the first frame on screen and the peak memory of the sample scene,
// each beside a bare SDL2 + GL program, and the time from a finished script build to the
// "DLL ReLoaded" line in the editor. Needs a display (run it under xvfb-run) and the sample
// script module built.
//
//   launch_bench [Google Benchmark flags]
#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const std::string kHarness = std::string(ORX_BINARY_DIR) + "/bin/orx-harness";
const std::string kBare = std::string(ORX_BINARY_DIR) + "/bin/launch_bench_bare";
// The engine's window as it opens (kDefaultWindowWidth and kDefaultWindowHeight).
constexpr int kWindowWidth = 1366;
constexpr int kWindowHeight = 768;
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

// The descriptor a started program finds its presented pipe on.
constexpr int kPresentedFd = 3;

// Starts arguments[0] with its output discarded and, when presentedPipe is a pipe's write end,
// that end as kPresentedFd; -1 when it could not be started.
pid_t Spawn(std::vector<std::string> arguments, std::vector<std::string> environment, int presentedPipe) {
  std::vector<char*> argv, envp;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  for (std::string& variable : environment) envp.push_back(variable.data());
  argv.push_back(nullptr);
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  if (presentedPipe >= 0) posix_spawn_file_actions_adddup2(&actions, presentedPipe, kPresentedFd);
  pid_t pid = -1;
  const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return failed ? -1 : pid;
}

// A pipe whose write end a started program reports its first presented frame on.
class PresentedPipe {
 public:
  PresentedPipe() {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) == 0) {
      mRead = ends[0];
      mWrite = ends[1];
    }
  }
  ~PresentedPipe() {
    CloseWriteEnd();
    if (mRead >= 0) close(mRead);
  }
  PresentedPipe(const PresentedPipe&) = delete;
  PresentedPipe& operator=(const PresentedPipe&) = delete;

  int WriteEnd() const { return mWrite; }
  // Once the program is started, so that its ending shows as the end of the pipe.
  void CloseWriteEnd() {
    if (mWrite >= 0) close(mWrite);
    mWrite = -1;
  }
  // True when the byte came; false when the program ended or gave up first.
  bool WaitForFrame() const {
    pollfd ready{mRead, POLLIN, 0};
    const int timeout = int(std::chrono::duration_cast<std::chrono::milliseconds>(kGiveUpAfter).count());
    char presented = 0;
    return poll(&ready, 1, timeout) == 1 && read(mRead, &presented, 1) == 1;
  }

 private:
  int mRead = -1;
  int mWrite = -1;
};

// The shared objects a running process has mapped.
size_t MappedLibraries(pid_t pid) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  std::set<std::string> libraries;
  for (std::string line; std::getline(maps, line);) {
    const auto path = line.find('/');
    if (path != std::string::npos && line.find(".so", path) != std::string::npos) libraries.insert(line.substr(path));
  }
  return libraries.size();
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

  // The harness on this copy with the given options; -1 when it could not be started. With a
  // presented pipe, the harness writes a byte to it once its first frame is on screen.
  pid_t Launch(const std::vector<std::string>& options, int presentedPipe = -1) const {
    std::vector<std::string> arguments = {kHarness, "--workdir", (mRoot / "game").string()};
    arguments.insert(arguments.end(), options.begin(), options.end());
    if (presentedPipe >= 0) arguments.insert(arguments.end(), {"--presented-fd", std::to_string(kPresentedFd)});
    std::vector<std::string> environment = {"HOME=" + (mRoot / "home").string(), "XDG_DOCUMENTS_DIR="};
    for (char** entry = environ; *entry; ++entry) {
      const std::string variable = *entry;
      if (variable.rfind("HOME=", 0) != 0 && variable.rfind("XDG_DOCUMENTS_DIR=", 0) != 0) environment.push_back(variable);
    }
    return Spawn(arguments, environment, presentedPipe);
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

// One launch of a program that reports its first presented frame: seconds from the start to
// that frame, the libraries mapped then, and the peak resident memory of the whole run.
struct LaunchFigures {
  bool presented = false;
  double seconds = 0.0;
  size_t libraries = 0;
  double peakBytes = 0.0;
};

template <typename Start>
LaunchFigures MeasureLaunch(Start start) {
  LaunchFigures figures;
  PresentedPipe presented;
  const Clock::time_point launched = Clock::now();
  const pid_t pid = start(presented.WriteEnd());
  presented.CloseWriteEnd();
  if (pid < 0) return figures;
  figures.presented = presented.WaitForFrame();
  figures.seconds = SecondsSince(launched);
  figures.libraries = MappedLibraries(pid);
  if (!figures.presented) kill(pid, SIGTERM);
  figures.peakBytes = WaitForExit(pid);
  return figures;
}

// From launch to the first frame on screen, and the peak memory of a short run of the sample
// scene, beside a bare SDL2 + GL program that opens the same window and presents one cleared
// frame, started in turn in the same iterations.
void BM_LaunchToFirstFrame(benchmark::State& state) {
  GameCopy game;
  if (!game.Ready()) return state.SkipWithError("could not copy the sample game");
  const std::vector<std::string> bareArguments = {kBare, std::to_string(kWindowWidth), std::to_string(kWindowHeight),
                                                  std::to_string(kPresentedFd)};
  std::vector<std::string> environment;
  for (char** entry = environ; *entry; ++entry) environment.push_back(*entry);
  double engineSeconds = 0.0, bareSeconds = 0.0, enginePeak = 0.0, barePeak = 0.0;
  size_t libraries = 0;
  for (auto _ : state) {
    const LaunchFigures bare = MeasureLaunch([&](int pipe) { return Spawn(bareArguments, environment, pipe); });
    const LaunchFigures engine = MeasureLaunch([&](int pipe) { return game.Launch({"--frames", "120"}, pipe); });
    if (!bare.presented || !engine.presented) return state.SkipWithError("a program presented no frame");
    state.SetIterationTime(engine.seconds);
    engineSeconds += engine.seconds;
    bareSeconds += bare.seconds;
    enginePeak = std::max(enginePeak, engine.peakBytes);
    barePeak = std::max(barePeak, bare.peakBytes);
    libraries = engine.libraries;
  }
  const double iterations = double(state.iterations());
  state.counters["bare_ms"] = bareSeconds / iterations * 1000.0;
  state.counters["launch_ratio"] = bareSeconds > 0.0 ? engineSeconds / bareSeconds : 0.0;
  state.counters["peak_MB"] = enginePeak / (1024.0 * 1024.0);
  state.counters["bare_peak_MB"] = barePeak / (1024.0 * 1024.0);
  state.counters["memory_ratio"] = barePeak > 0.0 ? enginePeak / barePeak : 0.0;
  state.counters["libraries"] = double(libraries);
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
