// The skinned draw in a real engine under Xvfb: the buffer layout, the bone array that reaches
// the program, the shared bone-array size, and the arm's pixels following its bend.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "GameSession.h"
#include "SkeletalFixtures.h"
#include "animation/AnimatedMeshRenderer.h"
#include "animation/AnimationSystem.h"
#include "graphics/GraphicsSystem.h"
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

struct Pixel {
  int r = 0, g = 0, b = 0;
};

// A working folder with the repository's shaders, a white texture and the hand-written arm;
// the engine starts on it with no level, and the test adds the arm in front of camera 0.
class SkinnedDraw : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(mScratch / "game/Resources/Textures");
    fs::copy(std::string(ORX_SOURCE_DIR) + "/game/Resources/Shaders", mScratch / "game/Resources/Shaders",
             fs::copy_options::recursive);
    fs::create_directories(mScratch / "game/Resources/SkeletalModel");
    fs::create_directories(mScratch / "game/Resources/Animation");
    OrxTest::WriteWholeFile(mScratch / "game/Resources/SkeletalModel/Arm.smodl", OrxTest::kArmModel);
    OrxTest::WriteWholeFile(mScratch / "game/Resources/Animation/Arm_Bend.anim", OrxTest::kArmBendClip);
    fs::create_directories(mScratch / "home");
    const std::vector<uint8_t> white = SolidRGBA(8, 8, 255, 255, 255, 255);
    std::string error;
    WriteDDSFile(mScratch / "game/Resources/Textures/White.dds",
                 CompressDXT(white.data(), 8, 8, TextureFormat::DXT1), error);
    mWorkingFolder = std::make_unique<OrxTest::ScopedWorkingFolder>(mScratch / "game");
    ASSERT_TRUE(mSession.Start(Platform::SystemSteadyClock()));
    mSession.Engine()->mLevelLoader = nullptr;
    ASSERT_NE(gGraphics, nullptr);
    ASSERT_TRUE(gGraphics->HasGL());
    ASSERT_NE(gAnimation, nullptr);
    ASSERT_NE(gAnimation->library.FindClip("Arm", "Bend"), nullptr);

    mOwner = gFactory->CreateObject();
    mArm = static_cast<AnimatedMeshRenderer*>(gFactory->AddComponent(mOwner, "AnimatedMeshRenderer"));
    ASSERT_NE(mArm, nullptr);
    ASSERT_TRUE(mArm->ApplyCharacter("Arm"));
    mArm->emissive = vec3(1, 0, 0);
    mArm->PlayAnimation("Bend");
    mArm->PauseAnimation();
  }

  void RunFrame(const std::function<void()>& probe = {}) {
    mSession.Engine()->mHooks.beforeSwap = [&](uint64_t) {
      if (probe) probe();
    };
    ASSERT_TRUE(mSession.Engine()->Step());
  }

  // The window pixel under a world point seen through the displayed camera, read before the swap.
  static Pixel PixelAt(const vec3& world) {
    const Camera& camera = *gGraphics->mCameraManager.GetCamera(gGraphics->ResolveDisplayedCamera());
    const gmath::vec4 clip = (camera.projection * camera.view) * gmath::vec4(world.x, world.y, world.z, 1.0f);
    const int x = int((clip.x / clip.w * 0.5f + 0.5f) * float(gGraphics->WindowWidth()));
    const int y = int((0.5f + clip.y / clip.w * 0.5f) * float(gGraphics->WindowHeight()));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    uint8_t rgba[4] = {};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return {rgba[0], rgba[1], rgba[2]};
  }

  static bool IsRed(const Pixel& pixel) { return pixel.r > pixel.g + 60 && pixel.r > pixel.b + 60; }

  OrxTest::ScratchFolder mScratch;
  OrxTest::ScopedEnvironment mHome{"HOME", mScratch / "home"};
  OrxTest::ScopedEnvironment mDocuments{"XDG_DOCUMENTS_DIR", ""};
  std::unique_ptr<OrxTest::ScopedWorkingFolder> mWorkingFolder;
  GameSession mSession;
  ObjectId mOwner = 0;
  AnimatedMeshRenderer* mArm = nullptr;
};

TEST_F(SkinnedDraw, BoneIndicesAreAnIntegerAttributeOfTheSixtyFourByteVertex) {
  const SkinnedMeshBuffers* buffers = mArm->GetSkinnedMeshBuffers();
  ASSERT_NE(buffers, nullptr);
  ASSERT_TRUE(buffers->HasBuffers());
  glBindVertexArray(buffers->vertexArray);
  GLint integer = 0, type = 0, stride = 0, weightsInteger = 1;
  glGetVertexAttribiv(3, GL_VERTEX_ATTRIB_ARRAY_INTEGER, &integer);
  glGetVertexAttribiv(3, GL_VERTEX_ATTRIB_ARRAY_TYPE, &type);
  glGetVertexAttribiv(3, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &stride);
  glGetVertexAttribiv(4, GL_VERTEX_ATTRIB_ARRAY_INTEGER, &weightsInteger);
  glBindVertexArray(0);
  EXPECT_EQ(integer, GL_TRUE);
  EXPECT_EQ(type, GL_UNSIGNED_INT);
  EXPECT_EQ(stride, 64);
  EXPECT_EQ(weightsInteger, GL_FALSE);
}

