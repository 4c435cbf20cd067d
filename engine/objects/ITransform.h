#pragma once
#include "math/gmath.h"
#include "objects/Component.h"

namespace Framework {

// The Transform as the script module calls it, by slot position: the component slots first,
// then these, in this order.
class ITransform : public Component {
 public:
  virtual gmath::vec3 GetForward() const = 0;
  virtual gmath::vec3 GetUp() const = 0;
  virtual gmath::vec3 GetRight() const = 0;
  virtual gmath::vec3 SetRotation(gmath::vec3 eulerDegrees) = 0;
  virtual gmath::vec3 GetRotation() const = 0;
  virtual gmath::mat3 GetWorldRotation() const = 0;
  virtual gmath::vec3 GetWorldScale() const = 0;
  virtual gmath::vec3 GetWorldPosition() const = 0;
  virtual void LookAt(gmath::vec3 point) = 0;
  virtual gmath::vec3 SetTranslation(gmath::vec3 translation) = 0;
  virtual gmath::vec3 SetScale(gmath::vec3 scale) = 0;
  virtual void SetWorldPosition(gmath::vec3 position) = 0;
  virtual void SetWorldRotation(gmath::mat3 rotation) = 0;
  virtual void SetWorldScale(gmath::vec3 scale) = 0;
};

}  // namespace Framework
