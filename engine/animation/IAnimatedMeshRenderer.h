#pragma once
#include <string>
#include <vector>

#include "math/gmath.h"
#include "objects/Component.h"

namespace Framework {

// The animated mesh renderer as the script module calls it, by slot position: the component
// slots first, then these, in this order. Without a bound model the animation and deformation
// operations do nothing and answer their defaults.
class IAnimatedMeshRenderer : public Component {
 public:
  virtual std::vector<std::string> GetCharacterList() = 0;
  virtual std::vector<std::string> GetAnimationList() = 0;
  virtual void ReservedAnimationSlot() = 0;
  virtual void PlayAnimation(const std::string& name) = 0;
  virtual void BlendToAnimation(const std::string& name) = 0;
  virtual void SetBindPose() = 0;
  virtual void SetAnimationSpeed(float& speed) = 0;  // negative plays backwards
  virtual void ResetAnimationSpeed() = 0;
  virtual void SetAnimationTime(float& time) = 0;
  virtual void PauseAnimation() = 0;
  virtual void ResumeAnimation() = 0;
  virtual void EnableAnimationLoop() = 0;
  virtual void DisableAnimationLoop() = 0;
  virtual bool IsAnimationFinished() = 0;
  virtual float GetAnimationDuration() = 0;
  virtual float GetAnimationTime() = 0;
  virtual std::string GetAnimationName() = 0;  // "BindPose" in the rest pose, "NULL" without a controller
  virtual std::vector<std::string> GetDeformationList() = 0;
  virtual std::string GetDeformationName() = 0;
  virtual void SetDeformation(const std::string& name) = 0;
  virtual void ReservedDeformationSlot() = 0;
  virtual void SetDeformationSpeed(float& speed) = 0;
  virtual void ResetDeformationSpeed() = 0;
  virtual void SetDeformationTime(float& time) = 0;
  virtual void PauseDeformation() = 0;
  virtual void ResumeDeformation() = 0;
  virtual void EnableDeformationLoop() = 0;
  virtual void DisableDeformationLoop() = 0;
  virtual bool IsDeformationFinished() = 0;
  virtual float GetDeformationDuration() = 0;
  virtual float GetDeformationTime() = 0;
  virtual float GetAlpha() = 0;
  virtual void SetAlpha(float alpha) = 0;
  virtual std::vector<std::string> GetBoneNames() = 0;
  virtual gmath::mat4 GetBoneTransform(const std::string& name) = 0;  // model space
  virtual std::string GetSkinName() = 0;
  virtual std::vector<std::string> GetSkinList() = 0;
  virtual void SetSkin(const std::string& name) = 0;
  virtual void SetEmissive(gmath::vec3 emissive) = 0;
  virtual bool IsHighlighted() = 0;
  virtual bool ToggleHighlight() = 0;  // returns the new value
  virtual void SetHighlightColour(gmath::vec3 colour) = 0;
};

}  // namespace Framework
