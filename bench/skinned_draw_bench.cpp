// The skinned draw against the same figures drawn unskinned, under whatever GL the display
// gives (llvmpipe here): 200 walking figures (AnimatedMeshRenderer) in front of camera 0, and
// the same 200 figures in their rest pose as static MeshRenderer meshes, one set active at a
// time. Each frame is the graphics system's Update (shadow and camera passes), the swap and
// glFinish; the summary prints both frame times and their ratio.
//
//   xvfb-run -a -s "-screen 0 1366x768x24" skinned_draw_bench [--smoke] [Google Benchmark flags]
#include <benchmark/benchmark.h>

#include <GL/glew.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "GameSession.h"
#include "SmokeFlag.h"
#include "SkeletalAssets.h"
#include "animation/AnimatedMeshRenderer.h"
#include "animation/AnimationSystem.h"
#include "core/CoreEngine.h"
#include "graphics/GraphicsSystem.h"
#include "graphics/MeshRenderer.h"
#include "objects/Composition.h"
#include "objects/GameObjectFactory.h"
#include "objects/Transform.h"
#include "platform/Clock.h"
#include "platform/MainWindow.h"
#include "render_bench_scene.h"

namespace {

using namespace Framework;

constexpr int kFigures = 200;
// 200 figures in 20 columns make 10 rows.
constexpr int kColumns = 20;
constexpr int kWarmUpFrames = 5;

// Adds up over every call of a benchmark function. The library may call one several times while it
// settles on an iteration count, and those trial frames are part of the average too.
struct Timing {
  double seconds = 0.0;
  int64_t frames = 0;
  // Gives 0 when no frame ran, for example when a filter left the benchmark out.
  double PerFrame() const { return frames ? seconds / double(frames) : 0.0; }
};
Timing gSkinned, gUnskinned;

// The two lists run in parallel: animated[i] and still[i] stand in the same place.
struct Scene {
  GameSession session;
  std::vector<ObjectId> animated, still;
};
// Benchmark functions receive nothing but their state, so they reach the scene through this
// pointer. It refers to a local of main, which sets it before any benchmark runs.
Scene* gScene = nullptr;

// Takes the vertices as stored, without applying any pose, and keeps the index order, so both
// versions have the same triangles.
MeshData StaticCopy(const SkeletalModel& model) {
  MeshData mesh;
  mesh.name = "FigureStill";
  for (const SkinnedVertex& vertex : model.vertices) mesh.vertices.push_back({vertex.position, vertex.normal, vertex.texCoord});
  mesh.indices = model.indices;
  // Widens the bounds that a new MeshData starts with until they hold every vertex.
  for (const Vertex& vertex : mesh.vertices) {
    mesh.bounds.minimum = gmath::vec3(std::min(mesh.bounds.minimum.x, vertex.position.x),
                                      std::min(mesh.bounds.minimum.y, vertex.position.y),
                                      std::min(mesh.bounds.minimum.z, vertex.position.z));
    mesh.bounds.maximum = gmath::vec3(std::max(mesh.bounds.maximum.x, vertex.position.x),
                                      std::max(mesh.bounds.maximum.y, vertex.position.y),
                                      std::max(mesh.bounds.maximum.z, vertex.position.z));
  }
  return mesh;
}

ObjectId PlaceObject(int index) {
  const ObjectId id = gFactory->CreateObject();
  Transform* transform = gFactory->FindObject(id)->GetTransform();
  // Index 45 is column 5 of row 2, at x = -5.7 + 3.0 = -2.7 and y = -1.5 + 2.2 = 0.7. The columns
  // span -5.7 to 5.7, the rows -1.5 to 8.4.
  transform->SetTranslation(gmath::vec3(-5.7f + 0.6f * float(index % kColumns), -1.5f + 1.1f * float(index / kColumns),
                                        -6.0f));
  transform->SetScale(gmath::vec3(0.5f, 0.5f, 0.5f));
  return id;
}

bool BuildScene(Scene& scene, std::string& error) {
  if (!scene.session.Start(Platform::SystemSteadyClock())) {
    error = "the engine could not start (no display?)";
    return false;
  }
  scene.session.Engine()->mLevelLoader = nullptr;
  // A missing animation system and a missing model both end as null and share the check below. The
  // model comes from the rig files that main writes before the session starts.
  const SkeletalModel* figure = gAnimation ? gAnimation->library.FindModel("Figure") : nullptr;
  if (!gGraphics || !gGraphics->HasGL() || !figure) {
    error = "the engine started without a renderer or without the figure";
    return false;
  }
  // Added once and shared by index, so the static figures do not each carry a copy of the mesh.
  const int stillModel = gGraphics->mModels.AddModel("FigureStill", StaticCopy(*figure));
  for (int i = 0; i < kFigures; ++i) {
    const ObjectId animated = PlaceObject(i);
    auto* skinned = static_cast<AnimatedMeshRenderer*>(gFactory->AddComponent(animated, "AnimatedMeshRenderer"));
    if (!skinned || !skinned->ApplyCharacter("Figure")) {
      error = "no animated renderer for the figure";
      return false;
    }
    skinned->PlayAnimation("Walk");
    scene.animated.push_back(animated);
    // Uses the same index as the animated figure, so both sets cover the same part of the screen.
    const ObjectId still = PlaceObject(i);
    auto* mesh = static_cast<MeshRenderer*>(gFactory->AddComponent(still, "MeshRenderer"));
    if (!mesh) {
      error = "no mesh renderer";
      return false;
    }
    mesh->mesh = stillModel;
    scene.still.push_back(still);
  }
  // Runs before ShowOnly hides either set, which keeps first-use work out of the timed frames.
  for (int frame = 0; frame < kWarmUpFrames; ++frame) scene.session.Engine()->Step();
  return true;
}

// Sets both lists explicitly, so the outcome does not depend on which benchmark ran before.
void ShowOnly(const std::vector<ObjectId>& shown, const std::vector<ObjectId>& hidden) {
  for (ObjectId id : shown) gFactory->FindObject(id)->mActive = true;
  for (ObjectId id : hidden) gFactory->FindObject(id)->mActive = false;
}

void DrawFrames(benchmark::State& state, Timing& timing) {
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    // No other system is updated in the loop, so the poses stay as they were on entry.
    gGraphics->Update(gDeltaTime);
    gScene->session.Window()->SwapBuffers();
    // Has to come before the clock is read, or unfinished drawing would spill into the next
    // frame's time.
    glFinish();
    timing.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++timing.frames;
  }
}

