// Particle emitters at full load: 10 emitters of 10,000 live particles each.
//
//   particle_bench [--smoke] [Google Benchmark flags]
//
// Benchmarks (the counter ns_per_particle divides each iteration by the particles it handled;
// Google Benchmark prints it with an "s" after the number of nanoseconds):
//   spawn_burst      one 10,000-particle burst into an empty pool (its time is the burst's)
//   age_particles    step 3 of an update over every emitter: move, age and blend
//   records_sort     steps 5 and 6: world positions, camera distances, far-to-near order and
//                    the copy into the instance arrays
//   system_advance   the particle system's whole update; allocs_per_frame counts heap
//                    allocations (it should be 0)
// With a display (llvmpipe under Xvfb here), also:
//   upload_draw      the renderer's draw of every emitter: orphaned buffers, upload, one
//                    instanced draw each, finished with glFinish
//   engine_frame     one whole engine frame with the emitters in front of camera 0
//
// --smoke: 2 emitters of 1,000 particles and a few iterations; the times mean nothing.
#include <benchmark/benchmark.h>

#include <GL/glew.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "CountingNew.h"
#include "GameSession.h"
#include "core/CoreEngine.h"
#include "core/Random.h"
#include "graphics/GraphicsSystem.h"
#include "graphics/ParticleSystem.h"
#include "platform/Clock.h"
#include "render_bench_scene.h"

