// Camera and light components in a real engine under Xvfb: which camera's picture reaches the
// window, and what a point light does to a lit surface.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GameSession.h"
#include "graphics/CameraComponent.h"
#include "graphics/GraphicsSystem.h"
#include "graphics/LightSource.h"
#include "graphics/MeshRenderer.h"
#include "graphics/TextureFile.h"
#include "objects/Composition.h"
#include "objects/GameObjectFactory.h"
#include "objects/Transform.h"
#include "platform/Clock.h"
#include "support/TestFolders.h"

namespace fs = std::filesystem;
using namespace Framework;
using gmath::vec3;

namespace {

const std::string kShaderFolder = std::string(ORX_SOURCE_DIR) + "/game/Resources/Shaders";

struct Pixel {
  int r = 0, g = 0, b = 0;
};

// A working folder with the repository's shaders and one white texture, and no level: each test
// makes its own objects. The engine runs in a play state (the splash screen).
class ComponentFrame : public ::testing::Test {
 protected:
  ComponentFrame() {
    fs::create_directories(mScratch / "game/Resources/Textures");
    fs::copy(kShaderFolder, mScratch / "game/Resources/Shaders", fs::copy_options::recursive);
    fs::create_directories(mScratch / "home");
    const std::vector<uint8_t> white = SolidRGBA(8, 8, 255, 255, 255, 255);
    std::string error;
    WriteDDSFile(mScratch / "game/Resources/Textures/White.dds",
                 CompressDXT(white.data(), 8, 8, TextureFormat::DXT1), error);
  }

  void StartEngine() {
    mWorkingFolder = std::make_unique<OrxTest::ScopedWorkingFolder>(mScratch / "game");
    ASSERT_TRUE(mSession.Start(Platform::SystemSteadyClock()));
    mSession.Engine()->mLevelLoader = nullptr;
    ASSERT_NE(gGraphics, nullptr);
    ASSERT_TRUE(gGraphics->HasGL());
  }

  Pixel CentrePixelAfterFrame() {
    Pixel pixel;
    mSession.Engine()->mHooks.beforeSwap = [&](uint64_t) {
      glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
      glReadBuffer(GL_BACK);
      glPixelStorei(GL_PACK_ALIGNMENT, 1);
      uint8_t rgba[4] = {};
      glReadPixels(gGraphics->WindowWidth() / 2, gGraphics->WindowHeight() / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                   rgba);
      pixel = {rgba[0], rgba[1], rgba[2]};
    };
    EXPECT_TRUE(mSession.Engine()->Step());
    return pixel;
  }

  Composition* MakeObject(const vec3& position, const vec3& rotationDegrees = vec3()) {
    Composition* object = gFactory->FindObject(gFactory->CreateObject());
    object->GetTransform()->SetTranslation(position);
    object->GetTransform()->SetRotation(rotationDegrees);
    return object;
  }
  void AddCube(const vec3& position) {
    const ObjectId id = MakeObject(position)->mId;
    auto* renderer = static_cast<MeshRenderer*>(gFactory->AddComponent(id, "MeshRenderer"));
    renderer->mesh = gGraphics->mModels.Find("cube");
  }
  CameraComponent* AddCamera(const vec3& position, const vec3& rotationDegrees) {
    return static_cast<CameraComponent*>(
        gFactory->AddComponent(MakeObject(position, rotationDegrees)->mId, "CameraComponent"));
  }

  OrxTest::ScratchFolder mScratch;
  OrxTest::ScopedEnvironment mHome{"HOME", mScratch / "home"};
  OrxTest::ScopedEnvironment mDocuments{"XDG_DOCUMENTS_DIR", ""};
  std::unique_ptr<OrxTest::ScopedWorkingFolder> mWorkingFolder;
  GameSession mSession;
};

bool IsBackground(const Pixel& pixel, const Pixel& background) {
  return std::abs(pixel.r - background.r) <= 2 && std::abs(pixel.g - background.g) <= 2 &&
         std::abs(pixel.b - background.b) <= 2;
}

// A cube at the origin; one camera 10 units in front of it looking at it, one beside it looking
// away. Whichever camera object is initialised last decides what the window shows.
TEST_F(ComponentFrame, TheWindowShowsTheCameraObjectInitialisedLast) {
  StartEngine();
  const Pixel background = CentrePixelAfterFrame();  // the editor camera sees nothing yet
  AddCube({0, 0, 0});

  const vec3 facingTheCube{0, 180, 0};  // forward -Z from z = 10
  const vec3 facingAway{0, 0, 0};
  CameraComponent* away = AddCamera({0, 0, 10}, facingAway);
  CameraComponent* towards = AddCamera({0, 0, 10}, facingTheCube);
  ASSERT_EQ(gGraphics->mDisplayedCameraId, towards->mCameraId);
  EXPECT_FALSE(IsBackground(CentrePixelAfterFrame(), background));

  CameraComponent* away2 = AddCamera({0, 0, 10}, facingAway);
  ASSERT_EQ(gGraphics->mDisplayedCameraId, away2->mCameraId);
  EXPECT_TRUE(IsBackground(CentrePixelAfterFrame(), background));

  // Destroying the displayed camera's object falls back to the newest camera left: "towards".
  gFactory->mObjects.DestroyRecursive(away2->mOwner);
  gFactory->mObjects.ProcessPendingDestroys();
  EXPECT_EQ(gGraphics->mDisplayedCameraId, towards->mCameraId);
  EXPECT_FALSE(IsBackground(CentrePixelAfterFrame(), background));
  EXPECT_NE(away->mCameraId, towards->mCameraId);
}

// The editor camera looks along -Z from (0, 2, 8) at a white cube at (0, 2, 0). A red point
// light just in front of the cube's near face reddens it; destroying the light takes it away.
// The sun is dimmed so that the face is far from white.
TEST_F(ComponentFrame, ARedPointLightReddensTheLitFaceUntilItIsDestroyed) {
  StartEngine();
  CentrePixelAfterFrame();  // the level has started and set the sun
  gGraphics->mLights.dirLight.ambient = {0.1f, 0.1f, 0.1f, 0.1f};
  gGraphics->mLights.dirLight.diffuse = {0.2f, 0.2f, 0.2f, 0.2f};
  AddCube({0, 2, 0});
  const Pixel unlit = CentrePixelAfterFrame();
  EXPECT_EQ(unlit.r, unlit.g);

  Composition* lamp = MakeObject({0, 2, 1.5f});
  auto* light = static_cast<LightSource*>(gFactory->AddComponent(lamp->mId, "LightSource"));
  ASSERT_TRUE(light->HasLight());
  light->SetAmbient({0, 0, 0});
  light->SetSpecular({0, 0, 0});
  light->SetAttenuation({1, 0, 0});
  light->SetDiffuse({1, 0, 0});
  const Pixel lit = CentrePixelAfterFrame();
  EXPECT_GT(lit.r, unlit.r + 60);
  EXPECT_NEAR(lit.g, unlit.g, 2);
  EXPECT_NEAR(lit.b, unlit.b, 2);

  gFactory->mObjects.DestroyRecursive(lamp->mId);
  gFactory->mObjects.ProcessPendingDestroys();
  const Pixel after = CentrePixelAfterFrame();
  EXPECT_NEAR(after.r, unlit.r, 2);
}

}  // namespace
