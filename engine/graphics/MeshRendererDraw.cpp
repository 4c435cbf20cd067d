// The passes that draw MeshRenderer components: into the shadow map, shaded into a camera's
// target, and the transparent ones sorted far to near after everything opaque.
#include "graphics/GraphicsSystem.h"
#include "graphics/MeshRenderer.h"
#include "graphics/MeshRendererPass.h"
#include "objects/Composition.h"
#include "objects/GameObjectFactory.h"
#include "objects/Transform.h"

namespace Framework {
namespace {

using gmath::mat4;
using gmath::vec3;

// The owner of a live component when it and the component both take part in drawing.
Transform* DrawnTransform(const Component& component) {
  // Null from this function means "do not draw". The component and its owner are tested
  // separately, so switching off either one hides the mesh.
  if (!gFactory || !component.mActive) return nullptr;
  Composition* owner = gFactory->FindObject(component.mOwner);
  if (!owner || !owner->mActive) return nullptr;
  return owner->GetTransform();
}

const MemoryPool<MeshRenderer>* MeshRendererPool() {
  return gFactory ? gFactory->mRegistry.LivePool<MeshRenderer>(kMeshRenderer) : nullptr;
}

}  // namespace

void GraphicsSystem::RenderShadowMap(const vec3& focus) {
  // Done before the GL check, so the matrices and the debug volume are up to date even when
  // nothing can be rendered.
  mLightMatrices = ComputeLightMatrices(mLights.dirLight.direction, focus);
  QueueShadowVolume(gDebugDraw, mLightMatrices.view);
  if (!mHasGL || mReleased) return;
  // The viewport and framebuffer are not put back at the end, so the pass that follows has to set
  // its own.
  glViewport(0, 0, kShadowMapSize, kShadowMapSize);
  glBindFramebuffer(GL_FRAMEBUFFER, mShadowMap.mFramebuffer);
  glClear(GL_DEPTH_BUFFER_BIT);
  if (UseProgram(mPrograms.depth)) {
    SetUniformMatrix("lightSpaceMatrix", mLightMatrices.lightSpace);
    RenderMeshRenderers(0, MeshPassMode::kShadow);
    if (mDeformingMeshes) mDeformingMeshes->DrawDeformingWithCurrentProgram(nullptr);
  }
  if (mSkinnedMeshes && UseProgram(mPrograms.animatedDepth)) {
    // Set again because uniforms belong to a program, and the value given to the depth program
    // does not carry over to this one.
    SetUniformMatrix("lightSpaceMatrix", mLightMatrices.lightSpace);
    mSkinnedMeshes->DrawWithCurrentProgram(nullptr);  // every active animated mesh casts
  }
  // Leaves the depth texture bound on its own unit for later passes, then selects unit 0 again
  // because RenderTransparent binds its first texture without choosing a unit.
  glActiveTexture(GLenum(GL_TEXTURE0 + kShadowMapUnit));
  glBindTexture(GL_TEXTURE_2D, mShadowMap.mTexture);
  glActiveTexture(GL_TEXTURE0);
}

// ---------------------------------------------------------------- mesh renderers

void GraphicsSystem::DrawMesh(const Model& model) {
  // Skips models that were never uploaded and those without triangles, such as the empty mesh left
  // by a failed load.
  if (model.mVertexArray == 0 || model.mIndexCount == 0) return;
  glBindVertexArray(model.mVertexArray);
  glBindBuffer(GL_ARRAY_BUFFER, model.mVertexBuffer);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, model.mElementBuffer);
  // The pbr path arrives here with unit 2 active; later code binds textures expecting unit 0.
  glActiveTexture(GL_TEXTURE0);
  // The count is of indices, so the cube's 36 draw 12 triangles. The null pointer means offset 0
  // in the bound element buffer.
  glDrawElements(GL_TRIANGLES, model.mIndexCount, GL_UNSIGNED_INT, nullptr);
}

