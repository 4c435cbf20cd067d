// The deforming renderer in a real engine under Xvfb: the vertex buffer read back holds the
// interpolated frame, and the cube's pixels follow its pulse.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>

#include "GameSession.h"
#include "animation/AnimationSystem.h"
#include "animation/DeformativeMeshRenderer.h"
#include "graphics/GraphicsSystem.h"
#include "objects/Composition.h"
#include "objects/GameObjectFactory.h"
#include "objects/Transform.h"
#include "platform/Clock.h"
#include "support/TestFolders.h"

namespace fs = std::filesystem;
using namespace Framework;
using gmath::vec3;

namespace {

// Frame k is the cube scaled by 1 + k / 4 (frames 0..3).
std::string GrowingCube() {
  // The text holds a title line, the vertex count, the frame count and then one position per
  // vertex for each frame in turn. Normals and texture coordinates are not written, so they have
  // to come from the cube mesh.
  const MeshData cube = MakeCubeMesh();
  std::ostringstream text;
  text << "growing cube\nVertices " << cube.vertices.size() << "\nFrames 4\n";
  for (int k = 0; k < 4; ++k)
    for (const Vertex& vertex : cube.vertices) {
      const vec3 p = (1.0f + float(k) / 4.0f) * vertex.position;
      text << p.x << " " << p.y << " " << p.z << "\n";
    }
  return text.str();
}

class DeformationDraw : public ::testing::Test {
 protected:
  // The shaders and the deformation file must be on disk, and the working folder moved, before the
  // session starts, because the "cube" set is looked up straight after Start. The asserts matter
  // as much: ReadBack and the tests follow the renderer's pointers without checking them.
  void SetUp() override {
    fs::create_directories(mScratch / "game/Resources");
    fs::copy(std::string(ORX_SOURCE_DIR) + "/game/Resources/Shaders", mScratch / "game/Resources/Shaders",
             fs::copy_options::recursive);
    fs::create_directories(mScratch / "game/Resources/Deformation");
    OrxTest::WriteWholeFile(mScratch / "game/Resources/Deformation/cube_Grow.deformation", GrowingCube());
    fs::create_directories(mScratch / "home");
    mWorkingFolder = std::make_unique<OrxTest::ScopedWorkingFolder>(mScratch / "game");
    ASSERT_TRUE(mSession.Start(Platform::SystemSteadyClock()));
    mSession.Engine()->mLevelLoader = nullptr;
    ASSERT_TRUE(gGraphics && gGraphics->HasGL());
    ASSERT_NE(gAnimation->deformations.FindSet("cube"), nullptr);

    mOwner = gFactory->CreateObject();
    mCube = static_cast<DeformativeMeshRenderer*>(gFactory->AddComponent(mOwner, "DeformativeMeshRenderer"));
    ASSERT_NE(mCube, nullptr);
    mCube->Initialize();
    mCube->SetMesh("cube");
    mCube->Emissive = vec3(1, 0, 0);
    // Drawing a frame means stepping the engine, so the deformation is paused to keep the time
    // that SetDeformationTime chose.
    mCube->PauseDeformation();
    ASSERT_NE(mCube->ReadyInstance(), nullptr);
  }

  // Reads the buffer back from GL instead of trusting mesh.vertices, so a frame that was computed
  // but not uploaded would show. The mesh list only supplies the size.
  std::vector<Vertex> ReadBack() const {
    const Model& model = *mCube->instance->model;
    std::vector<Vertex> vertices(model.mesh.vertices.size());
    glBindBuffer(GL_ARRAY_BUFFER, model.mVertexBuffer);
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(vertices.size() * sizeof(Vertex)), vertices.data());
    return vertices;
  }

  // Red pixels in the window after one frame, counted before the swap.
  int RedPixelsAfterFrame() {
    int red = -1;
    mSession.Engine()->mHooks.beforeSwap = [&](uint64_t) {
      const int width = gGraphics->WindowWidth(), height = gGraphics->WindowHeight();
      std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
      // The default framebuffer's back buffer is read before the swap, since its contents are
      // undefined afterwards.
      glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
      glReadBuffer(GL_BACK);
      glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
      red = 0;
      // Red must exceed both green and blue by more than 60, which leaves out grey and white
      // pixels however bright they are.
      for (size_t i = 0; i < rgba.size(); i += 4)
        if (rgba[i] > rgba[i + 1] + 60 && rgba[i] > rgba[i + 2] + 60) ++red;
    };
    EXPECT_TRUE(mSession.Engine()->Step());
    return red;
  }

  // Members are destroyed in reverse order: the session ends first, then the working folder is
  // restored, and the scratch folder goes last, after everything that uses it.
  OrxTest::ScratchFolder mScratch;
  OrxTest::ScopedEnvironment mHome{"HOME", mScratch / "home"};
  OrxTest::ScopedEnvironment mDocuments{"XDG_DOCUMENTS_DIR", ""};
  std::unique_ptr<OrxTest::ScopedWorkingFolder> mWorkingFolder;
  GameSession mSession;
  ObjectId mOwner = 0;
  DeformativeMeshRenderer* mCube = nullptr;
};

TEST_F(DeformationDraw, TheVertexBufferHoldsTheInterpolatedFrame) {
  float halfway = 0.024f;  // between frames 1 and 2: scale 1.375
  mCube->SetDeformationTime(halfway);
  const std::vector<Vertex> uploaded = ReadBack();
  const MeshData cube = MakeCubeMesh();
  ASSERT_EQ(uploaded.size(), cube.vertices.size());
  for (size_t i = 0; i < uploaded.size(); ++i) {
    EXPECT_NEAR(uploaded[i].position.x, 1.375f * cube.vertices[i].position.x, 1e-5f);
    EXPECT_NEAR(uploaded[i].position.z, 1.375f * cube.vertices[i].position.z, 1e-5f);
    EXPECT_EQ(uploaded[i].normal.y, cube.vertices[i].normal.y);
    EXPECT_EQ(uploaded[i].texCoord.x, cube.vertices[i].texCoord.x);
  }
}

TEST_F(DeformationDraw, TheCubesPixelsFollowItsFrames) {
  // The last frame lies at 3 * 0.016 = 0.048 s, so a time of 1 s is past the end and shows that
  // frame.
  float start = 0.0f, end = 1.0f;
  mCube->SetDeformationTime(start);
  const int small = RedPixelsAfterFrame();
  mCube->SetDeformationTime(end);
  const int large = RedPixelsAfterFrame();
  // Guards the ratio below: if the hook never ran, both counts would be -1, and -1 > -2 would
  // pass.
  EXPECT_GT(small, 100);
  // The last frame is 1.75 times the first: about three times the area on screen.
  EXPECT_GT(large, small * 2);
}

}  // namespace
