#pragma once
// The scenes of the physics comparison. Each is described once here, as plain numbers, and
// built twice from that description: once in this engine and once in Bullet.
#include <string>
#include <vector>

#include "math/gmath.h"

namespace physics_bench {

// Settings both worlds run with, chosen so that neither side gets an easier problem.
inline constexpr float kTimeStep = 1.0f / 60.0f;
inline constexpr int kSolverIterations = 10;
inline constexpr float kGravity = 9.8f;
inline constexpr float kBoxMass = 1.0f;
inline constexpr float kGravityScale = 1.0f;
inline constexpr float kFriction = 0.5f;     // the combined friction of every contact
inline constexpr float kRestitution = 0.0f;
inline constexpr float kErrorReduction = 0.1f;        // share of the penetration fixed per step
inline constexpr float kPenetrationSlop = 0.005f;     // penetration left alone
inline constexpr float kRestitutionThreshold = 1.0f;  // closing speed below which nothing bounces
inline constexpr float kDampingRate = 0.1f;           // velocities are divided by 1 + rate * dt

struct BoxSpec {
  gmath::vec3 centre;
  gmath::vec3 halfExtents{0.5f, 0.5f, 0.5f};
  gmath::mat3 rotation;  // identity
  bool dynamic = true;
};

struct Segment {
  gmath::vec3 start;
  gmath::vec3 end;
};

struct SceneSpec {
  std::string name;
  std::vector<BoxSpec> boxes;
  std::vector<Segment> rays;  // a ray scene is cast, not stepped
  int steps = 0;              // steps timed; 0 for a ray scene

  bool IsRayScene() const { return !rays.empty(); }
  // The highest centre of a moving box as the scene starts.
  float TopHeight() const;
};

struct SceneSizes {
  int steps = 600;  // ten seconds of play at 60 steps a second
  int stackHeight = 10;
  int pyramidBase = 20;
  int rainBoxes = 1000;
  int rayTargets = 1000;
  int rays = 10000;
  bool largePyramids = true;  // the pyramids of 435 and 861 boxes beside the scaled one

  // Small enough that the smoke run takes a moment.
  static SceneSizes Smoke();
  // The pyramid and the rain with factor times the bodies (the pyramid's base is the smallest
  // that holds that many boxes); the other scenes as they are.
  static SceneSizes Scaled(int factor);
};

// Boxes in a pyramid of the given base, and the smallest base that holds at least count boxes.
int PyramidBoxCount(int base);
int PyramidBaseFor(int count);

// What a world looks like after its run, for the table.
struct SceneStats {
  int treeHeight = 0;        // height of the broad-phase tree (a single leaf is 0)
  int staticTreeHeight = -1; // Bullet keeps resting proxies in a second tree; -1 when there is none
  int contacts = 0;          // touching pairs
  int contactPoints = 0;
  float maxPenetration = 0;  // deepest overlap over all contact points, in metres
  float topHeight = 0;       // highest centre of a moving box: shows whether a stack still stands
  double hitsPerCast = 0;    // ray scene only
};

SceneSpec RestingBoxScene(const SceneSizes& sizes);
SceneSpec StackScene(const SceneSizes& sizes);
SceneSpec PyramidScene(const SceneSizes& sizes);
SceneSpec RainScene(const SceneSizes& sizes);
SceneSpec RayScene(const SceneSizes& sizes);

// Every scene in the order the table lists them.
std::vector<SceneSpec> AllScenes(const SceneSizes& sizes);

}  // namespace physics_bench
