#pragma once
#include "math/gmath.h"
#include "objects/Component.h"
#include "objects/Transform.h"

namespace Framework {

// A box or mesh hull shape as the script module sees it. The module calls these by slot
// position, right after the component slots, so their order must not change.
class IPolyhedron : public Component {
 public:
  // The friction the next narrow phase uses; callers may write through the pointer.
  virtual float* GetFriction() = 0;
  virtual gmath::vec3 GetOffset() const = 0;
  virtual void Draw() = 0;
  virtual const Transform& GetLocalTransform() const = 0;
  virtual bool GetGhost() const = 0;
  virtual bool SetGhost(bool ghost) = 0;  // returns the replaced value
  // Moves the shape relative to its owner; returns the replaced offset.
  virtual gmath::vec3 SetOffset(const gmath::vec3& offset) = 0;
  // Sets the box scale and rebuilds the hull; returns the replaced scale.
  virtual gmath::vec3 SetScale(const gmath::vec3& scale) = 0;
  virtual gmath::vec3 GetHalfExtents() const = 0;
};

}  // namespace Framework
