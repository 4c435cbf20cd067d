#pragma once
#include <cstdint>
#include <vector>

#include "math/gmath.h"
#include "objects/Component.h"

namespace Framework {

// Search state of a way point during one path search.
enum WayPointState : int32_t { kWayPointUnseen = 0, kWayPointOpen = 1, kWayPointClosed = 2 };

// A node of the level's way-point graph, at its owner's Translation, with one-way links to
// neighbour way points. The search fields are valid only during and right after a search.
class WayPoint final : public Component {
 public:
  WayPoint() = default;
  WayPoint(const WayPoint&) = default;
  WayPoint& operator=(const WayPoint&) = delete;
  ~WayPoint() override;  // unlinks itself from every other way point and leaves the graph

  void Serialize(Serializer& serializer) override;
  void Deserialize(Serializer& serializer) override;
  void Initialize() override;
  void Inspect() override;
  uint32_t GetSize() const override { return uint32_t(sizeof(WayPoint)); }

  // Installs a whole neighbour list and returns the one it replaced (the inspector's undo setter).
  std::vector<ObjectId> SetNeighbours(std::vector<ObjectId> neighbours);
  // The owner's Translation; the origin when the owner has no Transform.
  gmath::vec3 Position() const;
  bool HasNeighbour(ObjectId id) const;

  int32_t mAddChoice = 0;
  int32_t mRemoveChoice = 0;
  float g = 0.0f;
  float f = 0.0f;
  float mWeight = 0.0f;
  std::vector<ObjectId> mNeighbours;
  int32_t mState = kWayPointUnseen;
  ObjectId mPredecessor = 0;
};

// The way point of an object (the registered one while the AI system runs), or null.
WayPoint* FindWayPoint(ObjectId owner);

}  // namespace Framework
