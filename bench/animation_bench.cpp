// The animation system's per-frame cost: 200 controllers of a 64-bone model (a spine with
// limbs and springy ears) playing a 30-key clip while their objects move, updated once per
// iteration. Reports the time per bone per update and the heap allocations per frame (it should be 0).
//
//   animation_bench [--smoke] [Google Benchmark flags]
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "CountingNew.h"
#include "SmokeFlag.h"
#include "animation/AnimationSystem.h"

namespace {

constexpr int kControllers = 200;
constexpr int kBones = 64;
constexpr int kKeys = 30;
constexpr float kFrameTime = 1.0f / 60.0f;


using namespace Framework;

// Bone 0 is the root; every bone hangs off one of the bones before it, and six are ear springs.
SkeletalModel MakeModel() {
  const char* springs[] = {"EarRoot_L", "EarMid_L", "EarEnd_L", "EarRoot_R", "EarMid_R", "EarEnd_R"};
  SkeletalModel model;
  model.name = "Bench";
  model.bones.resize(kBones);
  for (int i = 0; i < kBones; ++i) {
    Bone& bone = model.bones[size_t(i)];
    bone.index = i;
    bone.parent = i == 0 ? -1 : (i - 1) / 2;
    bone.name = i >= kBones - 6 ? springs[i - (kBones - 6)] : "Bone" + std::to_string(i);
    bone.restTranslation = gmath::vec3(0.0f, 0.1f, 0.0f);
    model.boneIndexByName[bone.name] = i;
  }
  return model;
}

AnimationClip MakeClip() {
  AnimationClip clip;
  for (int k = 0; k < kKeys; ++k) {
    Keyframe key;
    key.time = 0.1f * float(k);
    for (int b = 0; b < kBones; ++b) {
      const float angle = 0.3f * std::sin(float(k + b));
      key.poses.push_back({gmath::vec3(0, 0.1f, 0), gmath::vec3(1, 1, 1),
                           gmath::quat{0, 0, std::sin(angle * 0.5f), std::cos(angle * 0.5f)}});
    }
    clip.keys.push_back(key);
  }
  return clip;
}

void BM_UpdateControllers(benchmark::State& state) {
  AnimationSystem system;
  system.library.models["Bench"] = MakeModel();
  system.library.clips["Bench"]["Walk"] = MakeClip();
  std::vector<gmath::vec3> positions(kControllers);
  for (int i = 0; i < kControllers; ++i) {
    AnimationController* controller = system.CreateController(ObjectId(i + 1), nullptr);
    controller->SetModel("Bench");
    controller->Play("Walk");
    controller->speed = 1.0f + 0.01f * float(i);
    controller->trackedPosition = &positions[size_t(i)];
  }
  system.Update(kFrameTime);  // the first frame measures the distance from the origin
  int64_t frames = 0;
  const uint64_t allocationsBefore = gAllocationCount.load();
  for (auto _ : state) {
    for (gmath::vec3& position : positions) position.x += 0.01f;
    system.Update(kFrameTime);
    ++frames;
  }
  const uint64_t allocations = gAllocationCount.load() - allocationsBefore;
  state.counters["allocs_per_frame"] = frames ? double(allocations) / double(frames) : 0.0;
  // Seconds per bone per update, shown with its SI prefix ("120n" is 120 ns).
  state.counters["time_per_bone_update"] = benchmark::Counter(
      double(frames) * kControllers * kBones, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UpdateControllers)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> arguments = ArgumentsWithSmokeRun(argc, argv);
  int count = int(arguments.size());
  benchmark::Initialize(&count, arguments.data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
