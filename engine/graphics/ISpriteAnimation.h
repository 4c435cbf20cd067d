#pragma once
#include <cstdint>

#include "objects/Component.h"

namespace Framework {

class Transform;

// What the renderer's sprite pass reads of a SpriteAnimation component (the component itself
// belongs to the animation subsystem): the component slots first, then these.
class ISpriteAnimation : public Component {
 public:
  // The key of the component's SpriteInstance; -1 before Initialize.
  virtual int32_t SpriteInstanceId() const = 0;
  // Drawn with the canvas projection instead of a camera's.
  virtual bool DrawsOnCanvas() const = 0;
  // The owner's Transform taken in Initialize; null when the owner has none.
  virtual const Transform* TrackedTransform() const = 0;
};

}  // namespace Framework
