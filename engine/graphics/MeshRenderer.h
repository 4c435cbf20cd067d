#pragma once
#include <string>

#include "graphics/IMeshRenderer.h"
#include "math/gmath.h"

namespace Framework {

// Values of MeshRenderer::shader; the names are the inspector's combo items.
enum ShadingMode : int {
  kShadingPhong = 0,
  kShadingFlat = 1,
  kShadingAnimatedPhong = 2,
  kShadingFlash = 3,
  kShadingPbr = 4,
};
inline constexpr int kShadingModeCount = 5;
inline constexpr const char* kShadingModeNames[kShadingModeCount] = {"phong", "flat", "animatedPhong", "flash", "pbr"};

// Draws a model of the library on its object with a material. The renderer's passes find every
// live one by walking the pool; the component itself does nothing at run time.
//
// Model and texture names from a file that the libraries lack resolve to index 0 for drawing,
// but the name read is kept and saved back unchanged until the slot is set again.
class MeshRenderer final : public IMeshRenderer {
 public:
  MeshRenderer() = default;

  void Serialize(Serializer& serializer) override;
  void Deserialize(Serializer& serializer) override;
  void Inspect() override;
  uint32_t GetSize() const override { return uint32_t(sizeof(MeshRenderer)); }
  // Takes the model, shading and textures of another MeshRenderer (std::bad_cast for any other
  // type); factors other than roughness, shadow casting, emissive and the outline stay.
  Component* CopyFrom(const Component* source) override;

  gmath::vec3& GetEmissive() override { return emissive; }
  void SetAlpha(float value) override { alpha = value; }
  gmath::vec3& GetEmissiveColor() override { return emissive; }
  float GetAlpha() const override { return alpha; }
  bool GetOutline() const override { return outline; }
  bool ToggleOutline() override { return outline = !outline; }
  void SetOutlineColor(gmath::vec3 color) override { outlineColour = color; }
  float GetOutlineAlpha() const override { return outlineAlpha; }
  float GetOutlineThickness() const override { return outlineThickness; }
  void SetOutlineAlpha(float value) override { outlineAlpha = value; }
  void SetOutlineThickness(float value) override { outlineThickness = value; }

  // The inspector's setters (through the undo stack); each returns the value it replaced.
  int SetMesh(int index);
  int SetTexture(int index);
  int SetAlbedo(int index);
  int SetMetallicMap(int index);
  int SetRoughnessMap(int index);
  int SetShader(int mode);
  int SetTextureRepeat(int repeat);  // at least 1; rebuilds the library's plane model
  float ReplaceAlpha(float value);
  float SetRoughness(float value);
  float SetMetallicFactor(float value);
  gmath::vec3 SetEmissive(gmath::vec3 value);
  bool SetShadowCaster(bool value);

  int mesh = 0;
  int shader = kShadingPhong;
  int albedo = 1;
  int roughnessMap = 2;
  int metallic = 3;
  int texture = 0;
  int textureRepeat = 1;  // editor-only, not saved
  float roughness = 1.0f;
  float metallicF = 1.0f;
  float alpha = 1.0f;
  bool shadowCaster = true;
  gmath::vec3 emissive;
  bool outline = false;
  gmath::vec3 outlineColour{1.0f, 1.0f, 1.0f};
  float outlineAlpha = 1.0f;
  float outlineThickness = 1.0f;

  // Names read from a file that named no known model or texture ("" once resolved or set).
  std::string mUnknownMesh;
  std::string mUnknownTexture;
  std::string mUnknownAlbedo;
  std::string mUnknownMetallic;
  std::string mUnknownRoughness;
};

}  // namespace Framework
