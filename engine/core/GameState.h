#pragma once
#include <cstdint>

namespace Framework {

// Values of the game-state manager's previous, current and next states.
enum GameState : int32_t {
  kStateNone = 0,
  kStateLevelWithoutFile = 5,
  kStateEditor = 10,
  kStateRestart = 11,
  kStatePlayTest = 12,
  kStateMainMenu = 13,
  kStateSplash = 14,
  kStateQuit = 15,
};

struct GameStateManager {
  int32_t mPrevious = 0;
  int32_t mCurrent = 0;
  int32_t mNext = 0;
};

}  // namespace Framework
