#pragma once
#include <string>

#include "math/gmath.h"

namespace Framework {

// A level's world settings: the directional light, gamma, sky box and gravity. The level loader
// writes them and the level writer reads them; the renderer and physics take theirs from here.
struct WorldSettings {
  gmath::vec4 ambient{0.2f, 0.2f, 0.2f, 1.0f};
  gmath::vec4 diffuse{0.8f, 0.8f, 0.8f, 1.0f};
  gmath::vec4 direction{-0.2f, -1.0f, -0.3f, 1.0f};
  gmath::vec4 specular{0.5f, 0.5f, 0.5f, 1.0f};
  float gamma = 2.2f;
  std::string skyBox;  // the name as read, written back unchanged
  float gravity = 9.8f;
};

extern WorldSettings gWorldSettings;

}  // namespace Framework
