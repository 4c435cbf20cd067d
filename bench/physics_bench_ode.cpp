#include "physics_bench_world.h"

#include <ode/ode.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace physics_bench {

namespace {

// The engine keeps up to eight points per touching pair.
constexpr int kMaxPointsPerPair = 8;

// ODE multiplies velocities by 1 - scale each step; this scale gives the engine's
// 1 / (1 + rate * dt).
dReal MatchedDamping() { return dReal(1) - dReal(1) / (dReal(1) + dReal(kDampingRate) * dReal(kTimeStep)); }

void ToOde(const gmath::mat3& m, dMatrix3 rotation) {
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) rotation[4 * row + column] = m.at(row, column);
    rotation[4 * row + 3] = 0;
  }
}

// ODE is set up once for the program and closed as it ends.
struct OdeLibrary {
  OdeLibrary() { dInitODE2(0); }
  ~OdeLibrary() { dCloseODE(); }
};

void EnsureOdeLibrary() { static OdeLibrary library; }

// Counts every box the ray geom crosses.
void CountRayHit(void* data, dGeomID a, dGeomID b) {
  dContactGeom point;
  if (dCollide(a, b, 1, &point, sizeof(dContactGeom)) > 0) ++*static_cast<long*>(data);
}

class OdeWorld final : public SceneWorld {
 public:
  explicit OdeWorld(const SceneSpec& scene);
  ~OdeWorld() override {
    dJointGroupDestroy(contactJoints);
    dSpaceDestroy(space);  // destroys the geoms it holds
    dWorldDestroy(world);
  }
  void Step() override;
  long CastRays() override;
  SceneStats Stats() const override;

 private:
  const SceneSpec& mScene;
  dWorldID world = nullptr;
  dSpaceID space = nullptr;
  dJointGroupID contactJoints = nullptr;
  std::vector<dBodyID> movingBodies;
  // Left by the last collision pass, for the table.
  int touchingPairs = 0;
  int touchingPoints = 0;
  float deepest = 0;

  void ApplySharedSettings() {
    dWorldSetGravity(world, 0, -kGravity * kGravityScale, 0);
    // Plain projected Gauss-Seidel with the shared iteration count, no over-relaxation.
    dWorldSetQuickStepNumIterations(world, kSolverIterations);
    dWorldSetQuickStepW(world, 1);
    dWorldSetERP(world, kErrorReduction);
    dWorldSetCFM(world, 0);
    dWorldSetContactSurfaceLayer(world, kPenetrationSlop);
    // The engine damps every speed and never puts a body to sleep.
    dWorldSetLinearDamping(world, MatchedDamping());
    dWorldSetAngularDamping(world, MatchedDamping());
    dWorldSetLinearDampingThreshold(world, 0);
    dWorldSetAngularDampingThreshold(world, 0);
    dWorldSetAutoDisableFlag(world, 0);
  }

  void AddBox(const BoxSpec& spec) {
    const gmath::vec3 size = 2.0f * spec.halfExtents;
    dGeomID geom = dCreateBox(space, size.x, size.y, size.z);
    dMatrix3 rotation;
    ToOde(spec.rotation, rotation);
    if (!spec.dynamic) {
      dGeomSetPosition(geom, spec.centre.x, spec.centre.y, spec.centre.z);
      dGeomSetRotation(geom, rotation);
      return;
    }
    dBodyID body = dBodyCreate(world);
    dMass mass;
    dMassSetBoxTotal(&mass, kBoxMass, size.x, size.y, size.z);
    dBodySetMass(body, &mass);
    dBodySetPosition(body, spec.centre.x, spec.centre.y, spec.centre.z);
    dBodySetRotation(body, rotation);
    dBodySetGyroscopicMode(body, 0);  // no gyroscopic term: the engine has none
    dGeomSetBody(geom, body);
    movingBodies.push_back(body);
  }

  // Every touching pair gets its contact points as joints for this step: Coulomb friction with
  // the shared coefficient (friction bounded by the normal impulse), no bounce.
  void AddContacts(dGeomID a, dGeomID b) {
    dBodyID bodyA = dGeomGetBody(a);
    dBodyID bodyB = dGeomGetBody(b);
    if (bodyA == nullptr && bodyB == nullptr) return;
    dContact points[kMaxPointsPerPair];
    const int count = dCollide(a, b, kMaxPointsPerPair, &points[0].geom, sizeof(dContact));
    if (count == 0) return;
    ++touchingPairs;
    for (int i = 0; i < count; ++i) {
      dContact& point = points[i];
      point.surface.mode = dContactApprox1;
      point.surface.mu = kFriction;
      ++touchingPoints;
      deepest = std::max(deepest, float(point.geom.depth));
      dJointID joint = dJointCreateContact(world, contactJoints, &point);
      dJointAttach(joint, bodyA, bodyB);
    }
  }

  static void NearCallback(void* data, dGeomID a, dGeomID b) { static_cast<OdeWorld*>(data)->AddContacts(a, b); }
};

OdeWorld::OdeWorld(const SceneSpec& scene) : mScene(scene) {
  EnsureOdeLibrary();
  world = dWorldCreate();
  space = dHashSpaceCreate(nullptr);
  contactJoints = dJointGroupCreate(0);
  ApplySharedSettings();
  for (const BoxSpec& box : scene.boxes) AddBox(box);
}

void OdeWorld::Step() {
  touchingPairs = 0;
  touchingPoints = 0;
  deepest = 0;
  dSpaceCollide(space, this, &OdeWorld::NearCallback);
  dWorldQuickStep(world, kTimeStep);
  dJointGroupEmpty(contactJoints);
}

long OdeWorld::CastRays() {
  dGeomID ray = dCreateRay(nullptr, 1);
  long hits = 0;
  for (const Segment& segment : mScene.rays) {
    const gmath::vec3 direction = segment.end - segment.start;
    const float length = std::sqrt(gmath::Dot(direction, direction));
    dGeomRaySetLength(ray, length);
    dGeomRaySet(ray, segment.start.x, segment.start.y, segment.start.z, direction.x, direction.y, direction.z);
    dSpaceCollide2(ray, reinterpret_cast<dGeomID>(space), &hits, &CountRayHit);
  }
  dGeomDestroy(ray);
  return hits;
}

SceneStats OdeWorld::Stats() const {
  SceneStats stats;
  stats.treeHeight = -1;  // a hash space: no tree
  stats.contacts = touchingPairs;
  stats.contactPoints = touchingPoints;
  stats.maxPenetration = deepest;
  for (dBodyID body : movingBodies) stats.topHeight = std::max(stats.topHeight, float(dBodyGetPosition(body)[1]));
  return stats;
}

}  // namespace

std::unique_ptr<SceneWorld> MakeOdeWorld(const SceneSpec& scene) { return std::make_unique<OdeWorld>(scene); }

}  // namespace physics_bench
