#include "physics/Body.h"
#include "physics/PhysicsConstants.h"
#include "physics/PhysicsMath.h"
#include "physics/PhysicsSystem.h"
#include "physics/RayCast.h"

namespace Framework {

using gmath::vec3;
using PhysicsMath::Scale;

// The prediction follows its own rule, not the solver's: gravity without the body's mass, the
// speed grows by one gravity step each step and is integrated twice. A body without mass
// takes no speed from the impulse.
std::vector<vec3> Body::PredictTrajectory(float dt, vec3& impulse, uint32_t steps, uint32_t every, uint32_t skip,
                                          vec3& normal) {
  std::vector<vec3> points;
  const vec3 gravity = gPhysics ? gPhysics->Gravity() : vec3(0.0f, -kDefaultWorldGravity, 0.0f);
  const vec3 gravityStep = Scale(gravity, GravityScale * dt);
  const float damping = 1.0f / (1.0f + kDamping * dt);
  const float inverseMass = Mass > 0.0f ? 1.0f / Mass : 0.0f;
  vec3 speed = Scale(impulse, inverseMass) + gravityStep;
  vec3 travel;
  vec3 position = mWorldCentre;
  if (steps == 0) return points;

  for (uint32_t i = 0;; ++i) {
    speed = speed + gravityStep;
    impulse = vec3();
    travel = Scale(travel + Scale(speed, dt), damping);
    const vec3 next = position + Scale(travel, dt);
    TrajectoryRayCast cast;
    cast.mIgnoredOwner = mOwner;
    if (gPhysics) gPhysics->RayCast(position, next, cast);
    if (cast.mHitOwner != 0 && cast.mHitOwner != mOwner) {
      normal = gmath::Normalize(cast.mHitNormal);
      return points;
    }
    position = next;
    if (every == 0) return points;
    if (i % every == 0 && i > skip) points.push_back(position);
    if (i + 1 >= steps) return points;
  }
}

}  // namespace Framework
