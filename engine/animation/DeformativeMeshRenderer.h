#pragma once
#include <string>
#include <vector>

#include "animation/IDeformativeMeshRenderer.h"
#include "math/gmath.h"

namespace Framework {

class DeformationInstance;

// What a deforming renderer saves after its material, in file order. Read by Deserialize (or
// taken from a clone's source) and applied by Initialize; written back as read while they were
// never applied, so nothing read is lost.
struct DeformativeMeshSettings {
  std::string MeshName = "NULL";
  std::string DeformationName = "NULL";
  float DeformationTime = 0.0f;
  float DeformationPlayBackSpeed = 1.0f;
  bool DeformationPauseStatus = false;
  bool DeformationLoopStatus = false;
};

// Draws a static mesh of the model library through a vertex deformation: the object's instance
// in the animation system holds its own copy of the mesh, and this component chooses the mesh
// and deformation and controls playback for level files, the editor and scripts.
class DeformativeMeshRenderer final : public IDeformativeMeshRenderer {
 public:
  DeformativeMeshRenderer() = default;
  // A clone: the texture and mesh, and the source's playback to apply in Initialize. The rest of
  // the material starts at its defaults.
  DeformativeMeshRenderer(const DeformativeMeshRenderer& source);
  DeformativeMeshRenderer& operator=(const DeformativeMeshRenderer&) = delete;
  ~DeformativeMeshRenderer() override;  // erases the object's instance

  void Serialize(Serializer& serializer) override;
  void Deserialize(Serializer& serializer) override;
  void Initialize() override;
  void Inspect() override;
  uint32_t GetSize() const override { return uint32_t(sizeof(DeformativeMeshRenderer)); }

  // The instance when it has a set, a selected deformation and a library; else null.
  DeformationInstance* ReadyInstance() const;
  // The settings a save writes now: the live playback once applied, else what was read.
  DeformativeMeshSettings CurrentSettings() const;
  std::string DiffuseTextureName() const;

  // --- Script interface
  std::vector<std::string> GetMeshList() override;
  std::vector<std::string> GetDeformationList() override;
  void SetMesh(const std::string& name) override;
  void SetDeformation(const std::string& name) override;
  void ResetDeformation() override;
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
  bool IsHighlighted() override { return highlight; }
  bool ToggleHighlight() override { return highlight = !highlight; }
  void SetHighlightColour(gmath::vec3 colour) override { highlightColour = colour; }

  // --- The inspector's setters (through the undo stack); each returns the value it replaced.
  int SetDiffuseTexture(int index);
  float SetRoughness(float value);
  gmath::vec3 ReplaceEmissive(gmath::vec3 value);
  std::string ReplaceMesh(std::string name);
  std::string ReplaceDeformation(std::string name);
  bool SetPaused(bool value);
  bool SetLooping(bool value);
  float SetPlaybackSpeed(float value);
  bool SetHighlight(bool value);

  int diffuseTexture = 0;
  float roughness = 1.0f;  // "shinyIndex" in the shader
  DeformationInstance* instance = nullptr;
  std::string MeshName = "NULL";
  std::string deformationName = "NULL";
  bool loaded = false;  // saved settings wait to be applied
  DeformativeMeshSettings saved;
  std::string savedTexture;  // a texture name read but not (yet) found in the library
  gmath::vec3 Emissive;
  bool highlight = false;
  gmath::vec3 highlightColour{1.0f, 1.0f, 1.0f};

 private:
  void ResolveSavedTexture();
  void ApplySaved();
};

}  // namespace Framework
