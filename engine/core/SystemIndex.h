#pragma once

// The fixed index of each system: its update order and its place in the engine's list.
namespace Framework {

enum SystemIndex : int {
  kWindowSystem = 0,
  kInputSystem = 1,
  kAISystem = 2,
  kGameLogicSystem = 3,
  kGameObjectFactory = 4,
  kPhysicsSystem = 5,
  kAnimationSystem = 6,
  kGraphicsSystem = 7,
  kSoundSystem = 8,
  kLevelEditor = 9,
  kVideoSystem = 10,
  kParticleSystem = 11,
  kSystemCount = 12,
};

// The display name of each system, which is also its profiler row.
inline constexpr const char* kSystemNames[kSystemCount] = {
    "Window System", "Input System",   "AISystem",      "GameLogicSystem",
    "GameObjectFactory", "Physics System", "Animation System", "Graphics System",
    "Sound System",  "LevelEditor",    "Video System",  "ParticleSystem",
};

}  // namespace Framework
