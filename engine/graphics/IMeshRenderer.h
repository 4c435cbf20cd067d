#pragma once
#include "math/gmath.h"
#include "objects/Component.h"

namespace Framework {

// The mesh renderer as the script module calls it, by slot position: the component slots
// first, then these, in this order.
class IMeshRenderer : public Component {
 public:
  virtual gmath::vec3& GetEmissive() = 0;
  virtual void SetAlpha(float alpha) = 0;
  virtual gmath::vec3& GetEmissiveColor() = 0;
  virtual float GetAlpha() const = 0;
  virtual bool GetOutline() const = 0;
  virtual bool ToggleOutline() = 0;  // returns the new value
  virtual void SetOutlineColor(gmath::vec3 color) = 0;
  virtual float GetOutlineAlpha() const = 0;
  virtual float GetOutlineThickness() const = 0;
  virtual void SetOutlineAlpha(float alpha) = 0;
  virtual void SetOutlineThickness(float thickness) = 0;
};

}  // namespace Framework
