// The graphics system's frame in a real engine under Xvfb: what reaches the back buffer, the
// shadow map and the render targets.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "GameSession.h"
#include "ai/AISystem.h"
#include "ai/WayPoint.h"
#include "core/Logger.h"
#include "core/Random.h"
#include "editor/LevelEditor.h"
#include "graphics/GraphicsSystem.h"
#include "graphics/MeshRenderer.h"
#include "graphics/ParticleComponent.h"
#include "graphics/TextureFile.h"
#include "objects/Composition.h"
#include "objects/GameObjectFactory.h"
#include "objects/Transform.h"
#include "platform/Clock.h"
#include "platform/InjectedEvents.h"
#include "platform/MainWindow.h"
#include "support/CapturedLog.h"
#include "support/EngineFixture.h"

namespace fs = std::filesystem;
using Framework::gGraphics;
using gmath::vec3;

namespace {

const std::string kShaderFolder = std::string(ORX_SOURCE_DIR) + "/game/Resources/Shaders";

using OrxTest::Pixel;
using OrxTest::ReadWindowPixel;

// The byte the composite writes for a target texel under the start gamma of 1.5.
int GammaByte(int targetByte) { return int(std::lround(std::pow(targetByte / 255.0, 1.0 / 1.5) * 255.0)); }

// A working folder holding the repository's shaders and one white texture, with no level
// loaded: every object a test wants it makes itself.
class GraphicsFrame : public OrxTest::EngineFixture {
 protected:
  GraphicsFrame() {
    fs::create_directories(mScratch / "game/Resources/Textures");
    const std::vector<uint8_t> white = Framework::SolidRGBA(8, 8, 255, 255, 255, 255);
    std::string error;
    Framework::WriteDDSFile(mScratch / "game/Resources/Textures/White.dds",
                            Framework::CompressDXT(white.data(), 8, 8, Framework::TextureFormat::DXT1), error);
  }

  Pixel CentrePixelAfterFrame() {
    Pixel pixel;
    RunFrame([&] { pixel = ReadWindowPixel(gGraphics->WindowWidth() / 2, gGraphics->WindowHeight() / 2); });
    return pixel;
  }

  // The window pixel a world point lands on through the displayed camera.
  static std::array<int, 2> ScreenPointOf(const vec3& world) {
    return OrxTest::ScreenPointOf(*gGraphics->mCameraManager.GetCamera(gGraphics->ResolveDisplayedCamera()), world);
  }

