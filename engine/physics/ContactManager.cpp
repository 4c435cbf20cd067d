/*
 * Turns candidate shape pairs from the broad phase into contacts that persist from step to step,
 * and runs the hull test on them. Each contact sits in one global list and, through its two edges,
 * in the lists of both bodies, so adding or removing one must update all three. A pair search
 * feeds sorted pairs to the creation code. The step's collision pass then walks the global list,
 * drops pairs whose fat boxes have parted, refreshes manifolds and appends events to the bodies.
 * Impulses from the previous manifold are carried over to matching points. Removed contacts go to
 * a free list and are handed out again.
 */
#include "physics/ContactManager.h"

#include <algorithm>
#include <cmath>

#include "physics/Body.h"
#include "physics/PhysicsConstants.h"
#include "physics/PhysicsMath.h"
#include "physics/Shape.h"

namespace Framework {

using gmath::vec3;
using PhysicsMath::Scale;

namespace {

// A function object rather than a function, so the sort inlines the comparison.
constexpr auto kLessPair = [](const ContactPair& a, const ContactPair& b) {
  return a.proxyA != b.proxyA ? a.proxyA < b.proxyA : a.proxyB < b.proxyB;
};

// The product is clamped at zero so that one negative friction cannot put a NaN into the contact.
// Frictions 0.4 and 0.9 mix to sqrt(0.36) = 0.6.
float MixFriction(float a, float b) { return std::sqrt(std::max(0.0f, a * b)); }

bool MovesAndAwake(const Body& body) { return body.IsAwake() && !body.IsStatic(); }

void WakeBoth(Contact& contact) {
  contact.bodyA->Wake();
  contact.bodyB->Wake();
}

// The edge lives inside its contact, so the list owns nothing and the edge must be unlinked before
// the contact is reset.
void PushEdge(Body& body, ContactEdge& edge) {
  edge.prev = nullptr;
  edge.next = body.mContactList;
  if (body.mContactList) body.mContactList->prev = &edge;
  body.mContactList = &edge;
}

void UnlinkEdge(Body& body, ContactEdge& edge) {
  if (edge.prev) edge.prev->next = edge.next;
  if (edge.next) edge.next->prev = edge.prev;
  // The head has no predecessor to patch, so the body's list pointer has to move on instead.
  if (body.mContactList == &edge) body.mContactList = edge.next;
  edge.prev = edge.next = nullptr;
}

// Friction directions from the sliding velocity at the point, or any pair perpendicular to n.
void ComputeTangents(const vec3& relativeVelocity, const vec3& normal, vec3& tangent1, vec3& tangent2) {
  // Removing the normal part leaves only sliding: velocity (3, 4, 0) on normal (0, 1, 0) gives (3,
  // 0, 0), so tangent1 is (1, 0, 0) and tangent2 is (0, 0, 1).
  const vec3 sliding = relativeVelocity - Scale(normal, gmath::Dot(relativeVelocity, normal));
  const float lengthSquared = gmath::LengthSquared(sliding);
  if (lengthSquared > kTangentEpsilon && std::sqrt(lengthSquared) > kTangentEpsilon) {
    tangent1 = Scale(sliding, 1.0f / std::sqrt(lengthSquared));
    tangent2 = gmath::Cross(tangent1, normal);
    return;
  }
  // With almost no sliding there is no direction to normalize, so the basis comes from the normal
  // alone. The branch picks two components that are not both near zero: a normal with a large x
  // uses x and y, otherwise y and z carry the length. Normal (0, 1, 0) takes the second form and
  // gives tangent1 (0, 0, -1).
  tangent1 = std::fabs(normal.x) >= kTangentBasisLimit ? gmath::Normalize(vec3(normal.y, -normal.x, 0.0f))
                                                      : gmath::Normalize(vec3(0.0f, normal.z, -normal.y));
  tangent2 = gmath::Cross(normal, tangent1);
}

inline vec3 PointVelocity(const Body& body, const vec3& point) {
  return body.mLinearVelocity + gmath::Cross(body.mAngularVelocity, point - body.mWorldCentre);
}

}  // namespace

ContactManager::ContactManager() { mSortedPairs.reserve(kPairBufferInitialCapacity); }

// Clearing writes to the contact lists of the bodies, so any body that still has contacts must be
// alive here.
ContactManager::~ContactManager() { Clear(); }

void ContactManager::FindNewContacts() {
  const std::vector<ContactPair>& pairs = mBroadPhase.FindNewPairs();
  mSortedPairs.assign(pairs.begin(), pairs.end());
  // Sorting makes the order of creation independent of the order of the tree queries, and puts
  // duplicates side by side, which std::unique needs.
  std::sort(mSortedPairs.begin(), mSortedPairs.end(), kLessPair);
  mSortedPairs.erase(std::unique(mSortedPairs.begin(), mSortedPairs.end()), mSortedPairs.end());
  const DynamicAabbTree& tree = mBroadPhase.Tree();
  for (const ContactPair& pair : mSortedPairs) {
    Shape* shapeA = tree.GetShape(pair.proxyA);
    Shape* shapeB = tree.GetShape(pair.proxyB);
    if (shapeA && shapeB) AddPair(shapeA, shapeB);
  }
  mNewProxies = false;
}

// The same two shapes are matched in either order: proxies made again (a rescale, a type
// change) can come back with their ids the other way round.
Contact* ContactManager::AddPair(Shape* shapeA, Shape* shapeB) {
  Body* bodyA = shapeA->mAttachedBody;
  Body* bodyB = shapeB->mAttachedBody;
  if (!bodyA || !bodyB || bodyA == bodyB || (bodyA->IsStatic() && bodyB->IsStatic())) return nullptr;
  // Every contact has an edge in both bodies' lists, so searching one of them is enough.
  for (const ContactEdge* edge = bodyB->mContactList; edge; edge = edge->next) {
    if (edge->other != bodyA) continue;
    const Contact& existing = *edge->contact;
    if ((existing.shapeA == shapeA && existing.shapeB == shapeB) ||
        (existing.shapeA == shapeB && existing.shapeB == shapeA))
      return nullptr;
  }

  Contact* contact = NewContact();
  contact->ownerA = bodyA->mOwner;
  contact->ownerB = bodyB->mOwner;
  contact->shapeA = shapeA;
  contact->shapeB = shapeB;
  contact->bodyA = bodyA;
  contact->bodyB = bodyB;
  contact->friction = MixFriction(shapeA->Friction, shapeB->Friction);
  contact->restitution = std::max(shapeA->Restitution, shapeB->Restitution);

  // New contacts go to the head, so the collision pass visits the latest one first.
  contact->next = mContactList;
  if (mContactList) mContactList->prev = contact;
  mContactList = contact;
  contact->edgeA.contact = contact;
  contact->edgeA.other = bodyB;
  PushEdge(*bodyA, contact->edgeA);
  contact->edgeB.contact = contact;
  contact->edgeB.other = bodyA;
  PushEdge(*bodyB, contact->edgeB);
  // Collide skips a pair in which neither body is awake and movable, so a new contact between
  // sleeping bodies would otherwise not be tested.
  WakeBoth(*contact);
  ++mContactCount;
  return contact;
}

Contact* ContactManager::NewContact() {
  Contact* contact = nullptr;
  if (!mFreeContacts.empty()) {
    contact = mFreeContacts.back();
    mFreeContacts.pop_back();
  } else {
    // The counter starts at the block size, so the first call allocates a block before
    // mStorage.back() is used. After that a new block is made only when the free list is empty and
    // 256 slots are taken.
    if (mUsedInLastBlock == kContactBlockSize) {
      mStorage.push_back(std::make_unique<Contact[]>(kContactBlockSize));
      mUsedInLastBlock = 0;
    }
    contact = &mStorage.back()[mUsedInLastBlock++];
  }
  *contact = Contact{};
  return contact;
}

void ContactManager::Unlink(Contact* contact) {
  if (contact->prev) contact->prev->next = contact->next;
  if (contact->next) contact->next->prev = contact->prev;
  if (mContactList == contact) mContactList = contact->next;
  if (contact->bodyA) UnlinkEdge(*contact->bodyA, contact->edgeA);
  if (contact->bodyB) UnlinkEdge(*contact->bodyB, contact->edgeB);
}

// The contact must be live. Unlinking comes first because the reset wipes the links it reads;
// afterwards the pointer belongs to the free list and the slot may become another contact.
void ContactManager::RemoveContact(Contact* contact) {
  Unlink(contact);
  *contact = Contact{};
  mFreeContacts.push_back(contact);
  --mContactCount;
}

void ContactManager::RemoveContactAfterChange(Contact* contact) {
  // The flags and owners are read before the removal resets them. The exit keeps owner ids rather
  // than body pointers, and the bodies are looked up when it is flushed.
  if (contact->IsTouching()) mPendingExits.push_back({contact->ownerA, contact->ownerB, contact->IsGhost()});
  for (const Shape* shape : {contact->shapeA, contact->shapeB})
    if (shape && mBroadPhase.Tree().IsProxy(shape->mProxyId)) mBroadPhase.BufferMove(shape->mProxyId);
  mNewProxies = true;
  RemoveContact(contact);
}

void ContactManager::RecordEvent(ContactEvent event, Body* bodyA, ObjectId ownerA, Body* bodyB, ObjectId ownerB) {
  if (bodyA) bodyA->Events(event).Append(ownerB);
  if (bodyB) bodyB->Events(event).Append(ownerA);
}

void ContactManager::FlushPendingExits() {
  for (const PendingExit& exit : mPendingExits)
    RecordEvent(exit.ghost ? ContactEvent::TriggerExit : ContactEvent::CollisionExit, FindBody(exit.ownerA),
                exit.ownerA, FindBody(exit.ownerB), exit.ownerB);
  mPendingExits.clear();
}

void ContactManager::TestCollisions(std::span<Body* const> bodies) {
  // The lists are emptied before the queued exits are flushed, or those exits would be erased
  // before anyone could read them.
  for (Body* body : bodies) body->ResetEvents();
  FlushPendingExits();
  for (Contact* contact = mContactList; contact;) {
    // Collide may remove this contact, which clears its next pointer, so the successor is read
    // beforehand. Collide removes no other contact, so the saved pointer stays valid.
    Contact* next = contact->next;
    if (next) {
      // The contact's list fields, shapes and bodies, then its manifold's count.
      __builtin_prefetch(next);
      __builtin_prefetch(reinterpret_cast<const char*>(next) + 64);
      __builtin_prefetch(&next->manifold);
    }
    contact->flags &= ~uint32_t(kContactInIsland);
    Collide(*contact);
    contact = next;
  }
}

void ContactManager::Collide(Contact& contact) {
  Shape& shapeA = *contact.shapeA;
  Shape& shapeB = *contact.shapeB;
  Body& bodyA = *contact.bodyA;
  Body& bodyB = *contact.bodyB;
  const bool ghost = shapeA.Ghost || shapeB.Ghost;
  contact.friction = MixFriction(shapeA.Friction, shapeB.Friction);

  const DynamicAabbTree& tree = mBroadPhase.Tree();
  // A contact lives as long as the fat boxes overlap, even while the shapes themselves are apart.
  // This check precedes the sleep test, so sleeping pairs are dropped too.
  if (&bodyA == &bodyB || !tree.GetFatBox(shapeA.mProxyId).Overlaps(tree.GetFatBox(shapeB.mProxyId))) {
    if (contact.IsTouching())
      RecordEvent(ghost ? ContactEvent::TriggerExit : ContactEvent::CollisionExit, &bodyA, contact.ownerA, &bodyB,
                  contact.ownerB);
    // The exit event is recorded first because this resets the contact in place, owner ids
    // included. Nothing may use the reference afterwards.
    RemoveContact(&contact);
    return;
  }
  // A resting pair keeps its touching flag and manifold as they were and records no stay event.
  if (!MovesAndAwake(bodyA) && !MovesAndAwake(bodyB)) return;

  const bool wasTouching = contact.IsTouching();
  if (!shapeA.IsActiveInWorld() || !shapeB.IsActiveInWorld()) {
    // The touch ends without an exit event.
    contact.manifold.pointCount = 0;
    WakeBoth(contact);
    contact.flags &= ~uint32_t(kContactTouching);
    return;
  }

  const uint32_t oldCount = contact.manifold.pointCount;
  // The hull test overwrites the manifold, so the old points are saved for matching against the
  // new ones.
  std::copy_n(contact.manifold.points, oldCount, mOldPoints);
  contact.manifold.pointCount = 0;
  const ConvexHull* hullA = shapeA.Hull();
  const ConvexHull* hullB = shapeB.Hull();
  // Triggers report overlaps exactly; only solid contacts keep points across a small gap.
  const float keepDistance = wasTouching && !ghost ? kContactKeepDistance : 0.0f;
  if (shapeA.GetType() == kShapePolyhedron && shapeB.GetType() == kShapePolyhedron && hullA && hullB)
    CollideHulls(contact, shapeA.WorldTransform(), *hullA, shapeB.WorldTransform(), *hullB, keepDistance);
  // Taken before the ghost branch empties the manifold, or a trigger would never count as
  // touching.
  const bool touching = contact.manifold.pointCount > 0;

  if (ghost) {
    contact.manifold.pointCount = 0;
  } else {
    UpdateSolidPoints(contact, std::span<const ContactPoint>(mOldPoints, oldCount));
  }
  if (touching != wasTouching) WakeBoth(contact);
  if (touching)
    contact.flags |= kContactTouching;
  else
    contact.flags &= ~uint32_t(kContactTouching);

  const ContactEvent enter = ghost ? ContactEvent::TriggerEnter : ContactEvent::CollisionEnter;
  const ContactEvent exit = ghost ? ContactEvent::TriggerExit : ContactEvent::CollisionExit;
  const ContactEvent stay = ghost ? ContactEvent::TriggerStay : ContactEvent::CollisionStay;
  // The step in which a touch begins records both an enter and a stay event.
  if (!wasTouching && touching) RecordEvent(enter, &bodyA, contact.ownerA, &bodyB, contact.ownerB);
  if (wasTouching && !touching) RecordEvent(exit, &bodyA, contact.ownerA, &bodyB, contact.ownerB);
  if (touching) RecordEvent(stay, &bodyA, contact.ownerA, &bodyB, contact.ownerB);
}

// A pair still apart along the face that parted it last step has no points; otherwise the full
// test runs and remembers the face that parts the hulls, if one does.
void ContactManager::CollideHulls(Contact& contact, const PhysicsTransform& transformA, const ConvexHull& hullA,
                                  const PhysicsTransform& transformB, const ConvexHull& hullB, float keepDistance) {
  // A gap along one face proves that the hulls are apart, so the full test can be skipped. The
  // absence of a gap there proves nothing, since another axis may still separate them.
  if (contact.separatingFace.IsKept() &&
      SeparationAlongFace(contact.separatingFace, transformA, hullA, transformB, hullB) > keepDistance) {
    contact.manifold.pointCount = 0;
    return;
  }
  CollidePolyhedra(contact.manifold, transformA, hullA, transformB, hullB, keepDistance, &contact.separatingFace);
}

// Fresh impulses and friction directions for every new point; a point whose feature key matches
// an old point takes that point's impulses (the tangent ones re-projected onto the new tangents).
void ContactManager::UpdateSolidPoints(Contact& contact, std::span<const ContactPoint> oldPoints) {
  Manifold& manifold = contact.manifold;
  const vec3 normal = manifold.normal;
  for (uint32_t i = 0; i < manifold.pointCount; ++i) {
    ContactPoint& point = manifold.points[i];
    point.normalImpulse = point.tangentImpulse1 = point.tangentImpulse2 = 0.0f;
    point.warmStarted = 0;
    const vec3 relativeVelocity =
        PointVelocity(*contact.bodyB, point.position) - PointVelocity(*contact.bodyA, point.position);
    ComputeTangents(relativeVelocity, normal, point.tangent1, point.tangent2);

    for (const ContactPoint& old : oldPoints) {
      if (!(old.key == point.key)) continue;
      point.warmStarted = 1;
      point.normalImpulse = old.normalImpulse;
      // The old impulse is rebuilt as a world vector because the tangents turn with the sliding
      // direction. Old tangents (1, 0, 0) and (0, 0, 1) with impulses 3 and 4 give (3, 0, 4); on
      // new tangents (0, 0, 1) and (-1, 0, 0) that becomes 4 and -3.
      const vec3 tangentImpulse = Scale(old.tangent1, old.tangentImpulse1) + Scale(old.tangent2, old.tangentImpulse2);
      point.tangentImpulse1 = gmath::Dot(tangentImpulse, point.tangent1);
      point.tangentImpulse2 = gmath::Dot(tangentImpulse, point.tangent2);
      break;
    }
  }
}

uint32_t ContactManager::TouchingCount() const {
  uint32_t count = 0;
  for (const Contact* contact = mContactList; contact; contact = contact->next)
    if (contact->IsTouching()) ++count;
  return count;
}

// Each removal advances the list head, which ends the loop. The storage blocks are kept and their
// contacts reused.
void ContactManager::Clear() {
  while (mContactList) RemoveContact(mContactList);
  mPendingExits.clear();
}

void ContactManager::Reset() {
  Clear();
  mBroadPhase.Clear();
}

}  // namespace Framework
