#pragma once
#include "objects/Component.h"

namespace Framework {

// A particle emitter as the script module calls it, by slot position: the component slots
// first, then these, in this order.
class IParticleComponent : public Component {
 public:
  // Starts a cycle that loops (or not) with a burst at the next update.
  virtual void PlayLooping(bool loop) = 0;
  // Starts a cycle with a burst at the next update.
  virtual void Play() = 0;
  // Removes every particle and stops; looping is switched off.
  virtual void Stop() = 0;
  // Stop, then Play.
  virtual void Restart() = 0;
  // Lets the current cycle finish and starts no new one.
  virtual void StopEmission() = 0;
};

}  // namespace Framework