  Framework::MeshRenderer* AddRenderer(const vec3& position, const vec3& scale = {1, 1, 1},
                                       const std::string& model = "cube") {
    const Framework::ObjectId id = Framework::gFactory->CreateObject();
    Framework::Composition* object = Framework::gFactory->FindObject(id);
    object->GetTransform()->SetTranslation(position);
    object->GetTransform()->SetScale(scale);
    auto* renderer = static_cast<Framework::MeshRenderer*>(Framework::gFactory->AddComponent(id, "MeshRenderer"));
    renderer->mesh = gGraphics->mModels.Find(model);
    return renderer;
  }

};

TEST_F(GraphicsFrame, EmptySceneShowsTheClearGreyRaisedToOneOverGamma) {
  StartEngine();
  const Pixel centre = CentrePixelAfterFrame();
  const int expected = GammaByte(51);  // 0.2 stored as 51 in the camera's 8-bit target
  EXPECT_NEAR(centre.r, expected, 1);
  EXPECT_NEAR(centre.g, expected, 1);
  EXPECT_NEAR(centre.b, expected, 1);
}

TEST_F(GraphicsFrame, GammaFactorScalesTheComposite) {
  StartEngine();
  gGraphics->mGammaFactor = 2.0f;  // gamma 3
  const Pixel centre = CentrePixelAfterFrame();
  EXPECT_NEAR(centre.r, int(std::lround(std::pow(51 / 255.0, 1.0 / 3.0) * 255.0)), 1);
}

TEST_F(GraphicsFrame, CubeInFrontOfTheDisplayedCameraCoversTheCentre) {
  StartEngine();
  AddRenderer({0, 2, 0});  // camera 0 looks along -Z from (0, 2, 8)
  const Pixel centre = CentrePixelAfterFrame();
  // Lit white surface: far brighter than the grey background.
  EXPECT_GT(centre.r, GammaByte(51) + 60);
  EXPECT_EQ(centre.r, centre.g);
  EXPECT_EQ(centre.g, centre.b);
}

// Which of red, green and blue stand out in a pixel, as bits: lighting scales the channels
// alike, so the texture's colour survives.
int ChannelKey(const Pixel& pixel) {
  const int strongest = std::max({pixel.r, pixel.g, pixel.b, 1});
  return (2 * pixel.r > strongest ? 1 : 0) | (2 * pixel.g > strongest ? 2 : 0) | (2 * pixel.b > strongest ? 4 : 0);
}

// The four quarters of a texture on the face towards the camera: each shows once. A face whose
// triangles both map onto one half of the texture shows one half twice, mirrored.
TEST_F(GraphicsFrame, BuiltInCubeShowsTheWholeTextureOnAFace) {
  std::vector<uint8_t> quarters(8 * 8 * 4);
  const uint8_t colours[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      const uint8_t* colour = colours[(y / 4) * 2 + x / 4];
      uint8_t* texel = &quarters[size_t(y * 8 + x) * 4];
      texel[0] = colour[0], texel[1] = colour[1], texel[2] = colour[2], texel[3] = 255;
    }
  std::string error;
  ASSERT_TRUE(Framework::WriteDDSFile(mScratch / "game/Resources/Textures/Quarters.dds",
                                      Framework::CompressDXT(quarters.data(), 8, 8, Framework::TextureFormat::DXT1),
                                      error))
      << error;
  StartEngine();
  Framework::MeshRenderer* cube = AddRenderer({0, 2, 0}, {2, 2, 2});
  cube->texture = gGraphics->mTextures.Find("Quarters");
  ASSERT_GE(cube->texture, 0);

  std::array<int, 4> keys{};
  const vec3 corners[4] = {{-1, 1, 2}, {1, 1, 2}, {-1, 3, 2}, {1, 3, 2}};
  RunFrame([&] {
    for (int i = 0; i < 4; ++i) {
      const std::array<int, 2> at = ScreenPointOf(corners[i]);
      keys[size_t(i)] = ChannelKey(ReadWindowPixel(at[0], at[1]));
    }
  });
  std::array<int, 4> sorted = keys;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::array<int, 4>{1, 2, 4, 7}))
      << "quarters seen: " << keys[0] << " " << keys[1] << " " << keys[2] << " " << keys[3];
}

TEST_F(GraphicsFrame, InactiveRendererOrOwnerDrawsNothing) {
  StartEngine();
  Framework::MeshRenderer* hiddenByComponent = AddRenderer({0, 2, 0});
  hiddenByComponent->mActive = false;
  Framework::MeshRenderer* hiddenByOwner = AddRenderer({0, 2, 0});
  Framework::gFactory->FindObject(hiddenByOwner->mOwner)->mActive = false;
  EXPECT_NEAR(CentrePixelAfterFrame().r, GammaByte(51), 1);
}

// A cube above the ground plane, its shadow read back two ways: the depth texel of the shadow
// map under the cube, and the window pixel where its shadow falls on the ground.
TEST_F(GraphicsFrame, ShadowCasterMarksTheShadowMapAndDarkensTheGround) {
  StartEngine();
  const vec3 cubeCentre{0, 1, 0};
  const vec3 shadowOnGround{2, -1, -2};  // the centre taken along the sun (1, -1, -1) to y = -1
  Framework::MeshRenderer* caster = AddRenderer(cubeCentre);
  Framework::MeshRenderer* ground = AddRenderer({0, 0, 0}, {1, 1, 1}, "plane");
  ground->shadowCaster = false;

  struct Reading {
    float depth = 0;
    Pixel ground;
  };
  auto read = [&] {
    Reading reading;
    RunFrame([&] {
      const gmath::vec4 clip =
          gGraphics->mLightMatrices.lightSpace * gmath::vec4(cubeCentre.x, cubeCentre.y, cubeCentre.z, 1.0f);
      const int texelX = int((clip.x * 0.5f + 0.5f) * Framework::kShadowMapSize);
      const int texelY = int((clip.y * 0.5f + 0.5f) * Framework::kShadowMapSize);
      glBindFramebuffer(GL_READ_FRAMEBUFFER, gGraphics->mShadowMap.mFramebuffer);
      glReadPixels(texelX, texelY, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &reading.depth);
      const std::array<int, 2> point = ScreenPointOf(shadowOnGround);
      reading.ground = ReadWindowPixel(point[0], point[1]);
    });
    return reading;
  };

  const Reading casting = read();
  caster->shadowCaster = false;
  const Reading notCasting = read();

  EXPECT_LT(casting.depth, 0.9f);
  EXPECT_FLOAT_EQ(notCasting.depth, 1.0f);  // cleared, nothing drawn
  EXPECT_LT(casting.ground.r + 30, notCasting.ground.r);
}

