// The engine's frame against a bare GL loop on one scene: a wall of MeshRenderer cubes (1,000
// by default) lit by the sun and its shadow map, seen by camera 0, under whatever GL the display
// gives (llvmpipe here). The bare loop draws the same cubes with the same shader files and
// matrices through the same passes; the ratio of the two frame times is the engine's overhead.
//
//   xvfb-run -a -s "-screen 0 1366x768x24" render_bench [--smoke] [--cubes N] [--shaders DIR]
//                                                       [Google Benchmark flags]
//
// Before anything is timed, one frame of each side is read back and compared: when the bare
// loop does not draw the engine's picture the comparison means nothing, and the program fails.
//
// Benchmarks (each frame ends with glFinish, so its GL work is counted in its own time):
//   engine_frame     one engine step: every system's Update, then the swap
//   graphics_update  the graphics system's Update alone, then the swap
//   bare_gl_frame    the bare loop, then the swap
// After the run a summary gives the frame times and the ratios to the bare loop.
//
// --smoke: 50 cubes and three frames of each benchmark; the picture check still applies. The
// times of a smoke run mean nothing.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/MainWindow.h"
#include "render_bench_bare.h"
#include "render_bench_scene.h"

namespace render_bench {
namespace {

constexpr int kFullCubes = 1000;
constexpr int kSmokeCubes = 50;
constexpr int kSmokeIterations = 3;
constexpr double kTargetRatio = 1.3;
// Both sides rasterise the same triangles with the same programs: any difference beyond
// rounding means they drew different things.
constexpr int kPixelTolerance = 2;
constexpr double kMostDifferingShare = 0.0001;
constexpr double kLeastCoveredShare = 0.01;

constexpr const char* kEngineFrame = "engine_frame";
constexpr const char* kGraphicsUpdate = "graphics_update";
constexpr const char* kBareFrame = "bare_gl_frame";

struct Options {
  bool smoke = false;
  int cubes = kFullCubes;
  std::string shaderFolder = std::string(ORX_SOURCE_DIR) + "/game/Resources/Shaders";
};

// Takes this program's own options out of argv, leaving Google Benchmark's. False on a bad value.
bool TakeOptions(int& argc, char** argv, Options& options) {
  bool cubesGiven = false;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    const bool hasValue = i + 1 < argc;
    if (std::strcmp(argv[i], "--smoke") == 0) {
      options.smoke = true;
    } else if (std::strcmp(argv[i], "--cubes") == 0 && hasValue) {
      options.cubes = std::atoi(argv[++i]);
      cubesGiven = true;
      if (options.cubes < 1 || options.cubes > 9000) {
        std::fprintf(stderr, "render_bench: --cubes takes 1 to 9000\n");
        return false;
      }
    } else if (std::strcmp(argv[i], "--shaders") == 0 && hasValue) {
      options.shaderFolder = argv[++i];
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  if (options.smoke && !cubesGiven) options.cubes = kSmokeCubes;
  return true;
}

// Google Benchmark's console output, keeping each benchmark's time per frame: the median when
// repetitions give one, else the last run.
class SummaryReporter final : public benchmark::ConsoleReporter {
 public:
  SummaryReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type == Run::RT_Aggregate && !median) continue;
      const std::string name = run.run_name.function_name;
      if (median || !mMedian[name]) {
        const double perSecond = benchmark::GetTimeUnitMultiplier(run.time_unit);
        mTimes[name] = {run.GetAdjustedRealTime() / perSecond * 1000.0, run.GetAdjustedCPUTime() / perSecond * 1000.0};
        mMedian[name] = median;
      }
    }
  }

  struct FrameTime {
    double wallMs = 0;  // the frame as the player waits for it, the rasteriser's threads included
    double cpuMs = 0;   // the engine's own thread only
  };
  FrameTime Time(const char* name) const {
    const auto found = mTimes.find(name);
    return found == mTimes.end() ? FrameTime() : found->second;
  }

 private:
  std::map<std::string, FrameTime> mTimes;
  std::map<std::string, bool> mMedian;
};

// Reads one frame of each side and checks that they are the same picture, and not an empty one.
bool PicturesMatch(EngineScene& scene, BareGlLoop& bare) {
  std::vector<uint8_t> engineFrame, bareFrame;
  if (!scene.CaptureFrame(engineFrame)) {
    std::fprintf(stderr, "render_bench: the engine's back buffer could not be read\n");
    return false;
  }
  bare.Render();
  const bool read = scene.Window().ReadBackBuffer(scene.Width(), scene.Height(), bareFrame);
  scene.Window().SwapBuffers();
  if (!read) {
    std::fprintf(stderr, "render_bench: the bare loop's back buffer could not be read\n");
    return false;
  }
  const FrameComparison comparison = CompareFrames(engineFrame, bareFrame, kPixelTolerance);
  const double differing = double(comparison.differing) / double(comparison.pixels);
  const double covered = double(comparison.covered) / double(comparison.pixels);
  std::printf("pictures: %lld of %lld pixels differ (largest channel difference %d); cubes cover %.1f%%\n",
              static_cast<long long>(comparison.differing), static_cast<long long>(comparison.pixels),
              comparison.largestDifference, covered * 100.0);
  if (differing > kMostDifferingShare) {
    std::fprintf(stderr, "render_bench: the bare loop does not draw the engine's picture\n");
    return false;
  }
  if (covered < kLeastCoveredShare) {
    std::fprintf(stderr, "render_bench: the cubes are missing from the picture\n");
    return false;
  }
  return true;
}

