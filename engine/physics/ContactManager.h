#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "objects/ObjectId.h"
#include "physics/BroadPhase.h"
#include "physics/Contact.h"
#include "physics/ContactEvents.h"

namespace Framework {

class Body;
class Shape;

// The broad phase and the list of persistent contacts: turns candidate pairs into contacts, runs
// the narrow phase on every contact once a step and records the collision and trigger events.
class ContactManager {
 public:
  ContactManager();
  ~ContactManager();  // Clear
  ContactManager(const ContactManager&) = delete;
  ContactManager& operator=(const ContactManager&) = delete;

  // Queries the tree for every buffered move and adds a contact for each new pair, in the
  // order of (smaller proxy id, larger proxy id).
  void FindNewContacts();
  // Creates the contact of two shapes unless their bodies are missing, the same, both static,
  // or already have one for these shapes (in either order).
  Contact* AddPair(Shape* shapeA, Shape* shapeB);
  // Unlinks the contact from the list and both bodies and recycles it. No events.
  void RemoveContact(Contact* contact);
  // The same after an outside change (type, shape, scale): a touching contact queues its exit
  // events for the next narrow phase, and both proxies are buffered so the pair is found again.
  void RemoveContactAfterChange(Contact* contact);
  // The narrow phase of every contact and the six event lists of the given bodies; every
  // contact leaves it outside any island.
  void TestCollisions(std::span<Body* const> bodies);
  // Removes every contact and drops the queued exits; bodies keep no edges.
  void Clear();
  // Clear, and every proxy, move and pair of the broad phase. Shapes that still hold proxy ids
  // are the caller's to reset.
  void Reset();

  // Appends an event to both bodies: body A's list gets B's owner id and body B's gets A's.
  static void RecordEvent(ContactEvent event, Body* bodyA, ObjectId ownerA, Body* bodyB, ObjectId ownerB);

  Contact* ContactList() const { return mContactList; }
  uint32_t ContactCount() const { return mContactCount; }
  // Contacts whose last narrow phase found points (ghost overlaps included).
  uint32_t TouchingCount() const;
  // Set when a proxy was created or buffered by an outside change, so the next step searches
  // pairs before its narrow phase.
  bool mNewProxies = false;

  BroadPhase mBroadPhase;

 private:
  struct PendingExit {
    ObjectId ownerA;
    ObjectId ownerB;
    bool ghost;
  };

  Contact* NewContact();
  void Unlink(Contact* contact);
  void FlushPendingExits();
  void Collide(Contact& contact);
  void CollideHulls(Contact& contact, const PhysicsTransform& transformA, const ConvexHull& hullA,
                    const PhysicsTransform& transformB, const ConvexHull& hullB, float keepDistance);
  // oldPoints: the manifold's points before this narrow phase, for the warm start.
  void UpdateSolidPoints(Contact& contact, std::span<const ContactPoint> oldPoints);

  Contact* mContactList = nullptr;
  uint32_t mContactCount = 0;
  // Every contact ever made, live or free, in blocks that never move: contacts made together
  // sit together, so the walks over the list stay in few cache lines.
  static constexpr size_t kContactBlockSize = 256;
  std::vector<std::unique_ptr<Contact[]>> mStorage;
  size_t mUsedInLastBlock = kContactBlockSize;
  std::vector<Contact*> mFreeContacts;
  std::vector<PendingExit> mPendingExits;
  std::vector<ContactPair> mSortedPairs;
  ContactPoint mOldPoints[kMaxManifoldPoints];  // scratch of Collide
};

}  // namespace Framework
