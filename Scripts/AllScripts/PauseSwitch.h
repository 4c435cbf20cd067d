#pragma once
#include "EngineComponentIncludes.h"

namespace Script {

// P pauses and unpauses the game. The engine pauses a level when the window loses focus and
// only a script unpauses it, so this is also the way back after a focus loss. While paused a
// red block hangs over its object and a line of screen text says so.
struct PauseSwitch : public ObjectBehaviour {
  REFLECT(PauseSwitch);
  PauseSwitch* CreateInstance() override { return new PauseSwitch(); }
  PauseSwitch();

  void AlwaysUpdate(float dt) override;

  int key = 'P';  // a virtual-key code
};

}  // namespace Script