// A floor that casts and receives, under the sample level's steep sun and under a low one: a
// lit stretch of it reads one even shade (acne would stripe it), and the shadow of a box
// standing on it still meets the box's foot.
TEST_F(GraphicsFrame, ALitFloorShowsNoAcneAndContactShadowsTouch) {
  StartEngine();
  AddRenderer({0, -1, 0}, {20, 1, 20});           // the floor's top face at y = 0
  AddRenderer({0, 0.5f, 0}, {0.5f, 0.5f, 0.5f});  // a box standing on it
  const struct {
    const char* sun;
    gmath::vec4 direction;
  } suns[] = {{"steep", {0.3f, -1.0f, -0.4f, 0.0f}}, {"low", {1.0f, -0.3f, -0.4f, 0.0f}}};
  for (const auto& sun : suns) {
    SCOPED_TRACE(sun.sun);
    gGraphics->mLights.dirLight.direction = sun.direction;
    // Both suns shine towards +x: the floor a little beyond the box's +x face is in its shadow,
    // the same distance beyond its -x face lit.
    const vec3 shadowed{0.62f, 0, 0.3f}, litSide{-0.62f, 0, 0.3f};
    double mean = 0.0, variance = 0.0;
    Pixel contact, beside;
    RunFrame([] {});
    RunFrame([&] {
      const std::array<int, 2> centre = ScreenPointOf({-2, 0, -1});
      std::vector<int> shades;
      for (int y = -15; y <= 15; ++y)
        for (int x = -15; x <= 15; ++x) shades.push_back(ReadWindowPixel(centre[0] + x, centre[1] + y).r);
      for (int shade : shades) mean += shade;
      mean /= double(shades.size());
      for (int shade : shades) variance += (shade - mean) * (shade - mean);
      variance /= double(shades.size());
      const std::array<int, 2> dark = ScreenPointOf(shadowed), lit = ScreenPointOf(litSide);
      contact = ReadWindowPixel(dark[0], dark[1]);
      beside = ReadWindowPixel(lit[0], lit[1]);
    });
    EXPECT_GT(mean, GammaByte(51) + 40) << "the stretch is lit";
    EXPECT_LT(variance, 4.0) << "one even shade";
    EXPECT_LT(contact.r + 30, beside.r) << "the shadow reaches the box's foot";
  }
}

// Primitives the opaque and the transparent passes of camera 0 generate for one cube.
TEST_F(GraphicsFrame, CullingAndTransparencyDecideWhichPassDrawsACube) {
  struct Case {
    const char* name;
    vec3 position;
    float scale;
    float alpha;
    int shader;
    bool outline;
    GLuint opaqueTriangles;
    GLuint transparentTriangles;
  };
  const Case cases[] = {
      // A cube of half size 0.5: its enlarged box's corners are 4.2 apart, under the 5 that
      // protects large boxes from culling.
      {"small cube in view", {0, 2, 0}, 0.5f, 1, Framework::kShadingPhong, false, 12, 0},
      {"small cube behind the camera", {0, 2, 20}, 0.5f, 1, Framework::kShadingPhong, false, 0, 0},
      {"small cube beside the view", {40, 2, 0}, 0.5f, 1, Framework::kShadingPhong, false, 0, 0},
      {"large cube behind the camera is still drawn", {0, 2, 40}, 5, 1, Framework::kShadingPhong, false, 12,
       0},
      {"half transparent phong, outline ignored", {0, 2, 0}, 1, 0.5f, Framework::kShadingPhong, true, 0, 12},
      {"flash at full alpha", {0, 2, 0}, 1, 1, Framework::kShadingFlash, false, 0, 12},
      {"outlined phong draws its outline first", {0, 2, 0}, 1, 1, Framework::kShadingPhong, true, 24, 0},
      {"pbr is never outlined", {0, 2, 0}, 1, 1, Framework::kShadingPbr, true, 12, 0},
  };
  StartEngine();
  RunFrame();  // the cameras have their matrices
  GLuint query = 0;
  glGenQueries(1, &query);
  auto countPrimitives = [&](const std::function<void()>& pass) {
    glBeginQuery(GL_PRIMITIVES_GENERATED, query);
    pass();
    glEndQuery(GL_PRIMITIVES_GENERATED);
    GLuint count = 0;
    glGetQueryObjectuiv(query, GL_QUERY_RESULT, &count);
    return count;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Framework::MeshRenderer* renderer = AddRenderer(c.position, {c.scale, c.scale, c.scale});
    renderer->alpha = c.alpha;
    renderer->shader = c.shader;
    renderer->outline = c.outline;
    gGraphics->UploadLightUniforms(0);
    EXPECT_EQ(countPrimitives([] { gGraphics->RenderMeshRenderers(0, Framework::MeshPassMode::kShaded); }),
              c.opaqueTriangles);
    EXPECT_EQ(countPrimitives([] { gGraphics->RenderTransparent(); }), c.transparentTriangles);
    renderer->mActive = false;
  }
  glDeleteQueries(1, &query);
}

