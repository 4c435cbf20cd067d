#pragma once
#include <string>

#include "math/gmath.h"

namespace Framework {

// Models, screen texts and 2D images queued for this frame, and the display's gamma factor,
// for the script module. Called by slot position: the order of the operations must not change.
class IUIHelper {
 public:
  virtual void DrawRotatedModel(const std::string& model, const gmath::vec3& position, const gmath::vec3& scale,
                                const gmath::mat3& rotation, const gmath::vec3& emissive) = 0;
  virtual void DrawModel(const std::string& model, const gmath::vec3& position, const gmath::vec3& scale,
                         const gmath::vec3& emissive) = 0;
  // x and y are fractions of the window size.
  virtual void DrawText(const std::string& text, const std::string& font, float x, float y, float scale,
                        const gmath::vec3& colour) = 0;
  virtual void AddPoint(const gmath::vec3& point) = 0;
  // rotation in degrees
  virtual void DrawImage(const std::string& texture, const gmath::vec3& position, const gmath::vec2& scale,
                         float rotation, const gmath::vec4& colour) = 0;
  // Multiplies the level's gamma when the frame is composited (1 by default, not saved).
  virtual void SetGamma(float factor) = 0;
  virtual float GetGamma() = 0;

 protected:
  ~IUIHelper() = default;  // owned by the engine, never deleted through the interface
};

}  // namespace Framework
