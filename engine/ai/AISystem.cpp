/*
 * Keeps the level's agents and way points in lists of object ids and gives both their share of
 * each frame. Agents queue for route searches, so the cost of a frame stays at one search however
 * many there are, while steering runs for the active ones. Way points register through the global
 * pointer that the constructor sets. Each change to their set also renews a global version number,
 * which tells way points that their cached link pointers are stale.
 */
#include "ai/AISystem.h"

#include <algorithm>

#include "ai/Agent.h"
#include "ai/WayPoint.h"
#include "graphics/DebugDraw.h"
#include "objects/ComponentRegistry.h"
#include "objects/ComponentType.h"
#include "objects/GameObjectFactory.h"

namespace Framework {

namespace {

constexpr float kWayPointCircleRadius = 5.0f;
constexpr uint32_t kGraphColor = 0xFFFF0000u;  // opaque blue
// Way points this far away (squared) or more are never the nearest.
constexpr float kNearestLimit = 999999.0f;

void RemoveFirst(std::vector<ObjectId>& ids, ObjectId id) {
  auto found = std::find(ids.begin(), ids.end(), id);
  if (found != ids.end()) ids.erase(found);
}

}  // namespace

AISystem* gAISystem = nullptr;

void RegisterAIComponentTypes(ComponentRegistry& registry) {
  registry.Register<Agent>(kAgent);
  registry.Register<WayPoint>(kWayPoint);
}

Agent* FindAgent(ObjectId owner) {
  return gFactory ? dynamic_cast<Agent*>(gFactory->GetComponent(owner, kAgent)) : nullptr;
}

AISystem::AISystem() {
  gAISystem = this;
  NewRegistryVersion();
}

AISystem::~AISystem() {
  // When a newer system has taken over the global pointer, the pointer and the version number stay
  // with that one.
  if (gAISystem != this) return;
  gAISystem = nullptr;
  gWayPointRegistryVersion = 0;
}

void AISystem::NewRegistryVersion() {
  // Counts on across AI systems, although the destructor zeroes the global number: links resolved
  // under an earlier system can't match a later one's version.
  static uint64_t last = 0;
  gWayPointRegistryVersion = ++last;
}

void AISystem::Initialize() {
  mPathFinder = std::make_unique<PathFinder>();
  mPathFinder->Reset();
}

void AISystem::LevelClear() {
  // Every object leaves with the level: the way points need not unlink from each other one by one.
  mAgents.clear();
  mWayPoints.clear();
  mWayPointById.clear();
  if (mPathFinder) mPathFinder->Reset();
  NewRegistryVersion();
}

void AISystem::UnregisterAgent(ObjectId id) { RemoveFirst(mAgents, id); }
void AISystem::RegisterWayPoint(WayPoint& wayPoint) {
  NewRegistryVersion();
  mWayPoints.push_back(wayPoint.mOwner);
  mWayPointById[wayPoint.mOwner] = &wayPoint;
}

void AISystem::UnregisterWayPoint(const WayPoint& wayPoint) {
  NewRegistryVersion();
  RemoveFirst(mWayPoints, wayPoint.mOwner);
  auto found = mWayPointById.find(wayPoint.mOwner);
  // Another way point of the same owner may have replaced the entry since. If A and then B
  // registered for id 5, the entry points to B and has to survive A's leaving.
  if (found != mWayPointById.end() && found->second == &wayPoint &&
      std::find(mWayPoints.begin(), mWayPoints.end(), wayPoint.mOwner) == mWayPoints.end())
    mWayPointById.erase(found);
}

WayPoint* AISystem::RegisteredWayPoint(ObjectId id) const {
  auto found = mWayPointById.find(id);
  return found != mWayPointById.end() ? found->second : nullptr;
}

void AISystem::Update(float dt) {
  if (gDebugDraw.LinesDrawn()) DrawGraph();
  if (mAgents.empty()) return;
  SearchForNextAgent();
  // Steer must not add or remove agents: changing mAgents here would invalidate the loop's
  // iterators.
  for (ObjectId id : mAgents) {
    Agent* agent = FindAgent(id);
    if (agent && agent->mActive) agent->Steer(dt);
  }
}

void AISystem::DrawGraph() const {
  const gmath::vec3 up(0.0f, 1.0f, 0.0f);
  for (ObjectId id : mWayPoints) {
    const WayPoint* wayPoint = FindWayPoint(id);
    if (!wayPoint) continue;
    const gmath::vec3 position = wayPoint->Position();
    gDebugDraw.AddCircle(position, up, kWayPointCircleRadius, kGraphColor);
    for (ObjectId neighbourId : wayPoint->mNeighbours)
      if (const WayPoint* neighbour = FindWayPoint(neighbourId))
        gDebugDraw.AddLine(position, neighbour->Position(), kGraphColor);
  }
}

void AISystem::SearchForNextAgent() {
  // The front agent moves to the back whether or not it still resolves: 7, 8, 9 becomes 8, 9, 7,
  // so each gets its turn.
  const ObjectId id = mAgents.front();
  mAgents.erase(mAgents.begin());
  if (Agent* agent = FindAgent(id)) SearchFor(*agent);
  mAgents.push_back(id);
}

void AISystem::SearchFor(Agent& agent) {
  agent.mPath.clear();
  gmath::vec3 position;
  if (!agent.mActive || !agent.GetPosition(position)) return;
  if (!mPathFinder) mPathFinder = std::make_unique<PathFinder>();
  WayPoint* start = FindNearestWayPoint(position);
  WayPoint* goal = FindNearestWayPoint(agent.Destination);
  const WayPoint* reached = nullptr;
  // The search stops at any way point on the goal's exact position, so the one reached is looked
  // up by mGoalId and may not be `goal` itself. BuildPath has to follow before another search
  // overwrites the predecessors.
  if (start && goal && mPathFinder->FindPath(*start, *goal)) reached = FindWayPoint(mPathFinder->mGoalId);
  if (reached) {
    agent.BuildPath(*reached);
    agent.mFollowing = true;
  } else {
    agent.mFollowing = false;
    agent.PathFind = false;
  }
}

WayPoint* AISystem::FindNearestWayPoint(const gmath::vec3& point) const {
  WayPoint* nearest = nullptr;
  float best = kNearestLimit;
  for (ObjectId id : mWayPoints) {
    WayPoint* wayPoint = FindWayPoint(id);
    if (!wayPoint) continue;
    const float distance = gmath::LengthSquared(wayPoint->Position() - point);
    // Strictly less, so a tie keeps the earlier one. A way point 999 units away (998001 squared)
    // can be chosen, one 1000 away (1000000) can't.
    if (distance < best) {
      nearest = wayPoint;
      best = distance;
    }
  }
  return nearest;
}

}  // namespace Framework
