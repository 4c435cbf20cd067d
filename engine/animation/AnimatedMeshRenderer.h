#pragma once
#include <string>
#include <vector>

#include "animation/IAnimatedMeshRenderer.h"
#include "math/gmath.h"

namespace Framework {

class AnimationController;
class DeformationInstance;
class SkinnedMeshBuffers;

// What a renderer saves, in file order: read by Deserialize or copied by a clone and applied by
// Initialize; written back as they stand while they were never applied (archetype records, a
// character the library lacks), so nothing read is lost.
struct AnimatedMeshSettings {
  std::string texture;  // "" while the diffuse texture index holds the current choice
  bool ValidateControllerStatus = false;
  std::string CharacterName = "NULL";
  std::string AnimationName = "BindPose";
  float AnimationTime = 0.0f;
  bool AnimationToLoop = false;
  bool AnimationToPause = false;
  float AnimationPlayBackSpeed = 1.0f;
  bool HavingDeformation = false;
  std::string DeformationName;
  float DeformationTime = 0.0f;
  float DeformationPlayBackSpeed = 1.0f;
  bool DeformationToLoop = false;
  bool DeformationToPause = false;
};

// Puts a skinned character on its object: model, diffuse skin, emissive, shininess and alpha,
// and the object's animation controller in the animation system, which it drives for scripts
// and the editor. The renderer's passes draw it through GetSkinnedMeshBuffers.
class AnimatedMeshRenderer final : public IAnimatedMeshRenderer {
 public:
  AnimatedMeshRenderer() = default;
  // A clone: the material, and the source's playback (or its unapplied settings) to apply.
  AnimatedMeshRenderer(const AnimatedMeshRenderer& source);
  AnimatedMeshRenderer& operator=(const AnimatedMeshRenderer&) = delete;
  ~AnimatedMeshRenderer() override;  // erases the object's controller

  void Serialize(Serializer& serializer) override;
  void Deserialize(Serializer& serializer) override;
  void Initialize() override;
  void Inspect() override;
  uint32_t GetSize() const override { return uint32_t(sizeof(AnimatedMeshRenderer)); }

  SkinnedMeshBuffers* GetSkinnedMeshBuffers() const;
  bool HasModel() const;
  // The settings a save writes now: the live playback once applied, else what was read.
  AnimatedMeshSettings CurrentSettings() const;
  std::string DiffuseTextureName() const;
  // Binds a character from the library and rebuilds the object's skinned buffers.
  bool ApplyCharacter(const std::string& name);

  // --- Script interface
  std::vector<std::string> GetCharacterList() override;
  std::vector<std::string> GetAnimationList() override;
  void ReservedAnimationSlot() override {}
  void PlayAnimation(const std::string& name) override;
  void BlendToAnimation(const std::string& name) override;
  void SetBindPose() override;
  void SetAnimationSpeed(float& value) override;
  void ResetAnimationSpeed() override;
  void SetAnimationTime(float& time) override;
  void PauseAnimation() override;
  void ResumeAnimation() override;
  void EnableAnimationLoop() override;
  void DisableAnimationLoop() override;
  bool IsAnimationFinished() override;
  float GetAnimationDuration() override;
  float GetAnimationTime() override;
  std::string GetAnimationName() override;
  std::vector<std::string> GetDeformationList() override;
  std::string GetDeformationName() override;
  void SetDeformation(const std::string& name) override;
  void ReservedDeformationSlot() override {}
  void SetDeformationSpeed(float& value) override;
  void ResetDeformationSpeed() override;
  void SetDeformationTime(float& time) override;
  void PauseDeformation() override;
  void ResumeDeformation() override;
  void EnableDeformationLoop() override;
  void DisableDeformationLoop() override;
  bool IsDeformationFinished() override;
  float GetDeformationDuration() override;
  float GetDeformationTime() override;
  float GetAlpha() override { return alpha; }
  void SetAlpha(float value) override { alpha = value; }
  std::vector<std::string> GetBoneNames() override;
  gmath::mat4 GetBoneTransform(const std::string& name) override;
  std::string GetSkinName() override;
  std::vector<std::string> GetSkinList() override;
  void SetSkin(const std::string& name) override;
  void SetEmissive(gmath::vec3 value) override { emissive = value; }
  bool IsHighlighted() override { return highlight; }
  bool ToggleHighlight() override { return highlight = !highlight; }
  void SetHighlightColour(gmath::vec3 colour) override { highlightColour = colour; }

  // --- The inspector's setters (through the undo stack); each returns the value it replaced.
  int SetDiffuseTexture(int index);
  gmath::vec3 ReplaceEmissive(gmath::vec3 value);
  float SetRoughness(float value);
  float ReplaceAlpha(float value);
  bool SetPaused(bool value);
  bool SetLooping(bool value);
  float SetPlaybackSpeed(float value);
  bool SetDeformationPaused(bool value);
  bool SetDeformationLooping(bool value);
  float SetDeformationPlaybackSpeed(float value);
  bool SetHighlight(bool value);

  int diffuseTexture = 0;
  gmath::vec3 emissive;
  float roughness = 1.0f;  // "shinyIndex" in the shader
  AnimationController* controller = nullptr;
  std::string character = "NULL";
  float alpha = 1.0f;
  bool loaded = false;  // saved settings wait to be applied
  AnimatedMeshSettings saved;
  bool highlight = false;
  gmath::vec3 highlightColour{1.0f, 1.0f, 1.0f};

 private:
  void ResolveSavedTexture();
  void ApplySavedAnimation();
  void ApplySavedDeformation();
  void InspectModelDeformation();
  DeformationInstance* ModelDeformation() const;  // the bound model's ready instance, else null
  DeformationInstance* AttachedDeformation() const;  // the bound model's instance, ready or not
  AnimationController* BoundController() const;  // null without a bound model

  // A saved clip the model lacks: kept for saving while the controller shows the rest pose.
  bool mKeepsSavedAnimation = false;
};

}  // namespace Framework
