/*
 * Ties a component's saved settings to a playback record that the renderer owns and that is found
 * again by id at each use. Settings are loaded first, then Initialize creates the record from
 * them; later edits in the inspector write to both, so that the running sprite and the saved
 * values agree. Without a renderer the component still holds its settings but has no record.
 */
#include "animation/SpriteAnimation.h"

#include <imgui.h>

#include "graphics/GraphicsSystem.h"
#include "objects/Composition.h"
#include "objects/GameObjectFactory.h"
#include "objects/Serializer.h"

namespace Framework {

namespace {

int32_t gNextSpriteInstanceId = 0;

void ApplyFps(SpriteInstance& instance, int fps) {
  instance.fps = ClampedFps(fps);
  instance.framePeriod = 1.0f / float(instance.fps);
}

// The name list is indexed only after the lookup has returned an animation, so an id without one
// gives an empty name instead of a read outside the list.
void ShowAnimation(SpriteInstance& instance, int animationId) {
  instance.animation = gGraphics->mSprites.GetAnimation2D(animationId);
  const auto& names = gGraphics->mSprites.Animation2DNames();
  instance.animationName = instance.animation ? names[size_t(animationId)] : std::string();
}

}  // namespace

// The id is left at kNoInstance; if it were copied, destroying the copy would remove the source's
// record.
SpriteAnimation::SpriteAnimation(const SpriteAnimation& source)
    : ISpriteAnimation(source), fps(source.fps), animname(source.animname), canvas(source.canvas) {}

SpriteAnimation::~SpriteAnimation() { ReleaseInstance(); }

// The id is not reset here: Initialize overwrites it right after, and the destructor has no
// further use for it.
void SpriteAnimation::ReleaseInstance() {
  if (id != kNoInstance && gGraphics) gGraphics->mSprites.RemoveSpriteInstance(uint32_t(id));
}

int32_t SpriteAnimation::NextInstanceId() { return gNextSpriteInstanceId; }

SpriteInstance* SpriteAnimation::Instance() const {
  return id != kNoInstance && gGraphics ? gGraphics->FindSpriteInstance(uint32_t(id)) : nullptr;
}

void SpriteAnimation::Serialize(Serializer& serializer) {
  serializer.WriteInt("fps", fps);
  serializer.WriteString("animname", animname);
  serializer.WriteBool("canvas", &canvas);
}

void SpriteAnimation::Deserialize(Serializer& serializer) {
  // Values are read by position, so this order must match Serialize.
  serializer.ReadInt(fps);
  serializer.ReadString(animname);
  serializer.ReadBool(canvas);
  fps = ClampedFps(fps);
}

// An animname the table lacks plays animation 0 and keeps its name for saving; an empty one
// takes animation 0's name. With no animation at all the instance shows nothing.
void SpriteAnimation::Initialize() {
  // On a repeated Initialize the old record has to go before the id is overwritten, since the id
  // is the only way to reach it.
  ReleaseInstance();
  id = gNextSpriteInstanceId++;
  const Composition* owner = gFactory ? gFactory->FindObject(mOwner) : nullptr;
  ownerTransform = owner ? owner->GetTransform() : nullptr;
  if (!gGraphics) return;
  SpriteInstance& instance = gGraphics->mSprites.AddSpriteInstance(uint32_t(id));
  if (!animname.empty()) {
    ShowAnimation(instance, gGraphics->GetAnimation2DIndex(animname));
    ApplyFps(instance, fps);
  } else {
    ShowAnimation(instance, 0);
    animname = instance.animationName;
  }
  instance.playing = instance.visible = true;
}

void SpriteAnimation::EditorUpdate() {
  if (SpriteInstance* instance = Instance()) instance->playing = instance->visible = true;
}

void SpriteAnimation::Inspect() {
  SpriteInstance* instance = Instance();
  // A non-null instance also proves that gGraphics is set, because Instance checks it.
  if (!instance || gGraphics->mSprites.Animation2DCount() == 0) return;
  ImGui::Text("Frame Per Second");
  int editedFps = instance->fps;
  if (ImGui::InputInt("##fps", &editedFps, 1, 100)) {
    fps = ClampedFps(editedFps);
    ApplyFps(*instance, fps);
  }
  const std::vector<std::string>& names = gGraphics->mSprites.Animation2DNames();
  int chosen = gGraphics->GetAnimation2DIndex(instance->animationName);
  ImGui::Text("Animation");
  if (ImGui::BeginCombo("##aa", instance->animationName.c_str())) {
    for (int i = 0; i < int(names.size()); ++i) {
      const bool selected = i == chosen;
      // ImGui hides the text after "##" but uses it for the item's identity, so two animations of
      // the same name remain separate entries.
      if (ImGui::Selectable((names[size_t(i)] + "##" + std::to_string(i)).c_str(), selected)) {
        chosen = i;
        // Playback restarts, because the old frame number may lie past the end of the new
        // animation.
        instance->currentFrame = 0;
        instance->timer = 0.0f;
        ShowAnimation(*instance, i);
        // Serialize writes animname and not the instance's name, so the choice is copied back to
        // be saved.
        animname = instance->animationName;
      }
      if (selected) ImGui::SetItemDefaultFocus();
    }
    ImGui::EndCombo();
  }
  ImGui::Checkbox("Canvas", &canvas);
}

}  // namespace Framework
