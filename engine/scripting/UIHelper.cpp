/*
 * Forwards drawing calls made by scripts to the engine. Models, points and gamma go straight to
 * gGraphics and are dropped while it is null; text and images go through CallScriptService, which
 * is handed a service slot and a label for it. The class holds no state of its own, so the point
 * list and the gamma factor live in the renderer.
 */
#include "scripting/UIHelper.h"

#include "graphics/GraphicsSystem.h"
#include "scripting/ScriptServices.h"

namespace Framework {

void UIHelper::DrawRotatedModel(const std::string& model, const gmath::vec3& position, const gmath::vec3& scale,
                                const gmath::mat3& rotation, const gmath::vec3& emissive) {
  if (gGraphics) gGraphics->DrawModel(model, position, scale, rotation, emissive);
}

void UIHelper::DrawModel(const std::string& model, const gmath::vec3& position, const gmath::vec3& scale,
                         const gmath::vec3& emissive) {
  if (gGraphics) gGraphics->DrawModel(model, position, scale, emissive);
}

void UIHelper::DrawText(const std::string& text, const std::string& font, float x, float y, float scale,
                        const gmath::vec3& colour) {
  CallScriptService(gScriptServices.queueText, "screen text", text, font, x, y, scale, colour);
}

void UIHelper::AddPoint(const gmath::vec3& point) {
  if (gGraphics) gGraphics->mPoints.push_back(point);
}

void UIHelper::DrawImage(const std::string& texture, const gmath::vec3& position, const gmath::vec2& scale,
                         float rotation, const gmath::vec4& colour) {
  CallScriptService(gScriptServices.addCanvasElement, "the canvas", texture, position, scale, rotation, colour);
}

void UIHelper::SetGamma(float factor) {
  if (gGraphics) gGraphics->mGammaFactor = factor;
}

// Without a renderer this gives 1.0, and a factor passed to SetGamma in that time is not
// remembered.
float UIHelper::GetGamma() { return gGraphics ? gGraphics->mGammaFactor : 1.0f; }

}  // namespace Framework
