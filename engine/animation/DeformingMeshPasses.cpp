// The deforming part of the renderer's frame: every live DeformativeMeshRenderer whose owner and
// itself are active, in pool order, drawn from its instance's own model.
#include "animation/AnimationSystem.h"
#include "animation/DeformativeMeshRenderer.h"
#include "graphics/GraphicsSystem.h"
#include "objects/Composition.h"
#include "objects/GameObjectFactory.h"
#include "objects/Transform.h"

namespace Framework {
namespace {

// Calls draw(renderer, model, world matrix) for every deforming renderer that is drawn.
template <typename Draw>
void ForEachDrawnDeformation(Draw&& draw) {
  if (!gFactory) return;
  const MemoryPool<DeformativeMeshRenderer>* pool =
      gFactory->mRegistry.LivePool<DeformativeMeshRenderer>(kDeformativeMeshRenderer);
  if (!pool) return;
  pool->ForEachLive([&](const DeformativeMeshRenderer& renderer) {
    if (!renderer.mActive || !renderer.instance || !renderer.instance->model) return;
    const Model& model = *renderer.instance->model;
    // Vertex array 0 is no GL object, so such a model has nothing to draw from yet.
    if (model.mVertexArray == 0 || model.mIndexCount == 0) return;
    Composition* owner = gFactory->FindObject(renderer.mOwner);
    // One null test covers a missing owner, an inactive owner and an owner without a transform.
    Transform* transform = owner && owner->mActive ? owner->GetTransform() : nullptr;
    if (transform) draw(renderer, model, transform->GetWorldModelMatrix());
  });
}

// The vertex array is bound first because the element buffer binding is stored in it. The null
// pointer in the draw call means offset 0 in that buffer, and the indices are 32-bit.
void DrawModel(const Model& model) {
  glBindVertexArray(model.mVertexArray);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, model.mElementBuffer);
  glDrawElements(GL_TRIANGLES, model.mIndexCount, GL_UNSIGNED_INT, nullptr);
}

}  // namespace

void AnimationSystem::DrawDeformingShaded() {
  if (!GpuReady() || !UseProgram(gGraphics->mPrograms.phong)) return;
  glActiveTexture(GL_TEXTURE0);
  // Sampler uniforms hold texture unit numbers, so all three maps read the one texture bound to
  // unit 0 for each renderer. These values are the same for every draw and are set once before the
  // loop.
  SetUniformInt("diffuseMap", 0);
  SetUniformInt("specularMap", 0);
  SetUniformInt("shinynessMap", 0);
  SetUniformFloat("alpha", 1.0f);
  ForEachDrawnDeformation([](const DeformativeMeshRenderer& renderer, const Model& model, const gmath::mat4& world) {
    glBindTexture(GL_TEXTURE_2D, gGraphics->mTextures.NameOrDefault(renderer.diffuseTexture));
    SetUniformMatrix("model", world);
    SetUniformFloat("shinyIndex", renderer.roughness);
    SetUniformVec3("emissive", renderer.Emissive);
    DrawModel(model);
  });
}

// Draws with whatever program the caller has made current and sets only the model matrix. The
// callback may be empty; otherwise it runs before each draw with the owner's id, so per-object
// state can be set there.
void AnimationSystem::DrawDeformingWithCurrentProgram(const std::function<void(ObjectId owner)>& beforeDraw) {
  if (!GpuReady() || gCurrentProgram == 0) return;
  ForEachDrawnDeformation([&](const DeformativeMeshRenderer& renderer, const Model& model, const gmath::mat4& world) {
    if (beforeDraw) beforeDraw(renderer.mOwner);
    SetUniformMatrix("model", world);
    DrawModel(model);
  });
}

}  // namespace Framework
