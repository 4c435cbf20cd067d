// Id-buffer picking: every drawn mesh in a flat colour that encodes a running number, then
// the one pixel under the cursor read back and turned into the object's id.
#include <map>

#include "core/Console.h"
#include "graphics/DeformingDrawing.h"
#include "graphics/GraphicsSystem.h"
#include "graphics/SkinnedDrawing.h"
#include "graphics/MeshRenderer.h"
#include "graphics/PickCode.h"
#include "objects/Composition.h"
#include "objects/GameObjectFactory.h"
#include "objects/Transform.h"

namespace Framework {
namespace {

// The owner's transform when the component and its owner are both active.
Transform* PickableTransform(const Component& component) {
  if (!gFactory || !component.mActive) return nullptr;
  Composition* owner = gFactory->FindObject(component.mOwner);
  if (!owner || !owner->mActive) return nullptr;
  return owner->GetTransform();
}

}  // namespace

ObjectId GraphicsSystem::PickObject(int x, int y) {
  const int width = mWindowWidth;
  const int height = mWindowHeight;
  ConsoleLinef("Picking at screen pos (%d, %d), Screen size (%d, %d)", x, y, width, height);
  // A point outside the window reads nothing, so nothing is picked there.
  if (!mHasGL || mReleased || x < 0 || y < 0 || x >= width || y >= height) return 0;

  glViewport(0, 0, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glClearColor(1.0f, 1.0f, 1.0f, 0.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  std::map<int, ObjectId> pickTable;
  const Camera* camera = mCameraManager.GetCamera(0);
  if (camera && UseProgram(mPrograms.picking)) {
    SetUniformMatrix("view", camera->view);
    SetUniformMatrix("projection", camera->projection);
    glEnable(GL_DEPTH_TEST);
    auto record = [&](const Component& renderer, Transform& transform) {
      const int pickNumber = int(pickTable.size());
      pickTable[pickNumber] = renderer.mOwner;
      SetUniformVec4("pickingColor", PickColour(pickNumber));
      SetUniformMatrix("model", transform.GetWorldModelMatrix());
    };
    // Every mesh renderer counts, whatever its shading, alpha or culling.
    if (const auto* pool = gFactory ? gFactory->mRegistry.LivePool<MeshRenderer>(kMeshRenderer) : nullptr)
      pool->ForEachLive([&](const MeshRenderer& renderer) {
        Transform* transform = PickableTransform(renderer);
        const Model* model = mModels.Get(renderer.mesh);
        if (!transform || !model) return;
        record(renderer, *transform);
        DrawMesh(*model);
      });
    // Animated and deforming mesh renderers follow with the same numbering; their draws set the
    // model matrix (and the bones) themselves.
    auto recordOwner = [&](ObjectId owner) {
      const int pickNumber = int(pickTable.size());
      pickTable[pickNumber] = owner;
      SetUniformVec4("pickingColor", PickColour(pickNumber));
    };
    if (mSkinnedMeshes) mSkinnedMeshes->DrawWithCurrentProgram(recordOwner);
    if (mDeformingMeshes) mDeformingMeshes->DrawDeformingWithCurrentProgram(recordOwner);
  }

  glFinish();
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  uint8_t pixel[4] = {255, 255, 255, 0};
  glReadPixels(x, height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glFinish();
  ConsoleLinef("Picking Color: (%d %d %d)", pixel[0], pixel[1], pixel[2]);

  const auto found = pickTable.find(PickNumberFromBytes(pixel[0], pixel[1], pixel[2]));
  return found == pickTable.end() ? 0 : found->second;
}

}  // namespace Framework
