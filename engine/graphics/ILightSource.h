#pragma once
#include "math/gmath.h"
#include "objects/Component.h"

namespace Framework {

// A point light as the script module calls it, by slot position: the component slots first,
// then these, in this order. Each setter stores the value, pushes the light to the renderer
// and returns the value it replaced.
class ILightSource : public Component {
 public:
  virtual gmath::vec3 SetAmbient(const gmath::vec3& value) = 0;
  virtual gmath::vec3 SetDiffuse(const gmath::vec3& value) = 0;
  virtual gmath::vec3 SetSpecular(const gmath::vec3& value) = 0;
  virtual gmath::vec3 SetAttenuation(const gmath::vec3& value) = 0;
};

}  // namespace Framework