void Register(const char* name, const std::function<void()>& frame, const Options& options, int cubes) {
  benchmark::internal::Benchmark* registered =
      benchmark::RegisterBenchmark(name, [frame, cubes](benchmark::State& state) {
        for (auto _ : state) frame();
        state.counters["cubes"] = cubes;
        state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
      });
  registered->Unit(benchmark::kMillisecond)->UseRealTime();
  if (options.smoke) registered->Iterations(kSmokeIterations);
}

double Ratio(double part, double whole) { return whole > 0.0 ? part / whole : 0.0; }

// The wall-clock ratio is the figure; the main thread's CPU ratio shows how much of it is the
// engine's own work, apart from the rasteriser's.
void PrintSummary(const SummaryReporter& reporter, int cubes) {
  using FrameTime = SummaryReporter::FrameTime;
  const FrameTime engine = reporter.Time(kEngineFrame);
  const FrameTime graphics = reporter.Time(kGraphicsUpdate);
  const FrameTime bare = reporter.Time(kBareFrame);
  std::printf("\n%d cubes, one directional light with its shadow map (per frame)\n", cubes);
  std::printf("                     wall ms   main-thread CPU ms\n");
  std::printf("  engine frame     %9.3f   %9.3f\n", engine.wallMs, engine.cpuMs);
  std::printf("  graphics update  %9.3f   %9.3f\n", graphics.wallMs, graphics.cpuMs);
  std::printf("  bare GL frame    %9.3f   %9.3f\n", bare.wallMs, bare.cpuMs);
  const double ratio = Ratio(engine.wallMs, bare.wallMs);
  std::printf("  engine / bare    %9.3f   %9.3f   (wall target at most %.1f: %s)\n", ratio,
              Ratio(engine.cpuMs, bare.cpuMs), kTargetRatio, ratio <= kTargetRatio ? "met" : "NOT met");
  std::printf("  graphics / bare  %9.3f   %9.3f\n", Ratio(graphics.wallMs, bare.wallMs),
              Ratio(graphics.cpuMs, bare.cpuMs));
}

// The full run measures each side in several repetitions, interleaved at random, and reports
// medians: the machine's load drifts over seconds, and side-by-side runs would carry the drift
// into the ratio. Flags given on the command line win (Google Benchmark takes the last).
std::vector<char*> WithDefaultFlags(int argc, char** argv, const Options& options) {
  static char kRepetitions[] = "--benchmark_repetitions=7";
  static char kInterleaving[] = "--benchmark_enable_random_interleaving=true";
  static char kAggregatesOnly[] = "--benchmark_display_aggregates_only=true";
  std::vector<char*> arguments{argv[0]};
  if (!options.smoke) arguments.insert(arguments.end(), {kRepetitions, kInterleaving, kAggregatesOnly});
  arguments.insert(arguments.end(), argv + 1, argv + argc);
  arguments.push_back(nullptr);
  return arguments;
}

int Run(int argc, char** argv) {
  Options options;
  if (!TakeOptions(argc, argv, options)) return 2;
  std::vector<char*> arguments = WithDefaultFlags(argc, argv, options);
  argc = int(arguments.size()) - 1;
  argv = arguments.data();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;

  ScratchWorkspace workspace;
  std::string error;
  if (!workspace.Create(options.shaderFolder, error)) {
    std::fprintf(stderr, "render_bench: %s\n", error.c_str());
    return 1;
  }
  // Declared after the scene: the bare loop's GL objects go while the context still exists.
  EngineScene scene;
  BareGlLoop bare;
  if (!scene.Start(options.cubes, error) || !bare.Create(scene.BareInputs(), error)) {
    std::fprintf(stderr, "render_bench: %s (session log kept in %s)\n", error.c_str(), workspace.Root().c_str());
    workspace.Keep();
    return 1;
  }
  if (!PicturesMatch(scene, bare)) return 1;

  Register(kEngineFrame, [&scene] { scene.Frame(); }, options, options.cubes);
  Register(kGraphicsUpdate, [&scene] { scene.GraphicsFrame(); }, options, options.cubes);
  Register(kBareFrame, [&scene, &bare] {
    bare.Render();
    scene.Window().SwapBuffers();
    glFinish();
  }, options, options.cubes);
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintSummary(reporter, options.cubes);
  benchmark::Shutdown();
  return 0;
}

}  // namespace
}  // namespace render_bench

int main(int argc, char** argv) { return render_bench::Run(argc, argv); }