// The particle system updates after the renderer, so an emitter's quads reach the window a
// frame after it spawns them, and leave it a frame after it is stopped.
TEST_F(GraphicsFrame, AnEmitterDrawsItsParticlesAndStoppingItClearsThem) {
  StartEngine();
  ASSERT_TRUE(gGraphics->mParticleRenderer.IsReady());
  Framework::SeedRandom(5);
  const Framework::ObjectId id = Framework::gFactory->CreateObject();
  auto* component =
      static_cast<Framework::ParticleComponent*>(Framework::gFactory->AddComponent(id, "ParticleComponent"));
  ASSERT_NE(component, nullptr);
  Framework::Emitter& emitter = *component->GetEmitter();
  emitter.settings.startColor = {1.0f, 0.0f, 0.0f, 1.0f};
  emitter.settings.startSize = 20.0f;  // two units across
  emitter.settings.radius = 0.1f;
  emitter.settings.startSpeed = 0.0f;
  emitter.settings.emissionRate = 30;
  auto pixelAtEmitter = [&] {
    Pixel pixel;
    RunFrame([&] {
      const std::array<int, 2> point = ScreenPointOf(vec3());
      pixel = ReadWindowPixel(point[0], point[1]);
    });
    return pixel;
  };

  const Pixel before = pixelAtEmitter();
  EXPECT_NEAR(before.r, before.g, 2);  // the grey background
  Pixel drawn;
  for (int frame = 0; frame < 4; ++frame) drawn = pixelAtEmitter();
  EXPECT_GT(gGraphics->mParticleRenderer.LastDrawCalls(), 0);
  EXPECT_GT(drawn.r, 200);
  EXPECT_LT(drawn.g, 40);
  EXPECT_LT(drawn.b, 40);

  component->Stop();
  pixelAtEmitter();  // the particle system empties the emitter at the end of this frame
  const Pixel after = pixelAtEmitter();
  EXPECT_EQ(gGraphics->mParticleRenderer.LastDrawCalls(), 0);
  EXPECT_NEAR(after.r, before.r, 2);
  EXPECT_NEAR(after.g, before.g, 2);
  EXPECT_NEAR(after.b, before.b, 2);
}

TEST_F(GraphicsFrame, ResizeGivesEveryTargetTheNewSize) {
  StartEngine();
  const int second = gGraphics->mCameraManager.AddCamera();
  gGraphics->EnsureRenderTarget(second);
  Framework::WindowResizeMessage resize(640, 360);
  gGraphics->SendMessage(&resize);
  Framework::WindowResizeMessage minimised(0, 0);  // ignored
  gGraphics->SendMessage(&minimised);
  const int later = gGraphics->mCameraManager.AddCamera();
  gGraphics->EnsureRenderTarget(later);

  ASSERT_EQ(gGraphics->RenderTargets().size(), 3u);
  for (const auto& [id, target] : gGraphics->RenderTargets()) {
    SCOPED_TRACE(id);
    EXPECT_EQ(target.mWidth, 640);
    EXPECT_EQ(target.mHeight, 360);
    GLint width = 0, height = 0;
    glBindTexture(GL_TEXTURE_2D, target.mResolveTexture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 360);
    glBindFramebuffer(GL_FRAMEBUFFER, target.mMultisampleFramebuffer);
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
  }
  EXPECT_EQ(gGraphics->WindowWidth(), 640);
}

