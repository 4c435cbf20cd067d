/*
 * Sets up a depth-only render target for a directional light and works out the box of space its
 * shadows cover. ComputeLightMatrices builds the light's view and projection about a focus point,
 * and that view alone lets ShadowVolumeCorners and QueueShadowVolume outline the box. Projection
 * and corners share the same half sizes, so the outline matches the rendered volume.
 */
#include "graphics/ShadowMap.h"

#include "graphics/DebugDraw.h"

namespace Framework {
namespace {

using gmath::vec3;

const vec3 kFallbackLightDirection{1.0f, -1.0f, -1.0f};

// The inverse of a rigid view matrix applied to a point: R^T (p - t).
vec3 ViewToWorld(const gmath::mat4& view, const vec3& point) {
  const vec3 shifted{point.x - view[12], point.y - view[13], point.z - view[14]};
  return {view.at(0, 0) * shifted.x + view.at(1, 0) * shifted.y + view.at(2, 0) * shifted.z,
          view.at(0, 1) * shifted.x + view.at(1, 1) * shifted.y + view.at(2, 1) * shifted.z,
          view.at(0, 2) * shifted.x + view.at(1, 2) * shifted.y + view.at(2, 2) * shifted.z};
}

}  // namespace

void CreateShadowMap(ShadowMap& shadowMap) {
  glGenTextures(1, &shadowMap.mTexture);
  glBindTexture(GL_TEXTURE_2D, shadowMap.mTexture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, kShadowMapSize, kShadowMapSize, 0, GL_DEPTH_COMPONENT, GL_FLOAT,
               nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glGenFramebuffers(1, &shadowMap.mFramebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowMap.mFramebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap.mTexture, 0);
  // There is no colour attachment, so colour drawing and reading are turned off; both settings
  // belong to the framebuffer still bound here.
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void ReleaseShadowMap(ShadowMap& shadowMap) {
  glDeleteFramebuffers(1, &shadowMap.mFramebuffer);
  glDeleteTextures(1, &shadowMap.mTexture);
  // GL ignores deletion of name 0, so after this reset a second release deletes nothing.
  shadowMap = ShadowMap();
}

LightMatrices ComputeLightMatrices(const gmath::vec4& direction, const vec3& focus) {
  vec3 towards{direction.x, direction.y, direction.z};
  if (gmath::LengthSquared(towards) == 0.0f) towards = kFallbackLightDirection;
  vec3 up{0.0f, 1.0f, 0.0f};
  // LookAt needs an up vector that is not parallel to the direction. For (0, -1, 0) the cross
  // product is zero; for the fallback direction it is (1, 0, 1), so y stays up.
  if (gmath::LengthSquared(gmath::Cross(towards, up)) == 0.0f) up = vec3(1.0f, 0.0f, 0.0f);
  LightMatrices matrices;
  matrices.view = gmath::LookAt(focus, focus + towards, up);
  // The view's origin is the focus itself, so the near bound is negative to take in casters
  // between the light and the focus.
  matrices.projection = gmath::Ortho(-kShadowHalfWidth, kShadowHalfWidth, -kShadowHalfWidth, kShadowHalfWidth,
                                     -kShadowHalfDepth, kShadowHalfDepth);
  matrices.lightSpace = matrices.projection * matrices.view;
  return matrices;
}

std::array<vec3, 8> ShadowVolumeCorners(const gmath::mat4& lightView) {
  std::array<vec3, 8> corners;
  int corner = 0;
  // The loops number the corners so that index 5 is (200, -200, 100); QueueShadowVolume relies on
  // this order.
  for (float x : {-kShadowHalfWidth, kShadowHalfWidth})
    for (float y : {-kShadowHalfWidth, kShadowHalfWidth})
      for (float z : {-kShadowHalfDepth, kShadowHalfDepth}) corners[corner++] = ViewToWorld(lightView, {x, y, z});
  return corners;
}

void QueueShadowVolume(DebugDraw& lines, const gmath::mat4& lightView) {
  const std::array<vec3, 8> c = ShadowVolumeCorners(lightView);
  const uint32_t white = DebugDraw::PackColor(255, 255, 255, 255);
  // Corner index bits: x is 4, y is 2, z is 1; an edge joins corners one bit apart.
  for (int from = 0; from < 8; ++from)
    for (int bit : {1, 2, 4})
      if ((from & bit) == 0) lines.AddLine(c[size_t(from)], c[size_t(from | bit)], white);
}

}  // namespace Framework
