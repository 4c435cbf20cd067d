#pragma once
#include "objects/Component.h"

namespace Framework {

// An agent as the script module calls it, by slot position: the component slots first, then
// this one.
class IAgent : public Component {
 public:
  // Switches walking to the destination on or off; returns the previous setting.
  virtual bool SetPathFind(bool pathFind) = 0;
};

}  // namespace Framework
