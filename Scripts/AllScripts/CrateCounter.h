#pragma once
#include "EngineComponentIncludes.h"

namespace Script {

// Shows how many objects of one name there are: a line of screen text and a row of small
// glowing cubes above its object, one cube per object.
struct CrateCounter : public ObjectBehaviour {
  REFLECT(CrateCounter);
  CrateCounter* CreateInstance() override { return new CrateCounter(); }
  CrateCounter();

  void LateUpdate(float dt) override;
  void AlwaysUpdate(float dt) override;

  std::string countedName = "FallingCrate";
  int shownCount = 0;
};

}  // namespace Script