TEST_F(SkinnedDraw, TheUploadedBoneArrayEqualsTheFinalMatrices) {
  mArm->controller->segmentTime = 0.5f;  // 45 degrees: the lower bone's matrix is no identity
  RunFrame();
  const GLuint program = gGraphics->mPrograms.animatedPhong;
  ASSERT_TRUE(UseProgram(program));
  mArm->GetSkinnedMeshBuffers()->Draw();
  const auto& matrices = mArm->controller->skinnedData.finalMatrices;
  ASSERT_EQ(matrices.size(), 2u);
  for (int bone = 0; bone < 2; ++bone) {
    float uploaded[16] = {};
    const std::string name = "skeleton[" + std::to_string(bone) + "]";
    glGetUniformfv(program, glGetUniformLocation(program, name.c_str()), uploaded);
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(uploaded[i], matrices[size_t(bone)][i]) << name << " " << i;
  }
  EXPECT_NE(matrices[1][0], 1.0f);
}

TEST_F(SkinnedDraw, EverySkinnedProgramHoldsTheSharedNumberOfBones) {
  for (GLuint program : {gGraphics->mPrograms.animatedPhong, gGraphics->mPrograms.animatedDepth,
                         gGraphics->mPrograms.picking}) {
    ASSERT_NE(program, 0u);
    GLint count = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    GLint skeletonSize = 0;
    for (GLint i = 0; i < count; ++i) {
      char name[64] = {};
      GLint size = 0;
      GLenum type = 0;
      glGetActiveUniform(program, GLuint(i), sizeof name, nullptr, &size, &type, name);
      if (std::string(name) == "skeleton[0]") skeletonSize = size;
    }
    EXPECT_EQ(skeletonSize, kMaxSkeletonBones) << "program " << program;
  }
  GLint components = 0;
  glGetIntegerv(GL_MAX_VERTEX_UNIFORM_COMPONENTS, &components);
  EXPECT_GE(components, kMaxSkeletonBones * 16 + kSkinnedShaderExtraComponents);
}

// Camera 0 looks along -Z from (0, 2, 8); the arm stands at the origin. Straight, its tip covers
// (0.05, 1.8); bent 90 degrees at the elbow the tip lies towards -X and covers (-0.6, 0.9).
TEST_F(SkinnedDraw, TheArmsPixelsFollowItsBend) {
  const vec3 nearTip(0.05f, 1.8f, 0.0f), bentTip(-0.6f, 0.9f, 0.0f);
  Pixel straightAtTip, straightAtBent, bentAtTip, bentAtBent;
  RunFrame([&] {
    straightAtTip = PixelAt(nearTip);
    straightAtBent = PixelAt(bentTip);
  });
  mArm->controller->segmentTime = 1.0f;  // the end of the first pair: 90 degrees
  RunFrame([&] {
    bentAtTip = PixelAt(nearTip);
    bentAtBent = PixelAt(bentTip);
  });
  EXPECT_TRUE(IsRed(straightAtTip));
  EXPECT_FALSE(IsRed(straightAtBent));
  EXPECT_FALSE(IsRed(bentAtTip));
  EXPECT_TRUE(IsRed(bentAtBent));
}

// The picking pass draws every animated mesh through the same call, with its own colour per
// owner, posed as the frame shows it.
TEST_F(SkinnedDraw, APassDrawsEachAnimatedMeshWithItsOwnProgramAndColour) {
  mArm->controller->segmentTime = 1.0f;
  RunFrame([&] {
    const Camera& camera = *gGraphics->mCameraManager.GetCamera(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, gGraphics->WindowWidth(), gGraphics->WindowHeight());
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    ASSERT_TRUE(UseProgram(gGraphics->mPrograms.picking));
    SetUniformMatrix("view", camera.view);
    SetUniformMatrix("projection", camera.projection);
    std::vector<ObjectId> drawn;
    gGraphics->mSkinnedMeshes->DrawWithCurrentProgram([&](ObjectId owner) {
      drawn.push_back(owner);
      SetUniformVec4("pickingColor", gmath::vec4(0, 1, 0, 1));
    });
    EXPECT_EQ(drawn, std::vector<ObjectId>{mOwner});
    GLint skinned = 1;
    glGetUniformiv(gGraphics->mPrograms.picking, glGetUniformLocation(gGraphics->mPrograms.picking, "skinned"),
                   &skinned);
    EXPECT_EQ(skinned, 0);  // left off for the static meshes the pass draws next
    const Pixel bent = PixelAt({-0.6f, 0.9f, 0.0f});
    const Pixel straight = PixelAt({0.05f, 1.8f, 0.0f});
    EXPECT_EQ(bent.g, 255);
    EXPECT_EQ(straight.g, 0);
  });
}

}  // namespace
