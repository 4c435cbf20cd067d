/*
 * Moves an object along a route by pushing its Body and turning its Transform. The AI system hands
 * BuildPath the way point a search reached; BuildPath lists the points from the agent to its
 * destination, and SmoothPath drops those that can be bypassed. Steer then consumes the path from
 * the front each frame, and acts only while PathFind and mFollowing are both set. An agent joins
 * the AI system's list in Initialize and leaves it in its destructor.
 */
#include "ai/Agent.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "ai/AISystem.h"
#include "ai/WayPoint.h"
#include "core/Console.h"
#include "core/Logger.h"
#include "objects/Composition.h"
#include "objects/GameObjectFactory.h"
#include "objects/Serializer.h"
#include "objects/Transform.h"
#include "objects/UndoStack.h"
#include "physics/Body.h"
#include "physics/PhysicsSystem.h"
#include "physics/Polyhedron.h"
#include "physics/RayCast.h"

namespace Framework {

namespace {

using gmath::vec3;

constexpr float kEpsilon = gmath::kLengthEpsilon;
constexpr float kInitialSpeed = 0.017f;
// Intermediate points count as reached within this horizontal distance.
constexpr float kWaypointReachedDistance = 0.3f;
// Each second's worth of dt covers five times the remaining angle, so a turn is quick at first and
// slows as it closes.
constexpr float kTurnRate = 5.0f;
// Rounding can push a dot product past 1, where acos returns NaN.
constexpr float kMaxTurnCosine = 0.9999999f;
constexpr float kFieldColumn = 95.0f;

float Length(const vec3& v) { return std::sqrt(gmath::LengthSquared(v)); }
vec3 Horizontal(const vec3& v) { return vec3(v.x, 0.0f, v.z); }
vec3 DirectionOf(const vec3& d) {
  const float length = Length(d);
  // A vector too short to have a direction gives zero instead of a division by almost nothing.
  return length > kEpsilon ? (1.0f / length) * d : vec3();
}

// The rotation by angle about axis, built as a quaternion first.
gmath::mat3 AxisAngleThroughQuaternion(const vec3& axis, float angle) {
  // A quaternion holds the half angle, and the axis must have unit length for the result to be a
  // pure rotation.
  const float s = std::sin(0.5f * angle);
  gmath::quat q;
  q.x = axis.x * s;
  q.y = axis.y * s;
  q.z = axis.z * s;
  q.w = std::cos(0.5f * angle);
  return gmath::MatrixFromQuat(q);
}

// The Body's velocity, scaled down to `limit` when it is faster (horizontally only, or all three).
void LimitSpeed(Body& body, float limit, bool horizontalOnly) {
  const vec3 v = body.GetVelocity();
  const float speed = horizontalOnly ? std::sqrt(v.x * v.x + v.z * v.z) : Length(v);
  // Leaves slower bodies alone, and with a limit of 0 or more it also keeps the division below
  // away from a zero speed.
  if (speed - limit <= kEpsilon) return;
  // With limit 2 and velocity (3, -9, 4), the horizontal speed is 5 and the scale 0.4, giving
  // (1.2, -9, 1.6): the fall is untouched.
  const float scale = limit / speed;
  body.SetVelocity(horizontalOnly ? vec3(v.x * scale, v.y, v.z * scale) : scale * v);
}

// A label with its widget after it on the same line (at `column` pixels when given).
void Label(const char* text, float column = 0.0f) {
  ImGui::Text("%s", text);
  ImGui::SameLine(column);
}

}  // namespace

Agent::~Agent() {
  // The AI system may be gone before the last agent is.
  if (gAISystem) gAISystem->UnregisterAgent(mOwner);
}

void Agent::Serialize(Serializer& serializer) {
  serializer.WriteVec3("Destination", Destination.x, Destination.y, Destination.z);
  serializer.WriteFloat("Speed", Speed);
  serializer.WriteFloat("StopDistance", StopDistance);
  serializer.WriteBool("PathFind", &PathFind);
}

// The reads pass no names, so their order must match the writes in Serialize.
void Agent::Deserialize(Serializer& serializer) {
  serializer.ReadVec3(Destination.x, Destination.y, Destination.z);
  serializer.ReadFloat(Speed);
  serializer.ReadFloat(StopDistance);
  serializer.ReadBool(PathFind);
}

// Overwrites the serialized fields, so running it after Deserialize would lose the loaded values.
void Agent::Initialize() {
  Speed = kInitialSpeed;
  StopDistance = 0.0f;
  PathFind = false;
  Destination = vec3();
  if (gAISystem) gAISystem->RegisterAgent(mOwner);
}

// These setters return the value they replace, and Inspect passes them to PushUndoable.
bool Agent::SetPathFind(bool pathFind) { return std::exchange(PathFind, pathFind); }
float Agent::SetSpeed(float speed) { return std::exchange(Speed, speed); }
float Agent::SetStopDistance(float distance) { return std::exchange(StopDistance, distance); }
gmath::vec3 Agent::SetDestination(const gmath::vec3& destination) { return std::exchange(Destination, destination); }

Transform* Agent::OwnerTransform() const {
  const Composition* owner = gFactory ? gFactory->FindObject(mOwner) : nullptr;
  return owner ? owner->GetTransform() : nullptr;
}

// Logs a missing Body once per agent, but looks again on every call, so a Body added later is
// picked up.
Body* Agent::OwnerBody() {
  Body* body = FindBody(mOwner);
  if (!body && !mMissingBodyLogged) {
    mMissingBodyLogged = true;
    LogLinef("Agent on object %s has no Body; it does not move.", ObjectIdToText(mOwner).c_str());
  }
  return body;
}

bool Agent::GetPosition(gmath::vec3& position) const {
  const Transform* transform = OwnerTransform();
  if (!transform) return false;
  position = transform->Translation;
  return true;
}

void Agent::BuildPath(const WayPoint& goal) {
  mPath.assign(1, Destination);
  // Predecessor links can close a loop in a hand-made graph: never follow more of them than
  // there are way points.
  const size_t limit = gAISystem ? gAISystem->mWayPoints.size() : 0;
  // Walks from the goal back to the start, inserting at the front. For a route S, A, G and
  // destination D the path grows from D to G D, then A G D, then S A G D, and last the agent's own
  // position goes in front.
  const WayPoint* current = &goal;
  for (size_t steps = 0; current->mPredecessor != 0 && steps < limit; ++steps) {
    const WayPoint* previous = FindWayPoint(current->mPredecessor);
    if (!previous) break;
    mPath.insert(mPath.begin(), current->Position());
    current = previous;
  }
  mPath.insert(mPath.begin(), current->Position());
  vec3 own;
  GetPosition(own);
  mPath.insert(mPath.begin(), own);
  SmoothPath();
}

void Agent::SmoothPath() {
  if (mPath.size() <= 2) return;
  size_t n = 0;
  size_t i = 2;
  // Tries to go straight from point n to point i, where i stays n + 2. If the way is open, the
  // point between is erased and i now names the next candidate; if not, both move on. Either the
  // list shrinks or i grows, so the loop ends.
  while (i < mPath.size()) {
    const bool last = i == mPath.size() - 1;
    // The number of obstacles a leg may cross and still count as open: 1 from the agent's own
    // position, 2 from later points, and on the last leg 1, or 2 with mDestinationCollider set.
    const int allowance = last ? (mDestinationCollider ? 2 : 1) : (n != 0 ? 2 : 1);
    if (IsPathBlocked(mPath[n], mPath[i], allowance)) {
      ++n;
      ++i;
    } else {
      mPath.erase(mPath.begin() + std::ptrdiff_t(n + 1));
    }
  }
  // Drops the agent's own position, so the front of the path is the first point to head for.
  mPath.erase(mPath.begin());
}

bool Agent::IsPathBlocked(const gmath::vec3& a, const gmath::vec3& b, int allowance) const {
  // Without physics nothing blocks, and smoothing reduces the path to the destination alone.
  if (!gPhysics) return false;
  RayCastInformation hits;
  gPhysics->RayCast(a, b, hits);
  int count = 0;
  for (Composition* object : hits.mHits) {
    if (object->mTag == kTagGround) continue;
    if (object->mName.find("Cam") != std::string::npos) continue;
    const Body* body = FindBody(object->mId);
    if (!body || body->GetBodyType() != int(BodyType::Static)) continue;
    if (object->mName.find("Wall") != std::string::npos) continue;
    const auto* box = dynamic_cast<const Polyhedron*>(object->GetComponent(kPolyhedron));
    if (!box || box->Ghost) continue;
    ConsoleLine(object->mName);
    // With an allowance of 1, the second counted object blocks the leg.
    if (++count > allowance) return true;
  }
  return false;
}

void Agent::Steer(float dt) {
  if (!PathFind || !mFollowing || mPath.empty()) return;
  Transform* transform = OwnerTransform();
  Body* body = OwnerBody();
  if (!body || !transform) return;
  const vec3 position = transform->Translation;
  vec3 direction;
  if (mPath.size() == 1) {
    // Measured horizontally, so a destination at another height can still be reached.
    const vec3 toLast = Horizontal(mPath[0] - position);
    // The comparison is strict, so a StopDistance of 0 never counts as arrived.
    if (Length(toLast) < StopDistance) {
      body->ClearHorizontalVelocity();
      PathFind = false;
      return;
    }
    direction = DirectionOf(toLast);
    body->AddForce(Speed * direction, vec3(), true);
    LimitSpeed(*body, Speed, true);
  } else {
    if (Length(Horizontal(mPath[0] - position)) < kWaypointReachedDistance) {
      mPath.erase(mPath.begin());
      // Stops the slide past the corner before the agent heads for the next point.
      body->ClearHorizontalVelocity();
      // When just the destination is left, the next frame handles it in the branch above, with its
      // stopping test.
      if (mPath.size() < 2) return;
    }
    direction = DirectionOf(mPath[0] - position);
    body->AddForce(Speed * direction, vec3(), true);
  }
  Turn(*transform, *body, direction, dt);
  // Limits all three components, so vertical motion counts towards Speed too.
  LimitSpeed(*body, Speed, false);
}

void Agent::Turn(Transform& transform, Body& body, const gmath::vec3& direction, float dt) {
  const float length = Length(direction);
  const float x = length > kEpsilon ? direction.x / length : 0.0f;
  const float z = length > kEpsilon ? direction.z / length : 0.0f;
  vec3 forward = transform.GetForward();
  forward.y = 0.0f;
  const float cosine = std::clamp(x * forward.x + z * forward.z, -kMaxTurnCosine, kMaxTurnCosine);
  // The up part of the cross product gives the side to turn to, normalised to 1 or -1, or 0 when
  // already aligned. Facing +Z and heading for +X gives 1 and an angle of 1.571; at dt 0.016 the
  // step is 1.571 * 0.08 = 0.126 radians.
  vec3 axis = DirectionOf(vec3(0.0f, x * forward.z - z * forward.x, 0.0f));
  // Facing exactly away leaves no cross product to turn about: turn about up.
  if (axis.y == 0.0f && cosine < 0.0f) axis = vec3(0.0f, 1.0f, 0.0f);
  const float angle = std::acos(cosine) * dt * kTurnRate;
  transform.Rotation = transform.Rotation * AxisAngleThroughQuaternion(axis, angle);
  // Comes after the Transform's rotation is written, so the Body follows the new value.
  body.SyncOrientation();
}

void Agent::Inspect() {
  Label("PathFinding");
  // Widgets edit a copy, and the field changes through PushUndoable, which keeps the edit
  // undoable.
  bool pathFind = PathFind;
  if (ImGui::Checkbox("##AgentPathfinding", &pathFind)) PushUndoable(this, &Agent::SetPathFind, pathFind);
  Label("DestinationCollider");
  // Edited in place, without an undo step, and Serialize does not write it.
  ImGui::Checkbox("##destinationcollider", &mDestinationCollider);
  Label("Agent Speed : ", kFieldColumn);
  float speed = Speed;
  if (ImGui::DragFloat("##AgentSpeed", &speed, 1.0f, 0.0f, 0.0f, "%.3f") && speed != Speed)
    PushUndoable(this, &Agent::SetSpeed, speed);
  Label("StoppingDistance : ", kFieldColumn);
  float stopDistance = StopDistance;
  if (ImGui::DragFloat("##AgentStopDistance", &stopDistance, 1.0f, 0.0f, 0.0f, "%.3f") &&
      stopDistance != StopDistance)
    PushUndoable(this, &Agent::SetStopDistance, stopDistance);
  Label("Destination: ", kFieldColumn);
  vec3 destination = Destination;
  // InputFloat3 writes three floats from this address, which relies on x, y and z lying next to
  // each other.
  if (ImGui::InputFloat3("##AgentDestination", &destination.x, "%.2f") &&
      (destination.x != Destination.x || destination.y != Destination.y || destination.z != Destination.z))
    PushUndoable(this, &Agent::SetDestination, destination);
}

}  // namespace Framework