// The window reports its size as it opens and again as the full-screen setting is applied;
// a target already of that size keeps its buffers, so each target is built once.
TEST_F(GraphicsFrame, EachRenderTargetIsBuiltOnceAndASameSizeResizeKeepsIt) {
  StartEngine();
  const auto builtTargets = [] {
    Framework::gLogger->FlushRepeats();
    std::ifstream log(Framework::gLogger->Path());
    std::stringstream text;
    text << log.rdbuf();
    return OrxTest::CountLoggedCopies(text.str(), "Intermediate Framebuffer OK");
  };
  ASSERT_EQ(gGraphics->RenderTargets().size(), 1u);
  EXPECT_EQ(builtTargets(), 1);
  Framework::WindowResizeMessage same(gGraphics->WindowWidth(), gGraphics->WindowHeight());
  gGraphics->SendMessage(&same);
  EXPECT_EQ(builtTargets(), 1);
  const Pixel centre = CentrePixelAfterFrame();
  EXPECT_NEAR(centre.r, GammaByte(51), 1) << "the kept target still holds the frame";
  Framework::WindowResizeMessage smaller(640, 360);
  gGraphics->SendMessage(&smaller);
  EXPECT_EQ(builtTargets(), 2);
}

TEST_F(GraphicsFrame, DisplayedCameraThatIsGoneFallsBackToTheNewest) {
  StartEngine();
  const int first = gGraphics->mCameraManager.AddCamera();
  const int second = gGraphics->mCameraManager.AddCamera();
  gGraphics->mDisplayedCameraId = second;
  gGraphics->mCameraManager.RemoveCamera(second);
  gGraphics->ReleaseRenderTarget(second);
  RunFrame();
  EXPECT_EQ(gGraphics->mDisplayedCameraId, first);
  EXPECT_EQ(gGraphics->GetRenderTarget(second), nullptr);
}

// Debug lines are drawn (outside the editor) with the start view, which looks at the origin
// from (0, 2, 8): a red line through the origin crosses the window's centre.
TEST_F(GraphicsFrame, DebugLinesAreDrawnOnlyWhileTheFlagIsSet) {
  StartEngine();
  auto reddestNearCentre = [&] {
    int reddest = -255;
    RunFrame([&] {
      for (int dy = -3; dy <= 3; ++dy) {
        const Pixel p = ReadWindowPixel(gGraphics->WindowWidth() / 2, gGraphics->WindowHeight() / 2 + dy);
        reddest = std::max(reddest, p.r - p.g);
      }
    });
    return reddest;
  };
  for (bool flag : {false, true}) {
    SCOPED_TRACE(flag);
    gGraphics->mDebugLines = flag;
    Framework::gDebugDraw.AddLine({-3, 0, 0}, {3, 0, 0}, Framework::DebugDraw::PackColor(255, 0, 0, 255));
    if (flag) EXPECT_GT(reddestNearCentre(), 60);
    else EXPECT_LT(reddestNearCentre(), 5);
  }
}

// The AI system queues the way-point graph only in frames that draw debug lines; when they are
// drawn the graph shows (a blue link from the origin to (3, 0, 0) crosses the window's centre).
TEST_F(GraphicsFrame, TheWayPointGraphIsQueuedOnlyWhenDebugLinesAreDrawn) {
  StartEngine();
  ASSERT_NE(Framework::gAISystem, nullptr);
  std::vector<Framework::ObjectId> ids;
  for (const vec3& at : {vec3(-3, 0, 0), vec3(3, 0, 0)}) {
    ids.push_back(Framework::gFactory->CreateObject());
    Framework::gFactory->FindObject(ids.back())->GetTransform()->SetTranslation(at);
    Framework::gFactory->AddComponent(ids.back(), "WayPoint");
  }
  Framework::FindWayPoint(ids[0])->mNeighbours.push_back(ids[1]);
  for (bool flag : {false, true}) {
    SCOPED_TRACE(flag);
    gGraphics->mDebugLines = flag;
    Framework::gDebugDraw.Clear();
    Framework::gAISystem->Update(0.0f);
    EXPECT_EQ(Framework::gDebugDraw.LineCount() > 0, flag);
    int bluest = -255;
    RunFrame([&] {
      for (int dy = -3; dy <= 3; ++dy) {
        const Pixel p = ReadWindowPixel(gGraphics->WindowWidth() / 2, gGraphics->WindowHeight() / 2 + dy);
        bluest = std::max(bluest, p.b - p.r);
      }
    });
    if (flag) EXPECT_GT(bluest, 60);
    else EXPECT_LT(bluest, 5);
  }
}

