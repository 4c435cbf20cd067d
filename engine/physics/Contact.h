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
// valid for the contact's life: a shape or body removes its contacts before it goes.
struct Contact {
  ObjectId ownerA = 0;
  ObjectId ownerB = 0;
  float friction = 0.0f;     // sqrt(friction A * friction B), renewed by every narrow phase
  float restitution = 0.0f;  // the larger of the two, set at creation
  uint32_t flags = 0;
  Manifold manifold;
  ContactEdge edgeA;  // in body A's list, other = B
  ContactEdge edgeB;  // in body B's list, other = A
  Contact* prev = nullptr;
  Contact* next = nullptr;
  Shape* shapeA = nullptr;
  Shape* shapeB = nullptr;
  Body* bodyA = nullptr;
  Body* bodyB = nullptr;

  bool IsTouching() const { return (flags & kContactTouching) != 0; }
  bool IsGhost() const;
};

}  // namespace Framework
