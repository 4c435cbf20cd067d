// Particles in a real engine under Xvfb: an emitter's quads reach the window a frame after
// the particle system spawns them, and leave it once the emitter is stopped.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <memory>

#include "GameSession.h"
#include "core/Random.h"
#include "graphics/GraphicsSystem.h"
#include "graphics/ParticleComponent.h"
#include "graphics/ParticleSystem.h"
#include "graphics/TextureFile.h"
#include "objects/Composition.h"
#include "objects/GameObjectFactory.h"
#include "objects/Transform.h"
#include "platform/Clock.h"
#include "support/TestFolders.h"

namespace fs = std::filesystem;
using Framework::gGraphics;
using gmath::vec3;

namespace {

// Starts the engine on a scratch folder that holds a copy of the shaders and one white texture,
// and judges the particle drawing by the colour of a single window pixel. The constructor fills
// the folder; StartEngine makes it the working folder and starts the session, so it has to run
// before anything touches the globals. PixelAfterFrame steps one frame and samples the back buffer
// from the beforeSwap hook. The test compares that pixel before, during and after emission.
const std::string kShaderFolder = std::string(ORX_SOURCE_DIR) + "/game/Resources/Shaders";

struct Pixel {
  int r = 0, g = 0, b = 0;
};

class ParticlesFrame : public ::testing::Test {
 protected:
  ParticlesFrame() {
    fs::create_directories(mScratch / "game/Resources/Textures");
    fs::copy(kShaderFolder, mScratch / "game/Resources/Shaders", fs::copy_options::recursive);
    fs::create_directories(mScratch / "home");
    const std::vector<uint8_t> white = Framework::SolidRGBA(8, 8, 255, 255, 255, 255);
    std::string error;
    Framework::WriteDDSFile(mScratch / "game/Resources/Textures/White.dds",
                            Framework::CompressDXT(white.data(), 8, 8, Framework::TextureFormat::DXT1), error);
  }

  // Returns void because the ASSERT_ macros return from the function they stand in.
  void StartEngine() {
    // The folder has to change before Start, so that relative resource paths resolve inside the
    // scratch copy.
    mWorkingFolder = std::make_unique<OrxTest::ScopedWorkingFolder>(mScratch / "game");
    ASSERT_TRUE(mSession.Start(Platform::SystemSteadyClock()));
    mSession.Engine()->mLevelLoader = nullptr;
    ASSERT_NE(gGraphics, nullptr);
    ASSERT_TRUE(gGraphics->HasGL());
    ASSERT_TRUE(gGraphics->mParticleRenderer.IsReady());
    ASSERT_NE(Framework::gParticles, nullptr);
    Framework::SeedRandom(5);
  }

  // The window pixel under a world point, read after every system's Update, before the swap.
  Pixel PixelAfterFrame(const vec3& world) {
    Pixel pixel;
    mSession.Engine()->mHooks.beforeSwap = [&](uint64_t) {
      const Framework::Camera& camera = *gGraphics->mCameraManager.GetCamera(gGraphics->ResolveDisplayedCamera());
      // Dividing by w gives -1 to 1 across the view, and * 0.5 + 0.5 turns that into 0 to 1: a
      // point in the middle of the view has clip.x / clip.w = 0 and lands at half the window
      // width. Rows count from the bottom, as glReadPixels expects, so y is not flipped.
      const gmath::vec4 clip = (camera.projection * camera.view) * gmath::vec4(world.x, world.y, world.z, 1.0f);
      const int x = int((clip.x / clip.w * 0.5f + 0.5f) * float(gGraphics->WindowWidth()));
      const int y = int((clip.y / clip.w * 0.5f + 0.5f) * float(gGraphics->WindowHeight()));
      // Framebuffer 0 is the window; its back buffer holds the finished frame until the swap.
      glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
      glReadBuffer(GL_BACK);
      uint8_t rgba[4] = {};
      glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
      pixel = {rgba[0], rgba[1], rgba[2]};
    };
    EXPECT_TRUE(mSession.Engine()->Step());
    // The hook refers to the locals pixel and world, so it must be gone before they are.
    mSession.Engine()->mHooks.beforeSwap = nullptr;
    return pixel;
  }

  // Declared first because mHome is built from it. Members are destroyed in reverse, so the
  // session ends before the working folder object and the scratch folder go.
  OrxTest::ScratchFolder mScratch;
  OrxTest::ScopedEnvironment mHome{"HOME", mScratch / "home"};
  OrxTest::ScopedEnvironment mDocuments{"XDG_DOCUMENTS_DIR", ""};
  std::unique_ptr<OrxTest::ScopedWorkingFolder> mWorkingFolder;
  Framework::GameSession mSession;
};

TEST_F(ParticlesFrame, AnEmitterDrawsItsParticlesAndStoppingItClearsThem) {
  StartEngine();
  const vec3 spot{0.0f, 0.0f, 0.0f};
  const Framework::ObjectId id = Framework::gFactory->CreateObject();
  Framework::gFactory->FindObject(id)->GetTransform()->Translation = spot;
  auto* component = static_cast<Framework::ParticleComponent*>(Framework::gFactory->AddComponent(id, "ParticleComponent"));
  ASSERT_NE(component, nullptr);
  Framework::Emitter& emitter = *component->GetEmitter();
  emitter.settings.startColor = {1.0f, 0.0f, 0.0f, 1.0f};
  emitter.settings.startSize = 20.0f;  // two units across
  emitter.settings.radius = 0.1f;
  // Without start speed and with a radius far below the quad's size, the quads keep covering the
  // sampled point.
  emitter.settings.startSpeed = 0.0f;
  emitter.settings.emissionRate = 30;

  const Pixel before = PixelAfterFrame(spot);
  EXPECT_NEAR(before.r, before.g, 2);  // the grey background
  Pixel drawn;
  for (int frame = 0; frame < 4; ++frame) drawn = PixelAfterFrame(spot);
  EXPECT_GT(emitter.liveCount, 0);
  EXPECT_GT(gGraphics->mParticleRenderer.LastDrawCalls(), 0);
  EXPECT_GT(drawn.r, 200);
  EXPECT_LT(drawn.g, 40);
  EXPECT_LT(drawn.b, 40);

  component->Stop();
  PixelAfterFrame(spot);  // the particle system empties the emitter at the end of this frame
  const Pixel after = PixelAfterFrame(spot);
  // No draw calls shows that nothing was drawn, which the colour alone could not prove.
  EXPECT_EQ(gGraphics->mParticleRenderer.LastDrawCalls(), 0);
  EXPECT_NEAR(after.r, before.r, 2);
  EXPECT_NEAR(after.g, before.g, 2);
  EXPECT_NEAR(after.b, before.b, 2);
}

}  // namespace
