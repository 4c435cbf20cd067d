#pragma once
#include <cstdint>

#include "objects/ObjectId.h"
#include "physics/SeparatingAxis.h"

namespace Framework {

class Body;
class Shape;
struct Contact;

// A contact as one of its bodies sees it. Each body keeps a doubly linked list of these, newest
// first.
struct ContactEdge {
  Contact* contact = nullptr;
  Body* other = nullptr;
  ContactEdge* prev = nullptr;
  ContactEdge* next = nullptr;
};

enum ContactFlags : uint32_t { kContactTouching = 1u << 0, kContactInIsland = 1u << 1 };

// One persistent contact between two shapes of different bodies. The shape and body pointers stay
// valid for the contact's life: a shape or body removes its contacts before it goes. The fields
// the walks over the contact list and the island search read come first, so a visit through
// either edge mostly stays in the contact's first cache line; the manifold comes last.
struct alignas(64) Contact {
  uint32_t flags = 0;
  float friction = 0.0f;  // sqrt(friction A * friction B), renewed by every narrow phase
  Contact* next = nullptr;
  ContactEdge edgeA;  // in body A's list, other = B
  ContactEdge edgeB;  // in body B's list, other = A
  Contact* prev = nullptr;
  Shape* shapeA = nullptr;
  Shape* shapeB = nullptr;
  Body* bodyA = nullptr;
  Body* bodyB = nullptr;
  ObjectId ownerA = 0;
  ObjectId ownerB = 0;
  float restitution = 0.0f;  // the larger of the two, set at creation
  SeparatingFace separatingFace;  // what kept the hulls apart last step, tried first
  Manifold manifold;

  bool IsTouching() const { return (flags & kContactTouching) != 0; }
  bool IsGhost() const;
};

}  // namespace Framework