namespace {


struct Load {
  int emitters = 10;
  int particles = Framework::kMaxParticlesPerEmitter;
  int iterations = 0;  // 0: Google Benchmark decides
};
Load gLoad;

constexpr float kFrameTime = 0.016667f;
const gmath::vec3 kCamera{0.0f, 2.0f, 8.0f};

// Emitters that never spawn again and whose particles outlive the run, so every update walks
// the same full pools.
void FillEmitters(Framework::ParticleSystem& system) {
  Framework::SeedRandom(1);
  for (int i = 0; i < gLoad.emitters; ++i) {
    Framework::Emitter& emitter = *system.GetEmitter(system.CreateEmitter());
    emitter.position = {float(i % 5) * 2.0f - 4.0f, float(i / 5) * 2.0f + 1.0f, 0.0f};
    emitter.settings.startLifetime = 1e9f;
    emitter.settings.emissionRate = 0;
    emitter.settings.startSpeed = 0.01f;
    emitter.settings.startSize = 1.0f;
    emitter.settings.radius = 0.8f;
    emitter.Spawn(gLoad.particles);
  }
  system.mOwnerPose = [](Framework::ObjectId, Framework::EmitterPose&) { return false; };
  system.Advance(kFrameTime, kCamera);
}

void PerParticle(benchmark::State& state, int64_t particlesPerIteration) {
  state.SetItemsProcessed(int64_t(state.iterations()) * particlesPerIteration);
  // An inverted rate is seconds per item; counting the items in billions makes it nanoseconds.
  state.counters["ns_per_particle"] =
      benchmark::Counter(double(int64_t(state.iterations()) * particlesPerIteration) * 1e-9,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The CPU benchmarks run a particle system of their own, alone as a headless program does: it
// must not take over the running engine's renderer or its place as the engine's system.
class DetachedParticleSystem {
 public:
  DetachedParticleSystem() : mGraphics(Framework::gGraphics), mParticles(Framework::gParticles) {
    Framework::gGraphics = nullptr;
    mSystem = std::make_unique<Framework::ParticleSystem>();
  }
  ~DetachedParticleSystem() {
    mSystem.reset();
    Framework::gGraphics = mGraphics;
    Framework::gParticles = mParticles;
  }
  Framework::ParticleSystem& operator*() { return *mSystem; }
  Framework::ParticleSystem* operator->() { return mSystem.get(); }

 private:
  Framework::GraphicsSystem* mGraphics;
  Framework::ParticleSystem* mParticles;
  std::unique_ptr<Framework::ParticleSystem> mSystem;
};

void SpawnBurst(benchmark::State& state) {
  DetachedParticleSystem detached;
  Framework::ParticleSystem& system = *detached;
  Framework::Emitter& emitter = *system.GetEmitter(system.CreateEmitter());
  for (auto _ : state) {
    emitter.liveCount = emitter.freeParticle = 0;
    emitter.Spawn(gLoad.particles);
    benchmark::DoNotOptimize(emitter.particles.data());
  }
  PerParticle(state, gLoad.particles);
}

void AgeParticles(benchmark::State& state) {
  DetachedParticleSystem detached;
  Framework::ParticleSystem& system = *detached;
  FillEmitters(system);
  for (auto _ : state)
    for (int i = 0; i < system.EmitterCount(); ++i) system.EmitterAt(i).AgeParticles(kFrameTime);
  PerParticle(state, int64_t(gLoad.emitters) * gLoad.particles);
}

void RecordsAndSort(benchmark::State& state) {
  DetachedParticleSystem detached;
  Framework::ParticleSystem& system = *detached;
  FillEmitters(system);
  Framework::BackToFrontSorter sorter;
  std::vector<gmath::vec4> positions(size_t(gLoad.particles)), colours(size_t(gLoad.particles));
  for (auto _ : state) {
    for (int i = 0; i < system.EmitterCount(); ++i) {
      Framework::Emitter& emitter = system.EmitterAt(i);
      emitter.BuildRecords(kCamera);
      emitter.WriteSorted(positions.data(), colours.data(), gLoad.particles, sorter);
    }
    benchmark::DoNotOptimize(positions.data());
  }
  PerParticle(state, int64_t(gLoad.emitters) * gLoad.particles);
}

void SystemAdvance(benchmark::State& state) {
  DetachedParticleSystem detached;
  Framework::ParticleSystem& system = *detached;
  FillEmitters(system);
  const uint64_t before = gAllocationCount.load();
  for (auto _ : state) system.Advance(kFrameTime, kCamera);
  state.counters["allocs_per_frame"] = double(gAllocationCount.load() - before) / double(state.iterations());
  PerParticle(state, int64_t(gLoad.emitters) * gLoad.particles);
}

// ---------------------------------------------------------------- with a display

// The engine started in a scratch workspace with the emitters in front of camera 0.
struct DisplayScene {
  render_bench::ScratchWorkspace workspace;
  Framework::GameSession session;
  bool Start() {
    std::string error;
    if (!workspace.Create(std::string(ORX_SOURCE_DIR) + "/game/Resources/Shaders", error)) {
      std::fprintf(stderr, "particle_bench: %s\n", error.c_str());
      return false;
    }
    if (!session.Start(Platform::SystemSteadyClock())) return false;
    session.Engine()->mLevelLoader = nullptr;
    if (!Framework::gGraphics || !Framework::gGraphics->HasGL() || !Framework::gParticles) return false;
    FillEmitters(*Framework::gParticles);
    for (int frame = 0; frame < 3; ++frame) Frame();
    return true;
  }
  void Frame() {
    session.Engine()->Step();
    glFinish();
  }
};
DisplayScene* gScene = nullptr;

void UploadAndDraw(benchmark::State& state) {
  Framework::GraphicsSystem& graphics = *Framework::gGraphics;
  const Framework::Camera& camera = *graphics.mCameraManager.GetCamera(0);
  for (auto _ : state) {
    graphics.mParticleRenderer.Draw(camera.view, camera.projection, graphics.mTextures);
    glFinish();
  }
  state.counters["instances"] = double(graphics.mParticleRenderer.LastInstanceCount());
  PerParticle(state, int64_t(gLoad.emitters) * gLoad.particles);
}

void EngineFrame(benchmark::State& state) {
  const uint64_t before = gAllocationCount.load();
  for (auto _ : state) gScene->Frame();
  state.counters["allocs_per_frame"] = double(gAllocationCount.load() - before) / double(state.iterations());
}

void Register(const char* name, void (*function)(benchmark::State&)) {
  benchmark::internal::Benchmark* benchmark = benchmark::RegisterBenchmark(name, function);
  benchmark->Unit(benchmark::kMicrosecond);
  if (gLoad.iterations > 0) benchmark->Iterations(gLoad.iterations);
}

}  // namespace

int main(int argc, char** argv) {
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--smoke") == 0) gLoad = {2, 1000, 3};
    else argv[kept++] = argv[i];
  }
  argc = kept;
  benchmark::Initialize(&argc, argv);
  Register("spawn_burst", SpawnBurst);
  Register("age_particles", AgeParticles);
  Register("records_sort", RecordsAndSort);
  Register("system_advance", SystemAdvance);
  auto scene = std::make_unique<DisplayScene>();
  if (std::getenv("DISPLAY") && scene->Start()) {
    gScene = scene.get();
    Register("upload_draw", UploadAndDraw);
    Register("engine_frame", EngineFrame);
  } else {
    std::printf("particle_bench: no display; the GL benchmarks are left out\n");
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  gScene = nullptr;
  scene.reset();
  return 0;
}
