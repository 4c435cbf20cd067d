#pragma once
#include <string>
#include <vector>

#include "math/gmath.h"
#include "objects/Component.h"

namespace Framework {

// The deforming mesh renderer as the script module calls it, by slot position: the component
// slots first, then these, in this order. Until a mesh with a selected deformation is bound the
// playback operations do nothing and the queries answer their defaults.
class IDeformativeMeshRenderer : public Component {
 public:
  virtual std::vector<std::string> GetMeshList() = 0;
  virtual std::vector<std::string> GetDeformationList() = 0;
  virtual void SetMesh(const std::string& name) = 0;
  virtual void SetDeformation(const std::string& name) = 0;
  virtual void ResetDeformation() = 0;
  virtual void SetDeformationSpeed(float& speed) = 0;  // negative plays backwards
  virtual void ResetDeformationSpeed() = 0;
  virtual void SetDeformationTime(float& time) = 0;
  virtual void PauseDeformation() = 0;
  virtual void ResumeDeformation() = 0;
  virtual void EnableDeformationLoop() = 0;
  virtual void DisableDeformationLoop() = 0;
  virtual bool IsDeformationFinished() = 0;
  virtual float GetDeformationDuration() = 0;
  virtual float GetDeformationTime() = 0;
  virtual bool IsHighlighted() = 0;
  virtual bool ToggleHighlight() = 0;
  virtual void SetHighlightColour(gmath::vec3 colour) = 0;
};

}  // namespace Framework
