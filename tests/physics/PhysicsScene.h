#pragma once
// A headless physics world with real objects: the physics system, a factory with the physics
// component types, and helpers that build boxes the way a level file does.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "objects/Composition.h"
#include "objects/GameObjectFactory.h"
#include "objects/Transform.h"
#include "physics/Body.h"
#include "physics/Capsule.h"
#include "physics/PhysicsSystem.h"
#include "physics/Polyhedron.h"

namespace OrxTest {

inline constexpr float kFrame = 0.016667f;

struct BoxSpec {
  gmath::vec3 position;
  gmath::vec3 scale{1.0f, 1.0f, 1.0f};  // the Transform's scale; the box's half extents
  Framework::BodyType type = Framework::BodyType::Dynamic;
  float mass = 1.0f;
  float gravityScale = 1.0f;
  float friction = 0.0f;
  float restitution = 0.0f;
  bool ghost = false;
};

// The physics system and the factory are the run's globals: keep one scene alive at a time.
class PhysicsScene {
 public:
  explicit PhysicsScene(uint32_t objectCapacity = 256) : factory(objectCapacity) {
    Framework::RegisterPhysicsComponentTypes(factory.mRegistry);
  }

  // An object with a Body then a Polyhedron, set up as the level loader would: fields read,
  // then every component initialised in order.
  Framework::ObjectId AddBox(const BoxSpec& spec, const std::string& name = "box") {
    Framework::Composition* object = factory.FindObject(factory.mObjects.CreateEmpty(name));
    Framework::Transform* transform = object->GetTransform();
    transform->Translation = spec.position;
    transform->Scale = spec.scale;
    auto* body = static_cast<Framework::Body*>(factory.mRegistry.CreateComponent(*object, "Body"));
    auto* box = dynamic_cast<Framework::Polyhedron*>(factory.mRegistry.CreateComponent(*object, "Polyhedron"));
    body->mBodyType = int(spec.type);
    body->Mass = body->mSavedMass = spec.mass;
    body->GravityScale = spec.gravityScale;
    box->Friction = spec.friction;
    box->Restitution = spec.restitution;
    box->Ghost = spec.ghost;
    for (Framework::Component* c = object->mFirstComponent; c; c = c->mNext) {
      c->mOwner = object->mId;
      if (c != transform) c->Initialize();
    }
    return object->mId;
  }

  // A static floor whose top face is at y = top.
  Framework::ObjectId AddFloor(float top = 0.0f, float friction = 0.0f, float halfWidth = 10.0f) {
    BoxSpec floor;
    floor.position = gmath::vec3(0.0f, top - 1.0f, 0.0f);
    floor.scale = gmath::vec3(halfWidth, 1.0f, halfWidth);
    floor.type = Framework::BodyType::Static;
    floor.friction = friction;
    return AddBox(floor, "floor");
  }

  void Run(int steps, float dt = kFrame) {
    for (int i = 0; i < steps; ++i) physics.Step(dt);
  }

  Framework::Composition* Object(Framework::ObjectId id) { return factory.FindObject(id); }
  Framework::Transform& TransformOf(Framework::ObjectId id) { return *Object(id)->GetTransform(); }
  gmath::vec3 Position(Framework::ObjectId id) { return TransformOf(id).Translation; }
  Framework::Body& BodyOf(Framework::ObjectId id) { return *Framework::FindBody(id); }
  Framework::Polyhedron& BoxOf(Framework::ObjectId id) {
    return *dynamic_cast<Framework::Polyhedron*>(factory.GetComponent(id, Framework::kPolyhedron));
  }
  const Framework::ContactEventList& Events(Framework::ObjectId id, Framework::ContactEvent event) {
    return BodyOf(id).Events(event);
  }

  // Declared first: the objects go before the world they live in.
  Framework::PhysicsSystem physics;
  Framework::GameObjectFactory factory;
};

inline bool IsFinite(const gmath::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace OrxTest
