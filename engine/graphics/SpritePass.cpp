// The 2D parts of the frame: sprite components drawn as sheet frames in every camera pass, and
// the canvas and screen texts over the composited picture.
#include "graphics/GraphicsSystem.h"
#include "graphics/ISpriteAnimation.h"
#include "objects/Composition.h"
#include "objects/GameObjectFactory.h"
#include "objects/Transform.h"

namespace Framework {

namespace {

using gmath::vec3;

constexpr const char* kSpritePoolName = "SpriteAnimation";
const vec3 kCanvasEye{0.0f, 0.0f, 2.0f};
const vec3 kUp{0.0f, 1.0f, 0.0f};

// The live sprite components whose owner and themselves are active, in pool order.
template <typename Visit>
void ForEachDrawnSprite(Visit&& visit) {
  if (!gFactory) return;
  const auto* pool = dynamic_cast<const BlockPool*>(gFactory->mRegistry.LivePoolByName(kSpritePoolName));
  if (!pool) return;
  pool->ForEachLiveBlock([&](void* block) {
    const auto* sprite = dynamic_cast<const ISpriteAnimation*>(static_cast<Component*>(block));
    if (!sprite || !sprite->mActive) return;
    const Composition* owner = gFactory->FindObject(sprite->mOwner);
    if (owner && owner->mActive) visit(*sprite);
  });
}

}  // namespace

gmath::mat4 GraphicsSystem::CanvasSpriteProjection() { return gmath::Ortho(-8.0f, 8.0f, -4.5f, 4.5f, 1.0f, 3.0f); }

void GraphicsSystem::DrawSprite(const ISpriteAnimation& sprite) {
  const int32_t id = sprite.SpriteInstanceId();
  const SpriteInstance* instance = id >= 0 ? mSprites.FindSpriteInstance(uint32_t(id)) : nullptr;
  const Transform* transform = sprite.TrackedTransform();
  if (!instance || !instance->animation || !transform) return;
  const SpriteSheet* sheet = mSprites.Sheet(instance->animation->sheet);
  const int frame = ShownFrameNumber(*instance);
  if (!sheet || frame < 0) return;
  const vec3 scale = transform->GetWorldScale();
  DrawFrame(*sheet, mTextures.NameOrDefault(sheet->mTextureIndex), transform->GetWorldPosition(), scale.x, scale.y,
            frame);
}

// Camera 0 (the editor's) shows every sprite in the world; the game cameras draw canvas
// sprites with the canvas projection.
void GraphicsSystem::RenderSprites(int cameraId) {
  const Camera* camera = mCameraManager.GetCamera(cameraId);
  if (!camera || !mHasGL || mReleased || !UseProgram(mPrograms.sprite)) return;
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  const gmath::mat4 canvasView = gmath::LookAt(kCanvasEye, vec3(), kUp);
  if (cameraId == 0) {
    SetUniformMatrix("projection", camera->projection);
    SetUniformMatrix("view", camera->view);
  }
  ForEachDrawnSprite([&](const ISpriteAnimation& sprite) {
    if (cameraId != 0) {
      const bool onCanvas = sprite.DrawsOnCanvas();
      SetUniformMatrix("projection", onCanvas ? CanvasSpriteProjection() : camera->projection);
      SetUniformMatrix("view", onCanvas ? canvasView : camera->view);
    }
    DrawSprite(sprite);
  });
  glBindVertexArray(0);
  glDisable(GL_BLEND);
}

// Nothing 2D is drawn over a video frame. The texts go over the composite without a depth test:
// the composite's quad left the window's depth at the texts' own depth.
void GraphicsSystem::RenderScreenOverlay() {
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  if (!mVideoFlag) {
    mCanvas.Draw(mTextures);
    glDisable(GL_DEPTH_TEST);
    mTextRenderer.DrawQueued();
    glEnable(GL_DEPTH_TEST);
  }
  glDisable(GL_BLEND);
}

// ---------------------------------------------------------------- the tables

void GraphicsSystem::LoadSpriteSheets() { mSprites.LoadSpriteSheets(kSpriteSheetTablePath, mTextures); }
bool GraphicsSystem::SaveSpriteSheets() { return mSprites.SaveSpriteSheets(kSpriteSheetTablePath, mTextures); }
void GraphicsSystem::LoadAnimations2D() { mSprites.LoadAnimations2D(kAnimation2DTablePath, mTextures); }
bool GraphicsSystem::SaveAnimations2D(std::string* savedTo) {
  return mSprites.SaveAnimations2D(kAnimation2DTablePath, savedTo);
}

int GraphicsSystem::AddAnimation2D(const std::vector<int>& frames, const std::string& name, int textureIndex) {
  return mSprites.AddAnimation2D(frames, name, textureIndex, mTextures);
}

int GraphicsSystem::GetAnimation2DIndex(const std::string& name) const { return mSprites.GetAnimation2DIndex(name); }

SpriteInstance* GraphicsSystem::FindSpriteInstance(uint32_t id) { return mSprites.FindSpriteInstance(id); }

// ---------------------------------------------------------------- what scripts queue

void GraphicsSystem::QueueText(const std::string& text, const std::string& fontName, float x, float y, float scale,
                               const gmath::vec3& colour) {
  mTextRenderer.QueueText(text, fontName, x, y, scale, colour);
}

void GraphicsSystem::QueueCanvasImage(const std::string& textureName, const gmath::vec3& position,
                                      const gmath::vec2& scale, float rotationDegrees, const gmath::vec4& colour) {
  mCanvas.AddElement(textureName, position, scale, rotationDegrees, colour);
}

}  // namespace Framework
