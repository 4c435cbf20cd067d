#pragma once
#include <cstdint>
#include <vector>

#include "math/gmath.h"
#include "objects/Component.h"

namespace Framework {

// Search state of a way point during one path search.
enum WayPointState : int32_t { kWayPointUnseen = 0, kWayPointOpen = 1, kWayPointClosed = 2 };

// A node of the level's way-point graph, at its owner's Translation, with one-way links to
// neighbour way points. The search fields are valid only during a search and, on the route it
// found, right after it.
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
  gmath::vec3 Position() const {
    if (mTranslation && mTranslationOwner == mOwner) return *mTranslation;
    return FindPosition();
  }
  // The registered way points the links lead to, in link order, without links to itself or to
  // ids that name no way point. Resolved again when the list or the registered set changed.
  const std::vector<WayPoint*>& Links() {
    if (LinksStale()) ResolveLinks();
    return mLinks;
  }
  bool HasNeighbour(ObjectId id) const;

  int32_t mAddChoice = 0;
  int32_t mRemoveChoice = 0;
  float g = 0.0f;
  float f = 0.0f;
  float mWeight = 0.0f;
  std::vector<ObjectId> mNeighbours;
  int32_t mState = kWayPointUnseen;
  ObjectId mPredecessor = 0;
  uint64_t mSearch = 0;  // the path search that last wrote g, f, mState and mPredecessor
  uint32_t mSearchRow = 0;  // this way point's row in that search

 private:
  gmath::vec3 FindPosition() const;
  bool LinksStale() const;
  void ResolveLinks();

  // The owner's Translation as last found (the object keeps its Transform for its whole life)
  // and the owner it was found for.
  mutable const gmath::vec3* mTranslation = nullptr;
  mutable ObjectId mTranslationOwner = 0;
  std::vector<WayPoint*> mLinks;
  std::vector<ObjectId> mLinkIds;  // the neighbour list mLinks was resolved from
  uint64_t mLinksVersion = 0;      // the registry version it was resolved at (0: never)
  ObjectId mLinksOwner = 0;        // the owner it was resolved for (a copy has another)
};

// A fresh number whenever a way point joins or leaves the AI system's registry or an AI system
// starts; 0 while there is none (links are then resolved every time).
inline uint64_t gWayPointRegistryVersion = 0;

inline bool WayPoint::LinksStale() const {
  if (gWayPointRegistryVersion == 0 || mLinksVersion != gWayPointRegistryVersion || mLinksOwner != mOwner)
    return true;
  if (mLinkIds.size() != mNeighbours.size()) return true;
  for (size_t i = 0; i < mNeighbours.size(); ++i)
    if (mLinkIds[i] != mNeighbours[i]) return true;
  return false;
}

// The way point of an object (the registered one while the AI system runs), or null.
WayPoint* FindWayPoint(ObjectId owner);

}  // namespace Framework
