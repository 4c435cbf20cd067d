#pragma once
#include <vector>

#include "ai/IAgent.h"
#include "math/gmath.h"

namespace Framework {

class Body;
class Transform;
class WayPoint;

// Walks its owner's Body to a destination over the way-point graph. The AI system searches a
// route for one agent per frame; the agent turns it into a path of points, drops the points it
// can see past, and pushes the Body along what is left with forces, a speed limit and a turn
// toward the direction of travel.
class Agent final : public IAgent {
 public:
  Agent() = default;
  Agent(const Agent&) = default;
  Agent& operator=(const Agent&) = delete;
  ~Agent() override;  // leaves the AI system's agent list

  void Serialize(Serializer& serializer) override;
  void Deserialize(Serializer& serializer) override;
  void Initialize() override;
  void Inspect() override;
  uint32_t GetSize() const override { return uint32_t(sizeof(Agent)); }

  bool SetPathFind(bool pathFind) override;
  float SetSpeed(float speed);
  float SetStopDistance(float distance);
  gmath::vec3 SetDestination(const gmath::vec3& destination);

  // The path from the search's goal way point back along the predecessors, between the
  // agent's position and the destination, then smoothed.
  void BuildPath(const WayPoint& goal);
  // Drops every point the line of sight can skip, then the agent's own position.
  void SmoothPath();
  // Whether more than `allowance` solid static boxes stand between a and b.
  bool IsPathBlocked(const gmath::vec3& a, const gmath::vec3& b, int allowance) const;
  void Steer(float dt);

  // The owner's Translation; false (position untouched) without a Transform.
  bool GetPosition(gmath::vec3& position) const;

  bool mFollowing = false;
  bool mDestinationCollider = false;
  float Speed = 0.0f;
  float StopDistance = 0.0f;
  bool PathFind = false;
  gmath::vec3 Destination;
  std::vector<gmath::vec3> mPath;

 private:
  Transform* OwnerTransform() const;
  Body* OwnerBody();
  void Turn(Transform& transform, Body& body, const gmath::vec3& direction, float dt);

  bool mMissingBodyLogged = false;
};

}  // namespace Framework
