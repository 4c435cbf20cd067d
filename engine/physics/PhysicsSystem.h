// The rigid-body world: system 5 of the engine.
//
// A headless program (a test, a benchmark) builds and steps a scene with no window, input or
// graphics system:
//
//   Framework::PhysicsSystem physics;      // first, so that it outlives the objects
//   Framework::GameObjectFactory factory;  // pools and the id map
//   Framework::RegisterPhysicsComponentTypes(factory.mRegistry);
//   Framework::ObjectId id = factory.CreateObject();  // comes with a Transform
//   Framework::Transform* transform = factory.FindObject(id)->GetTransform();
//   transform->Translation = {0, 5, 0};
//   transform->Scale = {1, 1, 1};          // a Polyhedron's half extents are its Scale * this
//   auto* body = static_cast<Framework::Body*>(factory.AddComponent(id, "Body"));  // static
//   factory.AddComponent(id, "Polyhedron");                   // attaches itself to the body
//   body->SetBodyType(int(Framework::BodyType::Dynamic));     // leave floors static
//   body->GravityScale = 1.0f;                                // the default is 0
//   for (int i = 0; i < 600; ++i) physics.Step(0.016667f);
//
// tests/physics/PhysicsScene.h does the same the way the level loader does. Figures for
// measurements: TreeHeight(), ContactCount(), TouchingContactCount() and MaxPenetration() (the
// deepest penetration of any touching contact point; a resting box settles near kLinearSlop).
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/System.h"
#include "math/gmath.h"
#include "physics/ContactManager.h"
#include "physics/Island.h"

namespace Framework {

class Body;
class ComponentRegistry;
class RayCastListener;

// Registers Body, Polyhedron, Capsule and PolyhedronTwo.
void RegisterPhysicsComponentTypes(ComponentRegistry& registry);

// The vertices and triangle indices a mesh hull is built from.
struct MeshHullData {
  std::vector<gmath::vec3> vertices;
  std::vector<int32_t> indices;
};

enum PhysicsFlags : uint32_t {
  kPhysicsNewProxy = 1u << 0,     // a shape got a proxy: search pairs before the next narrow phase
  kPhysicsClearForces = 1u << 1,  // every step ends by clearing forces and torques
};

class PhysicsSystem final : public System {
 public:
  PhysicsSystem();
  ~PhysicsSystem() override;
  PhysicsSystem(const PhysicsSystem&) = delete;
  PhysicsSystem& operator=(const PhysicsSystem&) = delete;

  // Hotkeys, debug drawing, then one step unless switched off or a video is playing.
  void Update(float dt) override;
  void LateInitialize() override;  // the body-type combo items
  void LevelStart() override {}
  void LevelExit() override;  // drops every proxy and contact
  void LevelClear() override {}
  std::string GetName() override { return "Physics System"; }
  void SendMessage(Message*) override {}
  void Shutdown() override;  // detaches every live body's shapes

  // One step of length dt (a step of 0 or less does nothing).
  void Step(float dt);
  void Step(const StepSettings& settings);

  // Ray casts through the broad-phase tree (agents, the script module's ray caster).
  void RayCast(const gmath::vec3& start, const gmath::vec3& end, RayCastListener& listener) const;

  // The hotkeys' test objects.
  void SpawnTestBoxes();
  void SpawnTestCapsule();
  void DrawDebug() const;

  // Gravity magnitude (the level's World_Gravity) and the gravity vector.
  float WorldGravity() const;
  void SetWorldGravity(float gravity);
  gmath::vec3 Gravity() const;

  // Mesh hulls by model name; nothing fills them unless asked to.
  const MeshHullData* FindMeshHull(const std::string& modelName) const;
  void SetMeshHull(const std::string& modelName, MeshHullData data);

  // Every live body in pool order (the order the step visits them).
  const std::vector<Body*>& CollectBodies();

  // Figures for tests and benchmarks.
  int32_t TreeHeight() const { return mContactManager.mBroadPhase.Tree().Height(); }
  uint32_t ContactCount() const { return mContactManager.ContactCount(); }
  uint32_t TouchingContactCount() const { return mContactManager.TouchingCount(); }
  // The deepest penetration (minus the most negative separation) of any touching point; 0 when
  // nothing penetrates.
  float MaxPenetration() const;

  int32_t mTreeDrawDepth = -1;
  gmath::vec3 mGravityDirection{0.0f, -1.0f, 0.0f};
  bool mPhysicsActive = true;
  bool mDrawShapes = true;
  bool mDrawTree = false;
  // The level's World_Gravity, which the world settings hold (the level file reads and writes
  // it there).
  float& mWorldGravity;
  uint32_t mFlags = kPhysicsClearForces;
  uint32_t mBodyCount = 0;
  ContactManager mContactManager;
  // Whether a video is playing (the video system sets it); unset means none.
  std::function<bool()> mVideoActive;

 private:
  void HandleHotkeys();
  void SolveIslands(const StepSettings& settings);
  void BuildIsland(Body* seed, const StepSettings& settings);

  std::map<std::string, MeshHullData> mMeshHullCache;
  std::vector<Body*> mBodies;
  std::vector<Body*> mIslandStack;
  Island mIsland;
};

// The physics system of the run (null when there is none).
extern PhysicsSystem* gPhysics;

// The Body inspector's combo items: "Static", "Kinematic", "Dynamic", each ended by a NUL.
extern std::string BodyTypeComboItems;

}  // namespace Framework
