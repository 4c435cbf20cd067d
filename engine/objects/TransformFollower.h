#pragma once

namespace Framework {

// A component that keeps itself in step with its owner's Transform: the rigid body, which the
// physics layer provides. The Transform tells it of each change it makes, so the objects layer
// needs nothing of physics.
class TransformFollower {
 public:
  // The owner was moved: start from the new place, awake, without the old place's contacts.
  virtual void FollowTranslation() = 0;
  // The owner was turned: take the new orientation.
  virtual void FollowRotation() = 0;
  // The owner was resized: rebuild the shape for the new size.
  virtual void FollowScale() = 0;

 protected:
  ~TransformFollower() = default;
};

}  // namespace Framework
