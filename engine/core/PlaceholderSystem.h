#pragma once
#include <string>

#include "core/System.h"

namespace Framework {

// Stands in a system's place in the list until that system is built: it keeps the index and
// the name (so the profiler row and the order stay right) and does nothing else.
class PlaceholderSystem final : public System {
 public:
  PlaceholderSystem(int index, std::string name) : mIndex(index), mName(std::move(name)) {}
  void Update(float) override {}
  void LevelStart() override {}
  void LevelExit() override {}
  void LevelClear() override {}
  std::string GetName() override { return mName; }
  void SendMessage(Message*) override {}
  int mIndex;

 private:
  std::string mName;
};

}  // namespace Framework
