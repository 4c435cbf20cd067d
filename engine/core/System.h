#pragma once
#include <string>

#include "core/Message.h"

namespace Framework {

// The base of the twelve engine systems. The slot order of these operations is fixed.
class System {
 public:
  virtual void Update(float dt) = 0;
  virtual void Initialize() {}
  virtual void LateInitialize() {}
  virtual void LevelStart() = 0;
  virtual void LevelExit() = 0;
  virtual void LevelClear() = 0;
  virtual std::string GetName() = 0;
  virtual void SendMessage(Message* message) = 0;
  virtual void Shutdown() {}
  virtual ~System() = default;
};

}  // namespace Framework
