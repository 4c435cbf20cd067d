/*
 * Lays out a wall of cubes, starts the engine in a throwaway folder, puts the cubes in front of
 * the camera, and then runs, captures and compares frames. The workspace has to be created first:
 * it moves the process into the game folder, and both the engine and BareInputs work relative to
 * that folder. Start places the cubes from the layout functions and remembers their ids, from
 * which BareInputs later collects the matrices for the plain GL loop. Captures go through the same
 * Frame call as the warm-up, with a hook set for that one frame.
 */
#include "render_bench_scene.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/CoreEngine.h"
#include "core/SystemIndex.h"
#include "graphics/GraphicsSystem.h"
#include "graphics/MeshRenderer.h"
#include "graphics/TextureFile.h"
#include "objects/Composition.h"
#include "objects/GameObjectFactory.h"
#include "objects/ObjectId.h"
#include "objects/Transform.h"
#include "platform/Clock.h"
#include "platform/MainWindow.h"

namespace fs = std::filesystem;

namespace render_bench {
namespace {

// Frames run before anything is measured: the first enters the start state, the rest let the
// driver settle its buffers.
constexpr int kWarmUpFrames = 5;
// Allowed difference per colour channel: a channel 4 steps from the corner pixel is still
// background, 5 steps makes the pixel covered.
constexpr uint8_t kBackgroundTolerance = 4;

// Blocks until the submitted GL commands have completed, so a clock around a frame measures the
// drawing and not just the queueing.
void FinishGl() { glFinish(); }

}  // namespace

// ---------------------------------------------------------------- layout

CubeGrid GridFor(int cubeCount) {
  CubeGrid grid;
  // About 8 columns for every 5 rows: the wall fills the 16:9 view without leaving it.
  grid.columns = std::max(1, int(std::ceil(std::sqrt(double(cubeCount) * 1.6))));
  // Rounds up so a part-filled last row still counts: 200 cubes give ceil(17.89) = 18 columns and
  // 217 / 18 = 12 rows, the last holding 2 cubes. Zero cubes still give a 1 by 1 grid, which keeps
  // the divisor above zero.
  grid.rows = std::max(1, (cubeCount + grid.columns - 1) / grid.columns);
  return grid;
}

std::vector<gmath::vec3> CubePositions(const CubeGrid& grid, int cubeCount) {
  std::vector<gmath::vec3> positions;
  // A negative count would turn into a huge size_t, so it is clamped before the reserve.
  positions.reserve(size_t(std::max(0, cubeCount)));
  // The outer columns lie half the grid's width from the centre: 18 columns at 1.2 apart start at
  // x = -10.2, and 12 rows start at y = 2 + 6.6 = 8.6.
  const float left = grid.centre.x - 0.5f * grid.spacing * float(grid.columns - 1);
  const float top = grid.centre.y + 0.5f * grid.spacing * float(grid.rows - 1);
  for (int index = 0; index < cubeCount; ++index) {
    // Fills row by row from the top left: with 18 columns, index 19 is column 1 of row 1.
    const int column = index % grid.columns;
    const int row = index / grid.columns;
    positions.push_back({left + grid.spacing * float(column), top - grid.spacing * float(row), grid.centre.z});
  }
  return positions;
}

// ---------------------------------------------------------------- workspace

ScratchWorkspace::~ScratchWorkspace() {
  // The error_code overloads report failures here instead of throwing out of a destructor.
  std::error_code ignored;
  // Leaves the scratch folder before deleting it. The previous folder is empty when Create failed
  // before switching, and then there is nothing to return to.
  if (!mPreviousFolder.empty()) fs::current_path(mPreviousFolder, ignored);
  if (!mRoot.empty() && !mKeep) fs::remove_all(mRoot, ignored);
}

bool ScratchWorkspace::Create(const fs::path& shaderFolder, std::string& error) {
  // mkdtemp overwrites the six X's in place, so it needs a writable buffer, which afterwards holds
  // the real path.
  std::string pattern = (fs::temp_directory_path() / "render_bench.XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    error = "cannot make a scratch folder under " + fs::temp_directory_path().string();
    return false;
  }
  mRoot = pattern;
  std::error_code failure;
  // Also makes Resources, the parent that the shader copy needs: a recursive copy creates its
  // target folder but not the folders above it.
  fs::create_directories(mRoot / "game/Resources/Textures", failure);
  fs::create_directories(mRoot / "home", failure);
  fs::copy(shaderFolder, ShaderFolder(), fs::copy_options::recursive, failure);
  if (failure) {
    error = "cannot copy the shaders from " + shaderFolder.string() + ": " + failure.message();
    return false;
  }
  const std::vector<uint8_t> white = Framework::SolidRGBA(8, 8, 255, 255, 255, 255);
  if (!Framework::WriteDDSFile((mRoot / "game/Resources/Textures/White.dds").string(),
                               Framework::CompressDXT(white.data(), 8, 8, Framework::TextureFormat::DXT1), error))
    return false;
  // The session log goes into the scratch home, never into the user's documents.
  setenv("HOME", (mRoot / "home").c_str(), 1);
  unsetenv("XDG_DOCUMENTS_DIR");
  // Recorded just before the switch, because the destructor takes a non-empty value as the sign
  // that it must switch back.
  mPreviousFolder = fs::current_path();
  fs::current_path(GameFolder(), failure);
  if (failure) {
    error = "cannot enter " + GameFolder().string();
    return false;
  }
  return true;
}

// ---------------------------------------------------------------- engine

EngineScene::~EngineScene() { mSession.Finish(); }

bool EngineScene::Start(int cubeCount, std::string& error) {
  if (!mSession.Start(Platform::SystemSteadyClock())) {
    error = "the engine could not start (no display?)";
    return false;
  }
  mSession.Engine()->mLevelLoader = nullptr;  // the cubes are the whole scene
  // Tested before the model table and the factory are used below, where neither is checked again.
  if (!Framework::gGraphics || !Framework::gGraphics->HasGL() || !Framework::gFactory) {
    error = "the engine started without a working renderer";
    return false;
  }
  const CubeGrid grid = GridFor(cubeCount);
  const int cubeModel = Framework::gGraphics->mModels.Find("cube");
  for (const gmath::vec3& position : CubePositions(grid, cubeCount)) {
    const Framework::ObjectId id = Framework::gFactory->CreateObject();
    Framework::Composition* object = Framework::gFactory->FindObject(id);
    object->GetTransform()->SetTranslation(position);
    object->GetTransform()->SetScale({grid.scale, grid.scale, grid.scale});
    auto* renderer = static_cast<Framework::MeshRenderer*>(Framework::gFactory->AddComponent(id, "MeshRenderer"));
    if (!renderer) {
      error = "the factory made no MeshRenderer";
      return false;
    }
    renderer->mesh = cubeModel;
    // Kept in layout order, so the matrices from BareInputs come out in the order the cubes were
    // created.
    mCubes.push_back(id);
  }
  mCubeCount = cubeCount;
  for (int frame = 0; frame < kWarmUpFrames; ++frame) Frame();
  return true;
}

void EngineScene::Frame() {
  mSession.Engine()->Step();
  FinishGl();
}

void EngineScene::GraphicsFrame() {
  // Calls one system instead of stepping the engine, so the swap that a whole step includes has to
  // be made here.
  Framework::gGraphics->Update(Framework::gDeltaTime);
  Window().SwapBuffers();
  FinishGl();
}

bool EngineScene::CaptureFrame(std::vector<uint8_t>& rgba) {
  bool read = false;
  Framework::CoreEngine& engine = *mSession.Engine();
  // The read happens before the swap because the back buffer's contents are undefined after it.
  // The lambda refers to this function's locals, so the hook must be cleared before returning. If
  // the hook never runs, the result stays false.
  engine.mHooks.beforeSwap = [&](uint64_t) { read = Window().ReadBackBuffer(Width(), Height(), rgba); };
  Frame();
  engine.mHooks.beforeSwap = nullptr;
  return read;
}

int EngineScene::Width() const { return Framework::gGraphics->WindowWidth(); }
int EngineScene::Height() const { return Framework::gGraphics->WindowHeight(); }

BareFrameInputs EngineScene::BareInputs() const {
  Framework::GraphicsSystem& graphics = *Framework::gGraphics;
  BareFrameInputs inputs;
  // Valid while the process is still in the workspace's game folder.
  inputs.shaderFolder = fs::current_path() / "Resources/Shaders";
  inputs.cube = graphics.mModels.Get(graphics.mModels.Find("cube"))->mesh;
  for (Framework::ObjectId id : mCubes)
    inputs.models.push_back(Framework::gFactory->FindObject(id)->GetTransform()->GetWorldModelMatrix());
  const Framework::Camera& camera = *graphics.mCameraManager.GetCamera(0);
  inputs.lightSpace = graphics.mLightMatrices.lightSpace;
  Framework::AppendCameraLightUniforms(graphics.mLights,
                                       {inputs.lightSpace, camera.view, camera.projection, camera.position},
                                       inputs.litUniforms);
  // Start sets nothing but the mesh on each renderer, so a default-made one supplies the material
  // values. Setting other fields there would need the same change here, or the two loops would
  // draw different pictures.
  const Framework::MeshRenderer defaults;
  inputs.shinyIndex = defaults.roughness;
  inputs.emissive = defaults.emissive;
  inputs.gamma = graphics.mGammaFactor * graphics.mGamma;
  inputs.diffuseTexture = graphics.mTextures.NameOrDefault(defaults.texture);
  inputs.width = Width();
  inputs.height = Height();
  return inputs;
}

// ---------------------------------------------------------------- comparison

FrameComparison CompareFrames(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int tolerance) {
  FrameComparison comparison;
  // Frames of unequal size, or empty ones, count as wholly different: every pixel of the larger
  // one differs, while covered and largestDifference stay 0.
  if (a.size() != b.size() || a.empty()) {
    comparison.differing = comparison.pixels = int64_t(std::max(a.size(), b.size()) / 4);
    return comparison;
  }
  comparison.pixels = int64_t(a.size() / 4);
  // The background is the corner pixel: the cubes never reach the corners.
  const uint8_t* background = a.data();
  for (size_t pixel = 0; pixel < a.size(); pixel += 4) {
    int largest = 0;
    bool isBackground = true;
    // Compares red, green and blue; alpha is left out.
    for (size_t channel = 0; channel < 3; ++channel) {
      largest = std::max(largest, std::abs(int(a[pixel + channel]) - int(b[pixel + channel])));
      if (std::abs(int(a[pixel + channel]) - int(background[channel])) > kBackgroundTolerance) isBackground = false;
    }
    comparison.largestDifference = std::max(comparison.largestDifference, largest);
    // A difference equal to the tolerance passes: with tolerance 2, channel differences of 1, 2
    // and 0 do not count, but a 3 does.
    if (largest > tolerance) ++comparison.differing;
    if (!isBackground) ++comparison.covered;
  }
  return comparison;
}

}  // namespace render_bench
