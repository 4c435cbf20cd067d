#include "physics_bench_world.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace physics_bench {

namespace {

btVector3 ToBullet(const gmath::vec3& v) { return btVector3(v.x, v.y, v.z); }

btMatrix3x3 ToBullet(const gmath::mat3& m) {
  return btMatrix3x3(m.at(0, 0), m.at(0, 1), m.at(0, 2), m.at(1, 0), m.at(1, 1), m.at(1, 2), m.at(2, 0), m.at(2, 1),
                     m.at(2, 2));
}

// Bullet scales velocities by (1 - damping)^dt each step; this damping gives the engine's
// 1 / (1 + rate * dt) for the benchmark's step length.
btScalar MatchedDamping() {
  return btScalar(1.0) - std::pow(1.0f + kDampingRate * kTimeStep, -1.0f / kTimeStep);
}

// Bullet multiplies the two bodies' frictions; the engine takes the square root of the product.
// Giving every body the square root makes both combine to kFriction.
btScalar MatchedBodyFriction() { return std::sqrt(kFriction); }

// Counts every box the segment crosses; keeping the full fraction lets the cast go on.
struct CountingRayCallback final : btCollisionWorld::RayResultCallback {
  long hits = 0;
  btScalar addSingleResult(btCollisionWorld::LocalRayResult&, bool) override {
    ++hits;
    return m_closestHitFraction;
  }
};

int TreeHeight(const btDbvt& tree) { return std::max(0, btDbvt::maxdepth(tree.m_root) - 1); }

class BulletWorld final : public SceneWorld {
 public:
  explicit BulletWorld(const SceneSpec& scene);
  ~BulletWorld() override {
    for (auto& body : bodies) world.removeRigidBody(body.get());
  }
  void Step() override { world.stepSimulation(kTimeStep, 0, kTimeStep); }
  long CastRays() override;
  SceneStats Stats() const override;

 private:
  const SceneSpec& mScene;
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
  std::vector<std::unique_ptr<btBoxShape>> shapes;
  std::vector<std::unique_ptr<btRigidBody>> bodies;

  void ApplySharedSettings() {
    // Boxes that never move keep their proxies; by default Bullet refits every box each step,
    // which also keeps moving resting proxies back out of its static tree.
    world.setForceUpdateAllAabbs(false);
    world.setGravity(btVector3(0, -kGravity * kGravityScale, 0));
    btContactSolverInfo& info = world.getSolverInfo();
    info.m_numIterations = kSolverIterations;
    info.m_splitImpulse = 0;
    info.m_erp = kErrorReduction;
    info.m_erp2 = kErrorReduction;
    info.m_linearSlop = kPenetrationSlop;
    info.m_restitutionVelocityThreshold = kRestitutionThreshold;
    info.m_globalCfm = 0;
    // The engine warm-starts with the whole impulse of the last step and solves two friction
    // directions per point.
    info.m_warmstartingFactor = 1;
    info.m_solverMode |= SOLVER_USE_WARMSTARTING | SOLVER_USE_2_FRICTION_DIRECTIONS;
  }

  void AddBox(const BoxSpec& spec) {
    shapes.push_back(std::make_unique<btBoxShape>(ToBullet(spec.halfExtents)));
    btBoxShape* shape = shapes.back().get();
    const btScalar mass = spec.dynamic ? btScalar(kBoxMass) : btScalar(0);
    btVector3 inertia(0, 0, 0);
    if (spec.dynamic) shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    info.m_startWorldTransform = btTransform(ToBullet(spec.rotation), ToBullet(spec.centre));
    info.m_friction = MatchedBodyFriction();
    info.m_restitution = kRestitution;
    info.m_linearDamping = MatchedDamping();
    info.m_angularDamping = MatchedDamping();
    bodies.push_back(std::make_unique<btRigidBody>(info));
    btRigidBody* body = bodies.back().get();
    body->setFlags(0);  // no gyroscopic term: the engine has none
    // Engine bodies never sleep. Static boxes are left to Bullet, which parks them asleep so
    // their proxies stay put.
    if (spec.dynamic) body->setActivationState(DISABLE_DEACTIVATION);
    world.addRigidBody(body);
  }
};

BulletWorld::BulletWorld(const SceneSpec& scene) : mScene(scene) {
  ApplySharedSettings();
  for (const BoxSpec& box : scene.boxes) AddBox(box);
  // Bullet moves proxies that stay put into its second, static tree over the first steps;
  // a ray scene gets those steps before it is timed so it casts against its settled trees.
  if (scene.IsRayScene()) {
    for (int i = 0; i < 4; ++i) Step();
  }
}

long BulletWorld::CastRays() {
  long hits = 0;
  for (const Segment& ray : mScene.rays) {
    CountingRayCallback callback;
    world.rayTest(ToBullet(ray.start), ToBullet(ray.end), callback);
    hits += callback.hits;
  }
  return hits;
}

SceneStats BulletWorld::Stats() const {
  SceneStats stats;
  stats.treeHeight = TreeHeight(broadphase.m_sets[0]);
  stats.staticTreeHeight = TreeHeight(broadphase.m_sets[1]);
  for (const auto& body : bodies) {
    if (!body->isStaticObject()) stats.topHeight = std::max(stats.topHeight, float(body->getWorldTransform().getOrigin().y()));
  }
  for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
    const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
    bool touching = false;
    for (int p = 0; p < manifold->getNumContacts(); ++p) {
      const btScalar distance = manifold->getContactPoint(p).getDistance();
      if (distance > 0) continue;  // Bullet keeps points a little apart too; those do not touch
      touching = true;
      ++stats.contactPoints;
      stats.maxPenetration = std::max(stats.maxPenetration, static_cast<float>(-distance));
    }
    if (touching) ++stats.contacts;
  }
  return stats;
}

}  // namespace

std::unique_ptr<SceneWorld> MakeBulletWorld(const SceneSpec& scene) { return std::make_unique<BulletWorld>(scene); }

}  // namespace physics_bench
