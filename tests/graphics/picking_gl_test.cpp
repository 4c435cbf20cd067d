// Id-buffer picking in a real engine under Xvfb: which object the pixel under a point names.
#include <gtest/gtest.h>

#include "graphics/MeshRenderer.h"
#include "objects/Composition.h"
#include "objects/GameObjectFactory.h"
#include "objects/Transform.h"
#include "support/EngineFixture.h"

using Framework::gFactory;
using Framework::gGraphics;
using Framework::ObjectId;
using gmath::vec3;

namespace {

// Asks PickObject in a running engine which object id lies under a window pixel. SetUp starts the
// engine and runs one frame, because projecting a point needs camera 0's matrices. The tests add
// cubes, project a world point to a pixel and compare the id found there, with 0 for no object.
// They run no further frame between adding a cube and picking, so a pick has to see new objects at
// once.
class Picking : public OrxTest::EngineFixture {
 protected:
  void SetUp() override {
    StartEngine();
    RunFrame();  // camera 0's matrices
  }

  ObjectId AddCube(const vec3& position, const vec3& scale = {1, 1, 1}) {
    const ObjectId id = gFactory->CreateObject();
    Framework::Composition* object = gFactory->FindObject(id);
    object->GetTransform()->SetTranslation(position);
    object->GetTransform()->SetScale(scale);
    gFactory->AddComponent(id, "MeshRenderer");
    return id;
  }
  // The cast holds for objects that carry a MeshRenderer, as those from AddCube do.
  Framework::MeshRenderer* RendererOf(ObjectId id) {
    return static_cast<Framework::MeshRenderer*>(gFactory->FindObject(id)->GetComponent(Framework::kMeshRenderer));
  }

  // The window pixel a world point lands on through camera 0.
  static std::array<int, 2> ScreenPointOf(const vec3& world) {
    return OrxTest::ScreenPointOf(*gGraphics->mCameraManager.GetCamera(0), world);
  }
  ObjectId PickAt(const vec3& world) {
    const auto point = ScreenPointOf(world);
    return gGraphics->PickObject(point[0], point[1]);
  }

};

TEST_F(Picking, TheCubeUnderThePointIsPickedAndTheBackgroundIsNot) {
  const ObjectId cube = AddCube({0, 2, 0});  // camera 0 looks along -Z from (0, 2, 8)
  EXPECT_EQ(PickAt({0, 2, 0}), cube);
  EXPECT_EQ(PickAt({3, 4.5f, 0}), 0u) << "background";
  EXPECT_EQ(gGraphics->PickObject(-1, 10), 0u) << "outside the window";
  // Rows run from 0 to height - 1, so the height itself is the first row outside.
  EXPECT_EQ(gGraphics->PickObject(10, gGraphics->WindowHeight()), 0u) << "outside the window";
}

TEST_F(Picking, TheBackBufferIsLeftClearedToBlack) {
  AddCube({0, 2, 0});
  PickAt({0, 2, 0});
  // Starting from 9 keeps a read that writes nothing from passing as black.
  uint8_t rgba[4] = {9, 9, 9, 9};
  // The cube stands on the camera's axis, so an id colour left behind by the pick would show at
  // the centre.
  glReadPixels(gGraphics->WindowWidth() / 2, gGraphics->WindowHeight() / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  EXPECT_EQ(rgba[0] + rgba[1] + rgba[2], 0) << "the window has no alpha to clear";
}

TEST_F(Picking, OnlyActiveRenderersOfActiveOwnersCountWhateverTheirAlphaOrShading) {
  const ObjectId seeThrough = AddCube({-2, 2, 0});
  RendererOf(seeThrough)->alpha = 0.2f;
  RendererOf(seeThrough)->shader = Framework::kShadingFlash;
  const ObjectId offComponent = AddCube({0, 2, 0});
  RendererOf(offComponent)->mActive = false;
  const ObjectId offOwner = AddCube({2, 2, 0});
  gFactory->FindObject(offOwner)->mActive = false;
  EXPECT_EQ(PickAt({-2, 2, 0}), seeThrough);
  EXPECT_EQ(PickAt({0, 2, 0}), 0u);
  EXPECT_EQ(PickAt({2, 2, 0}), 0u);
}

TEST_F(Picking, TheNearerSurfaceWinsAndRowsCountFromTheTop) {
  const ObjectId far = AddCube({0, 2, -3}, {3, 3, 1});
  const ObjectId near = AddCube({0, 2, 1});
  EXPECT_EQ(PickAt({0, 2, 1}), near);
  // A cube high in the view: its own row picks it, the row mirrored about the middle does not.
  const ObjectId high = AddCube({0, 4.2f, 0}, {0.5f, 0.5f, 0.5f});
  const auto point = ScreenPointOf({0, 4.2f, 0});
  // The mirrored row below tests something only if the cube is well away from the middle. In a
  // window 720 rows high, row 100 mirrors to 720 - 1 - 100 = 619.
  ASSERT_LT(point[1], gGraphics->WindowHeight() / 3);
  EXPECT_EQ(gGraphics->PickObject(point[0], point[1]), high);
  EXPECT_NE(gGraphics->PickObject(point[0], gGraphics->WindowHeight() - 1 - point[1]), high);
  // This point lies to the left of the near cube but still on the wider far one.
  EXPECT_EQ(PickAt({-2.5f, 2, -3}), far);
}

TEST_F(Picking, The257thRendererIsStillFound) {
  // If numbering starts at 0, the last cube gets number 256, whose colour bytes are 0, 1, 0. A
  // code that used the red byte alone would confuse it with number 0.
  for (int i = 0; i < 256; ++i) AddCube({-50.0f - float(i), 2, 0}, {0.1f, 0.1f, 0.1f});  // off screen, drawn
  const ObjectId last = AddCube({0, 2, 0});
  EXPECT_EQ(PickAt({0, 2, 0}), last);
}

}  // namespace