void GraphicsSystem::RenderMeshRenderers(int cameraId, MeshPassMode mode) {
  const MemoryPool<MeshRenderer>* pool = MeshRendererPool();
  if (!pool || !mHasGL || mReleased) return;
  // The shadow pass ignores the camera and does no culling, since a mesh out of view can still
  // cast a shadow into it. It draws with whichever program the caller has made current.
  if (mode == MeshPassMode::kShadow) {
    if (gCurrentProgram == 0) return;
    pool->ForEachLive([&](const MeshRenderer& renderer) {
      Transform* transform = DrawnTransform(renderer);
      const Model* model = mModels.Get(renderer.mesh);
      // Alpha is not looked at, so a renderer with alpha 0.2 casts the same full shadow as an
      // opaque one.
      if (!transform || !model || !renderer.shadowCaster) return;
      SetUniformMatrix("model", transform->GetWorldModelMatrix());
      DrawMesh(*model);
    });
    return;
  }
  Camera* camera = mCameraManager.GetCamera(cameraId);
  if (!camera) return;
  const FrustumPlanes& planes = camera->ExtractFrustum();
  pool->ForEachLive([&](const MeshRenderer& constRenderer) {
    // The pool hands out const references, but the transparent list stores a mutable pointer.
    MeshRenderer& renderer = const_cast<MeshRenderer&>(constRenderer);
    Transform* transform = DrawnTransform(renderer);
    const Model* model = mModels.Get(renderer.mesh);
    if (!transform || !model) return;
    const CullingBox box = MakeCullingBox(model->mBox, transform->GetWorldScale(), transform->GetWorldPosition());
    // Comes before the choice of path, so culled renderers do not enter the transparent list
    // either.
    if (IsCulled(planes, camera->view, box)) return;
    const MeshPath path = ChooseMeshPath(renderer.shader, renderer.GetAlpha());
    if (path == MeshPath::kTransparent) {
      // The entry points into the pool, so RenderTransparent must consume the list while these
      // components are still alive. Squared distances sort in the same order as distances and save
      // a square root.
      mTransparent.push_back({&renderer, gmath::LengthSquared(transform->Translation - camera->position)});
      return;
    }
    const mat4 world = transform->GetWorldModelMatrix();
    if (path == MeshPath::kOpaquePbr) {
      if (!UseProgram(mPrograms.pbr)) return;
      const GLuint maps[] = {mTextures.NameOrDefault(renderer.albedo), mTextures.NameOrDefault(renderer.metallic),
                             mTextures.NameOrDefault(renderer.roughnessMap)};
      const char* samplers[] = {"albedoMap", "metallicMap", "roughnessMap"};
      // Each sampler reads the unit of its position in the array: albedo 0, metallic 1, roughness
      // 2.
      for (int unit = 0; unit < 3; ++unit) {
        glActiveTexture(GLenum(GL_TEXTURE0 + unit));
        glBindTexture(GL_TEXTURE_2D, maps[unit]);
        SetUniformInt(samplers[unit], unit);
      }
      SetUniformFloat("roughF", renderer.roughness);
      SetUniformFloat("metalF", renderer.metallicF);
      SetUniformMatrix("model", world);
      SetUniformVec3("emissive", renderer.emissive);
      DrawMesh(*model);
      return;
    }
    if (renderer.GetOutline() && UseProgram(mPrograms.outline)) {
      // With front faces culled, just the back faces of the mesh are drawn for the outline; the
      // phong draw of the same mesh follows.
      glCullFace(GL_FRONT);
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      SetUniformMatrix("projection", camera->projection);
      SetUniformMatrix("view", camera->view);
      SetUniformMatrix("model", world);
      SetUniformVec3("objPos", transform->GetWorldPosition());
      SetUniformVec3("camPos", camera->position);
      SetUniformVec3("color", renderer.outlineColour);
      SetUniformFloat("objScale", transform->GetWorldScale().x);
      SetUniformFloat("thickness", renderer.GetOutlineThickness());
      SetUniformFloat("alpha", renderer.GetOutlineAlpha());
      DrawMesh(*model);
      // Both states must be restored here, or the opaque draws that follow would blend and show
      // their back faces.
      glDisable(GL_BLEND);
      glCullFace(GL_BACK);
    }
    if (!UseProgram(mPrograms.phong)) return;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, mTextures.NameOrDefault(renderer.texture));
    // All three samplers read unit 0, so the one diffuse texture also supplies the specular and
    // shininess values.
    SetUniformInt("diffuseMap", 0);
    SetUniformInt("specularMap", 0);
    SetUniformInt("shinynessMap", 0);
    SetUniformMatrix("model", world);
    SetUniformFloat("shinyIndex", renderer.roughness);
    SetUniformVec3("emissive", renderer.emissive);
    // RenderTransparent uses the same phong program and leaves its last alpha there, for example
    // 0.3, so opaque draws have to set it back to 1.
    SetUniformFloat("alpha", 1.0f);
    DrawMesh(*model);
  });
}

void GraphicsSystem::RenderTransparent() {
  // Blending mixes with what is already in the target, so farther surfaces must be drawn before
  // nearer ones.
  SortFarToNear(mTransparent);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  for (const TransparentEntry& entry : mTransparent) {
    MeshRenderer& renderer = *entry.renderer;
    Transform* transform = DrawnTransform(renderer);
    const Model* model = mModels.Get(renderer.mesh);
    if (!transform || !model) continue;
    // A pbr renderer at alpha 0.5 is drawn by the flash program, with its diffuse texture slot and
    // not its albedo map.
    const GLuint program = DrawsWithFlashWhenTransparent(renderer.shader) ? mPrograms.flash : mPrograms.phong;
    if (!UseProgram(program)) continue;
    glBindTexture(GL_TEXTURE_2D, mTextures.NameOrDefault(renderer.texture));
    SetUniformInt("diffuseMap", 0);
    SetUniformMatrix("model", transform->GetWorldModelMatrix());
    SetUniformFloat("alpha", renderer.GetAlpha());
    SetUniformVec3("emissive", renderer.emissive);
    DrawMesh(*model);
  }
  glDisable(GL_BLEND);
  // Emptied so that the next camera starts with its own entries and distances, and no component
  // pointers outlast the pass.
  mTransparent.clear();
}

}  // namespace Framework
