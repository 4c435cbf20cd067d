#pragma once
#include <cstdint>
#include <vector>

#include "math/gmath.h"
#include "physics/ContactSolver.h"

namespace Framework {

class Body;
struct Contact;

// What the step hands to every island.
struct StepSettings {
  float dt = 0.0f;
  bool allowSleep = true;
  uint32_t iterations = 10;
};

// The bodies linked by touching contacts, solved together. One island object serves every
// island of a step: its arrays keep their capacity.
class Island {
 public:
  // Empties the island for the next one; capacities stay.
  void Reset(const StepSettings& settings);
  // Sets the body's island index to its position.
  void AddBody(Body* body);
  void AddContact(Contact* contact);
  // Integrates velocities (gravity is the world's gravity vector), solves the contacts,
  // integrates positions and copies the results back into the active bodies.
  void Solve(const gmath::vec3& gravity);

  const std::vector<Body*>& Bodies() const { return mBodies; }
  const std::vector<Contact*>& Contacts() const { return mContacts; }

 private:
  void IntegrateVelocities(const gmath::vec3& gravity);
  void IntegratePositions();
  void UpdateSleepTimes();

  StepSettings mSettings;
  std::vector<Body*> mBodies;
  std::vector<Contact*> mContacts;
  std::vector<IslandPosition> mPositions;
  std::vector<IslandVelocity> mVelocities;
  std::vector<uint8_t> mIntegrated;  // per body: active, so integrated and written back
  ContactSolver mSolver;
};

}  // namespace Framework
