#pragma once
#include "scripting/IUIHelper.h"

namespace Framework {

// The engine's side of IUIHelper: models go to the renderer's debug-model pass, texts and images
// to the screen-text and canvas services.
class UIHelper final : public IUIHelper {
 public:
  void DrawRotatedModel(const std::string& model, const gmath::vec3& position, const gmath::vec3& scale,
                        const gmath::mat3& rotation, const gmath::vec3& emissive) override;
  void DrawModel(const std::string& model, const gmath::vec3& position, const gmath::vec3& scale,
                 const gmath::vec3& emissive) override;
  void DrawText(const std::string& text, const std::string& font, float x, float y, float scale,
                const gmath::vec3& colour) override;
  void AddPoint(const gmath::vec3& point) override;
  void DrawImage(const std::string& texture, const gmath::vec3& position, const gmath::vec2& scale, float rotation,
                 const gmath::vec4& colour) override;
  void SetGamma(float factor) override;
  float GetGamma() override;
};

}  // namespace Framework
