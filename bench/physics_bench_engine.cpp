#include "physics_bench_world.h"

#include <algorithm>
#include <vector>

#include "objects/Composition.h"
#include "objects/GameObjectFactory.h"
#include "objects/Transform.h"
#include "physics/Body.h"
#include "physics/Contact.h"
#include "physics/PhysicsSystem.h"
#include "physics/Polyhedron.h"
#include "physics/RayCast.h"

namespace physics_bench {

namespace {

// Counts every shape the segment hits and lets the cast go on, like Bullet's counting callback.
class CountingListener final : public Framework::RayCastListener {
 public:
  float ReportShape(Framework::Shape*, const gmath::vec3&, const gmath::vec3&, float) override {
    ++hits;
    return 1.0f;
  }
  long hits = 0;
};

// The physics system comes first so that it outlives the objects, whose bodies leave its tree
// as the factory destroys them.
class EngineWorld final : public SceneWorld {
 public:
  explicit EngineWorld(const SceneSpec& scene);
  void Step() override;
  long CastRays() override;
  SceneStats Stats() const override;

 private:
  const SceneSpec& mScene;
  Framework::PhysicsSystem physics;
  Framework::GameObjectFactory factory;
  std::vector<Framework::Body*> movingBodies;

  // A game object as a level would hold it: the Transform carries the box's size (the box
  // shape's own scale stays 1), a Body and a Polyhedron.
  void AddBox(const BoxSpec& spec) {
    Framework::Composition* object = factory.FindObject(factory.CreateObject());
    Framework::Transform& transform = *object->GetTransform();
    transform.Translation = spec.centre;
    transform.Rotation = spec.rotation;
    transform.Scale = spec.halfExtents;
    auto* body = static_cast<Framework::Body*>(factory.mRegistry.CreateComponent(*object, "Body"));
    auto* shape = static_cast<Framework::Polyhedron*>(factory.mRegistry.CreateComponent(*object, "Polyhedron"));
    body->mBodyType = static_cast<int32_t>(spec.dynamic ? Framework::BodyType::Dynamic : Framework::BodyType::Static);
    body->Mass = kBoxMass;
    body->mSavedMass = kBoxMass;
    body->GravityScale = kGravityScale;
    shape->Friction = kFriction;
    shape->Restitution = kRestitution;
    body->Initialize();
    shape->Initialize();
    if (spec.dynamic) movingBodies.push_back(body);
  }
};

EngineWorld::EngineWorld(const SceneSpec& scene) : mScene(scene) {
  physics.SetWorldGravity(kGravity);
  Framework::RegisterPhysicsComponentTypes(factory.mRegistry);
  for (const BoxSpec& box : scene.boxes) AddBox(box);
  // One step files the new proxies and finds the first pairs, as the first frame of a level does.
  if (scene.IsRayScene()) physics.Step(kTimeStep);
}

void EngineWorld::Step() { physics.Step(kTimeStep); }

long EngineWorld::CastRays() {
  long hits = 0;
  for (const Segment& ray : mScene.rays) {
    CountingListener listener;
    physics.RayCast(ray.start, ray.end, listener);
    hits += listener.hits;
  }
  return hits;
}

SceneStats EngineWorld::Stats() const {
  SceneStats stats;
  stats.treeHeight = physics.TreeHeight();
  stats.maxPenetration = physics.MaxPenetration();
  // Touching contacts keep points a little apart too; like Bullet's, only overlapping points count.
  for (const Framework::Contact* contact = physics.mContactManager.ContactList(); contact; contact = contact->next) {
    const Framework::Manifold& manifold = contact->manifold;
    const int overlapping = static_cast<int>(
        std::count_if(manifold.separations, manifold.separations + manifold.pointCount, [](float s) { return s <= 0; }));
    stats.contactPoints += overlapping;
    if (overlapping > 0) ++stats.contacts;
  }
  for (const Framework::Body* body : movingBodies) {
    stats.topHeight = std::max(stats.topHeight, body->mWorldCentre.y);
  }
  return stats;
}

}  // namespace

std::unique_ptr<SceneWorld> MakeEngineWorld(const SceneSpec& scene) { return std::make_unique<EngineWorld>(scene); }

}  // namespace physics_bench