void BM_SkinnedFigures(benchmark::State& state) {
  ShowOnly(gScene->animated, gScene->still);
  gAnimation->Update(gDeltaTime);  // one fresh pose; the draw alone is timed
  DrawFrames(state, gSkinned);
}

void BM_UnskinnedFigures(benchmark::State& state) {
  ShowOnly(gScene->still, gScene->animated);
  DrawFrames(state, gUnskinned);
}

// Registration happens during static initialization, before main; the functions themselves run
// from RunSpecifiedBenchmarks, when the scene exists.
BENCHMARK(BM_SkinnedFigures)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnskinnedFigures)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> arguments = ArgumentsWithSmokeRun(argc, argv);
  int count = int(arguments.size());
  // Removes the flags it recognises from the arguments and lowers the count to match.
  benchmark::Initialize(&count, arguments.data());

  std::string error;
  // Declared before the scene and so destroyed after it: the folder outlasts the engine session on
  // the early returns as well.
  render_bench::ScratchWorkspace workspace;
  const std::string resources = std::string(ORX_SOURCE_DIR) + "/game/Resources/Shaders";
  // The rig is written into folders below the one Create makes, so the order of the two calls
  // matters. Either failure leaves its reason in error.
  if (!workspace.Create(resources, error) ||
      !Assets::WriteRig(Assets::MakeFigureRig(), (workspace.GameFolder() / "Resources/SkeletalModel").string(),
                        (workspace.GameFolder() / "Resources/Animation").string(), error)) {
    std::fprintf(stderr, "skinned_draw_bench: %s\n", error.c_str());
    return 1;
  }
  Scene scene;
  gScene = &scene;
  if (!BuildScene(scene, error)) {
    std::fprintf(stderr, "skinned_draw_bench: %s\n", error.c_str());
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  // A ratio above 1 means skinning costs more: 6 ms against 4 ms prints 1.50. If the unskinned
  // benchmark did not run, the ratio prints as 0.
  std::printf("skinned %.3f ms per frame, unskinned %.3f ms per frame, ratio %.2f (%d figures)\n",
              gSkinned.PerFrame() * 1e3, gUnskinned.PerFrame() * 1e3,
              gUnskinned.PerFrame() > 0 ? gSkinned.PerFrame() / gUnskinned.PerFrame() : 0.0, kFigures);
  benchmark::Shutdown();
  scene.session.Finish();
  return 0;
}
