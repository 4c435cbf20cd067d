// The skinned part of the renderer's frame: every live AnimatedMeshRenderer whose owner and
// itself are active, in pool order, drawn from its controller's skinned buffers.
#include "animation/AnimatedMeshRenderer.h"
#include "animation/AnimationSystem.h"
#include "graphics/GraphicsSystem.h"
#include "objects/Composition.h"
#include "objects/GameObjectFactory.h"
#include "objects/Transform.h"

namespace Framework {
namespace {

// Calls draw(renderer, buffers, world matrix) for every animated renderer that is drawn.
template <typename Draw>
void ForEachDrawnRenderer(Draw&& draw) {
  if (!gFactory) return;
  const MemoryPool<AnimatedMeshRenderer>* pool =
      gFactory->mRegistry.LivePool<AnimatedMeshRenderer>(kAnimatedMeshRenderer);
  if (!pool) return;
  pool->ForEachLive([&](const AnimatedMeshRenderer& renderer) {
    if (!renderer.mActive) return;
    Composition* owner = gFactory->FindObject(renderer.mOwner);
    Transform* transform = owner && owner->mActive ? owner->GetTransform() : nullptr;
    const SkinnedMeshBuffers* buffers = transform ? renderer.GetSkinnedMeshBuffers() : nullptr;
    if (!buffers || !buffers->HasBuffers()) return;
    draw(renderer, *buffers, transform->GetWorldModelMatrix());
  });
}

}  // namespace

void AnimationSystem::DrawShaded() {
  if (!GpuReady() || !UseProgram(gGraphics->mPrograms.animatedPhong)) return;
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // The diffuse map is on unit 0, whatever the passes before left active.
  glActiveTexture(GL_TEXTURE0);
  SetUniformInt("diffuseMap", 0);
  SetUniformInt("specularMap", 0);
  SetUniformInt("shinynessMap", 0);
  ForEachDrawnRenderer([](const AnimatedMeshRenderer& renderer, const SkinnedMeshBuffers& buffers,
                          const gmath::mat4& world) {
    glBindTexture(GL_TEXTURE_2D, gGraphics->mTextures.NameOrDefault(renderer.diffuseTexture));
    SetUniformMatrix("model", world);
    SetUniformFloat("shinyIndex", renderer.roughness);
    SetUniformFloat("alpha", renderer.alpha);
    SetUniformVec3("emissive", renderer.emissive);
    buffers.Draw();
  });
  glDisable(GL_BLEND);
}

void AnimationSystem::DrawWithCurrentProgram(const std::function<void(ObjectId owner)>& beforeDraw) {
  if (!GpuReady() || gCurrentProgram == 0) return;
  SetUniformInt("skinned", 1);
  ForEachDrawnRenderer([&](const AnimatedMeshRenderer& renderer, const SkinnedMeshBuffers& buffers,
                           const gmath::mat4& world) {
    if (beforeDraw) beforeDraw(renderer.mOwner);
    SetUniformMatrix("model", world);
    buffers.Draw();
  });
  SetUniformInt("skinned", 0);
}

}  // namespace Framework
