#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "ai/PathFinder.h"
#include "core/System.h"
#include "math/gmath.h"
#include "objects/ObjectId.h"

namespace Framework {

class Agent;
class ComponentRegistry;
class WayPoint;

// Registers the Agent and WayPoint component types.
void RegisterAIComponentTypes(ComponentRegistry& registry);

// Draws the way-point graph (in frames whose debug lines are drawn), searches a route for one agent per frame in turn, and steers every
// active agent along its path. Agents and way points enter and leave the lists themselves.
class AISystem final : public System {
 public:
  AISystem();
  ~AISystem() override;
  AISystem(const AISystem&) = delete;
  AISystem& operator=(const AISystem&) = delete;

  void Update(float dt) override;
  void Initialize() override;
  void LevelStart() override {}
  void LevelExit() override {}
  void LevelClear() override;  // forgets every agent and way point (the factory destroys them next)
  std::string GetName() override { return "AISystem"; }
  void SendMessage(Message*) override {}

  // The way point nearest to a point (squared distance under 999999; ties keep the earlier).
  WayPoint* FindNearestWayPoint(const gmath::vec3& point) const;
  // Empties the agent's path and, when it is active, searches a route for it.
  void SearchFor(Agent& agent);

  void RegisterAgent(ObjectId id) { mAgents.push_back(id); }
  void UnregisterAgent(ObjectId id);
  void RegisterWayPoint(WayPoint& wayPoint);
  void UnregisterWayPoint(const WayPoint& wayPoint);
  // The registered way point of an object, or null.
  WayPoint* RegisteredWayPoint(ObjectId id) const;

  std::vector<ObjectId> mAgents;
  std::vector<ObjectId> mWayPoints;
  std::unique_ptr<PathFinder> mPathFinder;

 private:
  // The search follows links by id many times per node: this finds them without the factory.
  std::unordered_map<ObjectId, WayPoint*> mWayPointById;
  // Gives gWayPointRegistryVersion a number it never had.
  static void NewRegistryVersion();

  void DrawGraph() const;
  void SearchForNextAgent();
};

// The AI system of the run (null when there is none).
extern AISystem* gAISystem;

// The agent of an object, or null.
Agent* FindAgent(ObjectId owner);

}  // namespace Framework
