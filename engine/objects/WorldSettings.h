#pragma once
#include <string>

#include "math/gmath.h"

namespace Framework {

// A level's world settings: the directional light, gamma, sky box and gravity. The level loader
// writes them and the level writer reads them; the renderer and physics take theirs from here.
struct WorldSettings {
  // The renderer's start values (the directional light's and its gamma).
  gmath::vec4 ambient{0.3f, 0.3f, 0.3f, 0.3f};
  gmath::vec4 diffuse{1.0f, 1.0f, 1.0f, 1.0f};
  gmath::vec4 direction{1.0f, -1.0f, -1.0f, 0.0f};
  gmath::vec4 specular{1.0f, 1.0f, 1.0f, 1.0f};
  float gamma = 1.5f;
  std::string skyBox;  // the name as read, written back unchanged
  float gravity = 9.8f;
};

extern WorldSettings gWorldSettings;

}  // namespace Framework
