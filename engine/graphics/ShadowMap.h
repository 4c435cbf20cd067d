#pragma once
#include <GL/glew.h>

#include <array>

#include "math/gmath.h"

namespace Framework {

class DebugDraw;

inline constexpr int kShadowMapSize = 4096;
// The shadowed volume about the focus, in light-view units: 400 x 400 across, 100 each way
// along the light.
inline constexpr float kShadowHalfWidth = 200.0f;
inline constexpr float kShadowHalfDepth = 100.0f;
// The texture unit the lit programs read the shadow map from.
inline constexpr int kShadowMapUnit = 5;

// One depth texture and the framebuffer that renders into it (no colour output).
struct ShadowMap {
  GLuint mTexture = 0;
  GLuint mFramebuffer = 0;
};

void CreateShadowMap(ShadowMap& shadowMap);
void ReleaseShadowMap(ShadowMap& shadowMap);

struct LightMatrices {
  gmath::mat4 view;
  gmath::mat4 projection;
  gmath::mat4 lightSpace;  // projection x view
};

// The light's view from the focus along the direction (xyz of the light's direction), and the
// orthographic projection of the shadowed volume. A zero direction is taken as (1, -1, -1); a
// direction along the y axis uses (1, 0, 0) as up.
LightMatrices ComputeLightMatrices(const gmath::vec4& direction, const gmath::vec3& focus);

// The eight world-space corners of the shadowed volume: light-view points (+-200, +-200, +-100)
// taken back through the light view. Order: x slowest, z fastest (-, -, -) first.
std::array<gmath::vec3, 8> ShadowVolumeCorners(const gmath::mat4& lightView);
// Queues the volume's twelve edges as white debug lines.
void QueueShadowVolume(DebugDraw& lines, const gmath::mat4& lightView);

}  // namespace Framework
