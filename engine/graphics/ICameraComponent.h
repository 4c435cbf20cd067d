#pragma once
#include "math/gmath.h"
#include "objects/Component.h"

namespace Framework {

// An object's own camera as the script module calls it, by slot position: the component slots
// first, then these, in this order.
class ICameraComponent : public Component {
 public:
  // Arms a shake of duration * frequency swings; ignored while a shake runs.
  virtual void Shake(const float& duration, const float& frequency, const float& strength) = 0;
  // The shake ends when its current swing runs out.
  virtual void StopShake() = 0;
  // Places the camera at the owner and aims it along the owner's forward axis; returns the
  // camera's new azimuth (radians).
  virtual float AttachToOwner() = 0;
  virtual gmath::vec3 GetDirection() = 0;
  virtual gmath::vec3 GetUp() = 0;
  virtual gmath::vec3 GetRight() = 0;
  virtual gmath::mat4& GetViewMatrix() = 0;
  // Aims the camera at the point and turns the owner (and its body) to face the same way.
  virtual void SetTarget(gmath::vec3 point) = 0;
  virtual void SetPosition(gmath::vec3 point) = 0;
  // Records a move request on the camera (nothing carries it out yet).
  virtual void StartMove(gmath::vec3 point, float duration, float value) = 0;
  virtual void AddPathPoint(gmath::vec3 point) = 0;
  virtual void AddLookPoint(gmath::vec3 point) = 0;
  virtual void Play() = 0;
  virtual void Pause() = 0;
  // Stops and rewinds to the first segment; the segment parameter is kept.
  virtual void Stop() = 0;
};

}  // namespace Framework
