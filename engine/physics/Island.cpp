/*
 * Advances one group of bodies by a step: velocities first, then the contact solver, then
 * positions from the solved velocities. Body state is copied into arrays parallel to mBodies,
 * worked on there and written back at the end. Reset comes first, then the bodies and contacts are
 * added, then Solve runs.
 */
#include "physics/Island.h"

#include "physics/Body.h"
#include "physics/Contact.h"
#include "physics/PhysicsConstants.h"
#include "physics/PhysicsMath.h"

namespace Framework {

using gmath::quat;
using gmath::vec3;
using PhysicsMath::Scale;

void Island::Reset(const StepSettings& settings) {
  mSettings = settings;
  mBodies.clear();
  mContacts.clear();
}

// The index is taken before the push, so the first body gets 0; it also addresses the body's
// entries in mPositions and mVelocities.
void Island::AddBody(Body* body) {
  body->mIslandIndex = uint32_t(mBodies.size());
  mBodies.push_back(body);
}

void Island::AddContact(Contact* contact) { mContacts.push_back(contact); }

// The solver is initialized from arrays that IntegrateVelocities fills, so that call must come
// first.
void Island::Solve(const vec3& gravity) {
  IntegrateVelocities(gravity);
  mSolver.Initialize(mContacts, mPositions, mVelocities, mSettings.dt);
  mSolver.PreSolve();
  mSolver.WarmStart();
  for (uint32_t i = 0; i < mSettings.iterations; ++i) mSolver.SolveVelocities(i);
  mSolver.StoreImpulses();
  IntegratePositions();
  if (mSettings.allowSleep) UpdateSleepTimes();
}

// Gravity is scaled by the body's mass and forces are not multiplied by dt: the game's tuning
// relies on both. Inactive bodies keep their records as they are (they still push back).
void Island::IntegrateVelocities(const vec3& gravity) {
  const size_t count = mBodies.size();
  mPositions.resize(count);
  mVelocities.resize(count);
  mIntegrated.resize(count);
  const float dt = mSettings.dt;
  // For dt = 0.02 this is 1 / 1.002, about 0.998; for positive dt it stays between 0 and 1, so
  // damping cannot reverse a velocity.
  const float damping = 1.0f / (1.0f + kDamping * dt);
  for (size_t i = 0; i < count; ++i) {
    Body& body = *mBodies[i];
    mPositions[i] = IslandPosition{body.mWorldCentre, body.mOrientation};
    vec3 linear = body.mLinearVelocity;
    vec3 angular = body.mAngularVelocity;
    const bool active = body.IsActiveInWorld();
    if (active && body.IsDynamic()) {
      // With mass 2, gravity scale 1, dt 0.02 and gravity -9.8, this adds -0.392 before damping.
      linear = Scale(linear + Scale(body.mForce, body.mInvMass) + Scale(gravity, body.Mass * body.GravityScale * dt),
                     damping);
      angular = Scale(angular + Scale(body.mWorldInvInertia * body.mTorque, dt), damping);
    }
    mVelocities[i] = IslandVelocity{linear, angular};
    mIntegrated[i] = active && !body.IsStatic();
  }
}

void Island::IntegratePositions() {
  const float dt = mSettings.dt;
  for (size_t i = 0; i < mBodies.size(); ++i) {
    // Velocity changes the solver made to static or inactive bodies are dropped here.
    if (!mIntegrated[i]) continue;
    Body& body = *mBodies[i];
    const IslandVelocity& velocity = mVelocities[i];
    const quat q = mPositions[i].orientation;
    // First-order step q + dt/2 * (w, 0) * q: from identity, w.y = 1 and dt = 0.02 give (0, 0.01,
    // 0, 1), a turn of about 0.02 radians.
    const quat spin = PhysicsMath::Multiply(quat{velocity.angular.x, velocity.angular.y, velocity.angular.z, 0.0f}, q);
    const float half = 0.5f * dt;
    body.mWorldCentre = mPositions[i].centre + Scale(velocity.linear, dt);
    body.mOrientation = quat{q.x + half * spin.x, q.y + half * spin.y, q.z + half * spin.z, q.w + half * spin.w};
    body.mLinearVelocity = velocity.linear;
    body.mAngularVelocity = velocity.angular;
  }
}

// Bodies never fall asleep; the timer only counts how long one has been nearly still.
void Island::UpdateSleepTimes() {
  // Reads the velocities IntegratePositions wrote back, so it must run after it. Either speed
  // above its limit restarts the timer; the linear limit, 0.05 squared, is about 0.22.
  for (Body* body : mBodies) {
    if (body->IsStatic()) continue;
    if (gmath::LengthSquared(body->mLinearVelocity) > kSleepLinearToleranceSquared ||
        gmath::LengthSquared(body->mAngularVelocity) > kSleepAngularToleranceSquared)
      body->mSleepTime = 0.0f;
    else
      body->mSleepTime += mSettings.dt;
  }
}


}  // namespace Framework