TEST_F(GraphicsFrame, ControlYFlipsTheDebugLinesOncePerPress) {
  StartEngine();
  constexpr int kControl = 17;
  Platform::PushKeyEvent(kControl, true);
  RunFrame();
  Platform::PushKeyEvent('Y', true);
  RunFrame();
  EXPECT_TRUE(gGraphics->mDebugLines);
  RunFrame();  // Y still held: no second flip
  EXPECT_TRUE(gGraphics->mDebugLines);
  Platform::PushKeyEvent('Y', false);
  Platform::PushKeyEvent(kControl, false);
  RunFrame();
  Platform::PushKeyEvent('Y', true);  // Y alone
  RunFrame();
  EXPECT_TRUE(gGraphics->mDebugLines);
}

bool ConsoleHas(const std::string& text) {
  for (const std::string& line : Framework::EngineConsole()->Items())
    if (line.find(text) != std::string::npos) return true;
  return false;
}

// A broken shader file: the failure is logged, the program is 0, and the frame still runs (the
// cube drawn with that program simply does not appear).
TEST_F(GraphicsFrame, BrokenShaderFileIsLoggedAndItsProgramSkipped) {
  struct Case {
    const char* file;
    const char* content;  // null: the file is removed
    const char* logLine;
    const char* missingConsoleLine;
    GLuint Framework::ShaderPrograms::*program;
  };
  const Case cases[] = {
      {"phong.frag", "#version 330 core\nthis is not glsl\n", "Shader compilation failed", "Loaded phong shader",
       &Framework::ShaderPrograms::phong},
      {"phong.frag",
       "#version 330 core\nout vec4 color;\nvoid notMain() { color = vec4(1); }\n",
       "ERROR::SHADER::PROGRAM::LINKING_FAILED", "Loaded phong shader", &Framework::ShaderPrograms::phong},
      {"simpleDepthShader.frag", nullptr, "Failed to read shader file:", "Loaded animated depth shader",
       &Framework::ShaderPrograms::animatedDepth},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " / " + c.logLine);
    fs::remove_all(mScratch / "game/Resources/Shaders");
    fs::copy(kShaderFolder, mScratch / "game/Resources/Shaders", fs::copy_options::recursive);
    if (c.content) OrxTest::WriteWholeFile(ShaderPath(c.file), c.content);
    else fs::remove(ShaderPath(c.file));

    Framework::GameSession session;
    OrxTest::ScopedWorkingFolder workingFolder(mScratch / "game");
    ASSERT_TRUE(session.Start(Platform::SystemSteadyClock()));
    session.Engine()->mLevelLoader = nullptr;
    EXPECT_EQ(gGraphics->mPrograms.*c.program, 0u);
    EXPECT_FALSE(ConsoleHas(c.missingConsoleLine));
    EXPECT_TRUE(ConsoleHas("Loaded passthrough shader"));
    const std::string log = OrxTest::ReadWholeFile(Framework::gLogger->Path());
    EXPECT_NE(log.find(c.logLine), std::string::npos);

    const Framework::ObjectId id = Framework::gFactory->CreateObject();
    Framework::gFactory->FindObject(id)->GetTransform()->SetTranslation({0, 2, 0});
    Framework::gFactory->AddComponent(id, "MeshRenderer");
    Pixel centre;
    session.Engine()->mHooks.beforeSwap = [&](uint64_t) {
      centre = ReadWindowPixel(gGraphics->WindowWidth() / 2, gGraphics->WindowHeight() / 2);
    };
    ASSERT_TRUE(session.Engine()->Step());
    if (c.program == &Framework::ShaderPrograms::phong) {
      EXPECT_NEAR(centre.r, GammaByte(51), 1);
    }
    session.Finish();
  }
}

}  // namespace
