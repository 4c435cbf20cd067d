// Emitters through the particle system, headless: a seeded random sequence and an owner pose
// the test sets.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/Random.h"
#include "graphics/Emitter.h"
#include "graphics/ParticleSort.h"
#include "graphics/ParticleSystem.h"

using namespace Framework;
using gmath::vec3;
using gmath::vec4;

namespace {

constexpr float kStep = 0.125f;  // exact in binary, so timers land where the cases say

vec3 Xyz(const vec4& v) { return {v.x, v.y, v.z}; }
float Distance(const vec3& a, const vec3& b) { return std::sqrt(gmath::LengthSquared(a - b)); }

class EmitterTest : public ::testing::Test {
 protected:
  // Seeding here gives each test the same random sequence whatever ran before it. The pose
  // callback answers only for kOwner, and returns false without touching the pose once ownerGone
  // is set.
  EmitterTest() {
    SeedRandom(7);
    particles.mOwnerPose = [this](ObjectId owner, EmitterPose& pose) {
      if (owner != kOwner || ownerGone) return false;
      pose = ownerPose;
      return true;
    };
  }

  // Ties the new emitter to kOwner, so each update moves it to ownerPose. Tests that need an
  // emitter to stay put create one directly and leave its owner unset.
  Emitter& MakeEmitter() {
    const int id = particles.CreateEmitter();
    Emitter& emitter = *particles.GetEmitter(id);
    emitter.owner = kOwner;
    return emitter;
  }
  Emitter& First() { return particles.EmitterAt(0); }
  // One update of the whole system; the camera position matters only to tests that look at the
  // drawing order.
  void Step(float dt = kStep) { particles.Advance(dt, camera); }

  static constexpr ObjectId kOwner = 42;
  ParticleSystem particles;
  EmitterPose ownerPose;
  bool ownerGone = false;
  vec3 camera{0.0f, 0.0f, 10.0f};
};

// ---------------------------------------------------------------- timelines

struct TimelineCase {
  std::string name;
  std::function<void(Emitter&)> setUp;
  // One expected liveCount per update; its length also decides how many updates the case runs.
  std::vector<int> liveAfterEachUpdate;
};

TEST_F(EmitterTest, TimelinesOfLiveParticles) {
  const TimelineCase cases[] = {
      // Elapsed starts at the end of a cycle: the first update bursts, the second spawns and
      // starts a looping cycle that bursts at once, then one burst every start delay.
      {"default emitter", [](Emitter&) {}, {0, 2, 2, 4, 4, 4, 4, 4, 4, 6}},
      {"start delay of 0.25", [](Emitter& e) { e.settings.startDelay = 0.25f; e.Play(); }, {0, 2, 2, 2, 2, 4}},
      {"burst larger than the free room",
       [](Emitter& e) {
         // The second burst asks for 3 but finds room for 2, so the count goes from 3 to 5 and
         // stays at the cap.
         e.settings.maxParticles = 5;
         e.settings.emissionRate = 3;
         e.settings.startDelay = 0.0f;
         e.Play();
       },
       {0, 3, 3, 5, 5, 5}},
      // Life 0.25 runs out at the third update, where both are still drawn; the first dies at
      // the next and the one swapped into its slot a frame later.
      {"particles whose life runs out",
       [](Emitter& e) {
         e.settings.startLifetime = 0.25f;
         e.settings.looping = false;
         e.Play();
       },
       {0, 2, 2, 1, 0, 0}},
      // The frame the last particle dies still advances the burst timer.
      {"the cycle goes on as the last particle dies",
       [](Emitter& e) {
         // A life of one step is used up in the update that spawns the particle, so it is counted
         // at update 2 and gone at update 3. The next burst still comes at update 6.
         e.settings.emissionRate = 1;
         e.settings.startLifetime = 0.125f;
         e.settings.startDelay = 0.25f;
         e.Play();
       },
       {0, 1, 0, 0, 0, 1}},
      {"a cycle without looping ends and stays silent",
       [](Emitter& e) {
         e.settings.looping = false;
         // The bursts at updates 2 and 4 are two steps, 0.25, apart, which fits into 0.3; the
         // cycle is over before a third one.
         e.settings.maxDuration = 0.3f;
         e.settings.startDelay = 0.0f;
         e.settings.emissionRate = 1;
         e.Play();
       },
       {0, 1, 1, 2, 2, 2, 2, 2}},
  };
  for (const TimelineCase& timeline : cases) {
    SCOPED_TRACE(timeline.name);
    // A fresh system without a pose callback for each case, so no timer, particle or id carries
    // over from the one before.
    ParticleSystem system;
    const int id = system.CreateEmitter();
    Emitter& emitter = *system.GetEmitter(id);
    timeline.setUp(emitter);
    std::vector<int> live;
    for (size_t update = 0; update < timeline.liveAfterEachUpdate.size(); ++update) {
      system.Advance(kStep, camera);
      live.push_back(emitter.liveCount);
      // Live particles fill the slots from 0 without gaps, so the first free slot equals the live
      // count after each update, also after deaths.
      EXPECT_EQ(emitter.freeParticle, emitter.liveCount);
    }
    // Comparing whole vectors makes a failure print the full timeline instead of a single wrong
    // count.
    EXPECT_EQ(live, timeline.liveAfterEachUpdate);
  }
}

TEST_F(EmitterTest, AParticleIsDrawnInTheFrameItsLifeReachesZero) {
  Emitter& emitter = MakeEmitter();
  emitter.settings.startLifetime = 0.25f;
  emitter.settings.emissionRate = 1;
  emitter.settings.looping = false;
  emitter.Play();
  Step();
  Step();
  Step();
  ASSERT_EQ(emitter.liveCount, 1);
  // The update that spawns the particle also ages it: 0.25 - 0.125 in the second update, then 0 in
  // the third. Both values are exact in binary, so an exact comparison holds.
  EXPECT_EQ(emitter.particles[0].lifeLeft, 0.0f);
  Step();
  EXPECT_EQ(emitter.liveCount, 0);
}

TEST_F(EmitterTest, NonPositiveBurstsSpawnNothing) {
  Emitter& emitter = MakeEmitter();
  // A negative count must not move liveCount or freeParticle backwards, as adding it blindly
  // would.
  emitter.Spawn(-3);
  emitter.Spawn(0);
  EXPECT_EQ(emitter.liveCount, 0);
  EXPECT_EQ(emitter.freeParticle, 0);
  // With no capacity at all, even a positive burst finds no room.
  emitter.settings.maxParticles = 0;
  emitter.Spawn(10);
  EXPECT_EQ(emitter.liveCount, 0);
}

// ---------------------------------------------------------------- spawn shapes

TEST_F(EmitterTest, SpherePointsLieInsideTheRadiusAndDirectionsAreUnitLength) {
  ownerPose.position = {3.0f, 4.0f, 5.0f};
  Emitter& emitter = MakeEmitter();
  emitter.settings.radius = 2.0f;
  emitter.settings.startSpeed = 1.0f;
  Step();  // follows the owner
  // Spawn places particles around the emitter's own position, so the step above has to copy the
  // owner's pose first. That first update spawns nothing itself. The loop below runs to liveCount,
  // not 2000, because maxParticles may cut the burst short.
  emitter.Spawn(2000);
  float farthest = 0.0f;
  for (int i = 0; i < emitter.liveCount; ++i) {
    const Particle& particle = emitter.particles[size_t(i)];
    farthest = std::max(farthest, Distance(particle.spawnOrigin, ownerPose.position));
    EXPECT_NEAR(std::sqrt(gmath::LengthSquared(particle.velocity)), 1.0f, 1e-5f);
  }
  EXPECT_LE(farthest, 2.0f);
  EXPECT_GT(farthest, 1.5f);  // the points fill the ball, not its centre
}

TEST_F(EmitterTest, ConePointsLieOnTheTurnedBaseSquareAndAimWithinTheAngle) {
  // The owner lies on its side: its up axis is world +X.
  ownerPose.position = {1.0f, 0.0f, 0.0f};
  // A quarter turn of -90 degrees about Z takes +Y to +X. The cone's axis is then +X and its base
  // square lies in the YZ plane, which is why the checks below expect no x offset.
  ownerPose.rotation = gmath::RotationFromAxisAngle({0.0f, 0.0f, 1.0f}, -1.5707964f);
  Emitter& emitter = MakeEmitter();
  emitter.settings.shape = kEmitterCone;
  emitter.settings.angle = 20.0f;
  emitter.settings.radius = 0.5f;
  Step();
  emitter.Spawn(2000);
  const float cosAngle = std::cos(20.0f * kParticleDegreesToRadians);
  // The x of a unit velocity is the cosine of its angle to the axis. Cosine falls as the angle
  // grows, so the smallest one belongs to the widest particle: it may not pass 20 degrees, and
  // must pass 15 to show that the directions spread.
  float smallestCos = 1.0f;
  for (int i = 0; i < emitter.liveCount; ++i) {
    const Particle& particle = emitter.particles[size_t(i)];
    const vec3 offset = particle.spawnOrigin - ownerPose.position;
    EXPECT_NEAR(offset.x, 0.0f, 1e-5f);  // the base square is across the owner's up axis
    EXPECT_LE(std::abs(offset.y), 0.5f + 1e-5f);
    EXPECT_LE(std::abs(offset.z), 0.5f + 1e-5f);
    smallestCos = std::min(smallestCos, gmath::Normalize(particle.velocity).x);
  }
  EXPECT_GE(smallestCos, cosAngle - 1e-5f);
  EXPECT_LT(smallestCos, std::cos(15.0f * kParticleDegreesToRadians));  // the opening is used
}

TEST_F(EmitterTest, TheSameSeedSpawnsTheSameParticles) {
  // Reseeds and builds a new system on each call, so the two runs share nothing but the seed.
  // Reading the third particle also covers the random draws made for the two before it.
  auto spawnFirst = [this] {
    SeedRandom(99);
    ParticleSystem system;
    Emitter& emitter = *system.GetEmitter(system.CreateEmitter());
    emitter.settings.shape = kEmitterCone;
    emitter.Spawn(3);
    return emitter.particles[2].velocity;
  };
  const vec3 first = spawnFirst(), second = spawnFirst();
  // Exact equality is intended: the same seed must give the same bits, not merely close values.
  EXPECT_EQ(first.x, second.x);
  EXPECT_EQ(first.y, second.y);
  EXPECT_EQ(first.z, second.z);
}

// ---------------------------------------------------------------- over lifetime

struct OverLifetimeCase {
  std::string name;
  // Sets the start and end values along with the flag, so calling it again with the opposite flag
  // changes nothing but the flag.
  std::function<void(EmitterSettings&, bool on)> setFlag;
  std::function<float(const Particle&)> value;
  float startValue;
  float endValue;
};

// Halfway through its life a particle is halfway between its start and end values when the
// flag was on at its spawn, and keeps its start value when it was off; switching the flag
// afterwards changes nothing for it.
TEST_F(EmitterTest, OverLifetimeFlagsBlendOnlyParticlesSpawnedWithThem) {
  const OverLifetimeCase cases[] = {
      {"size", [](EmitterSettings& s, bool on) { s.sizeOverLifetime = on; s.startSize = 10; s.endSize = 2; },
       [](const Particle& p) { return p.size; }, 10.0f, 2.0f},
      {"colour", [](EmitterSettings& s, bool on) {
         // Only the alpha is compared, which runs from 1 to 0 and so is 0.5 at half life.
         s.colorOverLifetime = on;
         s.startColor = {1, 0, 0, 1};
         s.endColor = {0, 0, 1, 0};
       },
       [](const Particle& p) { return p.colour.w; }, 1.0f, 0.0f},
      {"speed", [](EmitterSettings& s, bool on) { s.speedOverLifetime = on; s.startSpeed = 4; s.endSpeed = 0; },
       [](const Particle& p) { return std::sqrt(gmath::LengthSquared(p.velocity)); }, 4.0f, 0.0f},
  };
  for (const OverLifetimeCase& testCase : cases) {
    for (const bool on : {false, true}) {
      SCOPED_TRACE(testCase.name + (on ? " on" : " off"));
      ParticleSystem system;
      Emitter& emitter = *system.GetEmitter(system.CreateEmitter());
      emitter.settings.startLifetime = 1.0f;
      testCase.setFlag(emitter.settings, on);
      emitter.Spawn(1);
      testCase.setFlag(emitter.settings, !on);
      // Ages the particle directly rather than through Advance, so no burst or pose plays a part;
      // 0.5 of a life of 1 is exactly halfway.
      emitter.AgeParticles(0.5f);
      // For size this is 0.5 * (10 + 2) = 6 with the flag on, and the start value 10 with it off.
      const float expected = on ? 0.5f * (testCase.startValue + testCase.endValue) : testCase.startValue;
      EXPECT_NEAR(testCase.value(emitter.particles[0]), expected, 1e-5f);
    }
  }
}

TEST_F(EmitterTest, ParticlesPastTheirEndKeepTheirEndValues) {
  Emitter& emitter = MakeEmitter();
  emitter.settings.startLifetime = 0.0f;  // born with no life: nothing to divide by
  emitter.settings.sizeOverLifetime = true;
  emitter.settings.endSize = 3.0f;
  emitter.Spawn(2);
  emitter.AgeParticles(kStep);  // the first dies; the one swapped in is aged once more
  ASSERT_EQ(emitter.liveCount, 1);
  // The survivor is already past its end, so the blend has to stop at the end value 3 instead of
  // running beyond it.
  EXPECT_EQ(emitter.particles[0].size, 3.0f);
  EXPECT_FALSE(std::isnan(emitter.particles[0].colour.x));
}

// ---------------------------------------------------------------- local and world mode

TEST_F(EmitterTest, LocalParticlesMoveWithTheOwnerAndWorldParticlesStayBehind) {
  for (const bool local : {false, true}) {
    SCOPED_TRACE(local ? "local" : "world");
    ParticleSystem system;
    EmitterPose pose;
    // Answers for whatever owner id it is asked about, so this emitter needs no owner set.
    system.mOwnerPose = [&pose](ObjectId, EmitterPose& out) {
      out = pose;
      return true;
    };
    Emitter& emitter = *system.GetEmitter(system.CreateEmitter());
    emitter.local = local;
    // With no radius and no speed the particle stays exactly where it was spawned, so only the
    // owner's pose can shift what is drawn. One burst of 1 without looping leaves a single record,
    // at index 0.
    emitter.settings.radius = 0.0f;
    emitter.settings.startSpeed = 0.0f;
    emitter.settings.emissionRate = 1;
    emitter.settings.looping = false;
    emitter.Play();
    system.Advance(kStep, camera);
    system.Advance(kStep, camera);  // spawned at the origin
    ASSERT_EQ(emitter.liveCount, 1);
    pose.position = {5.0f, 0.0f, 0.0f};
    // The turn does not move a particle sitting at the owner's origin, so the local one is
    // expected at exactly x = 5 and the world one at 0.
    pose.rotation = gmath::RotationFromAxisAngle({0, 1, 0}, 1.0f);
    system.Advance(kStep, camera);
    // Read from the record buffer, which holds world positions in both modes, not from the
    // particle itself.
    const vec3 drawn = Xyz(system.PositionBuffer(0)[0]);
    EXPECT_NEAR(drawn.x, local ? 5.0f : 0.0f, 1e-5f);
    EXPECT_NEAR(drawn.y, 0.0f, 1e-5f);
    EXPECT_NEAR(drawn.z, 0.0f, 1e-5f);
  }
}

TEST_F(EmitterTest, AnEmitterWhoseOwnerIsGoneStaysWhereItWasAndGoesOn) {
  ownerPose.position = {2.0f, 0.0f, 0.0f};
  Emitter& emitter = MakeEmitter();
  Step();
  // From here the callback reports failure, so the emitter keeps the position copied in the first
  // step.
  ownerGone = true;
  Step();
  Step();
  EXPECT_EQ(emitter.position.x, 2.0f);
  // Three updates give 0, 2, 2 live particles, as in the default timeline: losing the owner does
  // not stop the emission.
  EXPECT_EQ(emitter.liveCount, 2);
}

// ---------------------------------------------------------------- records

TEST_F(EmitterTest, RecordsAreWrittenFarToNear) {
  Emitter& emitter = MakeEmitter();
  emitter.settings.radius = 5.0f;
  emitter.settings.startSize = 3.0f;
  emitter.Spawn(500);
  Step();
  const std::vector<vec4>& positions = particles.PositionBuffer(0);
  // Guards the loop below: the burst must have fitted whole, and the update must not have added or
  // removed a particle.
  ASSERT_EQ(emitter.liveCount, 500);
  float previous = INFINITY;
  for (int i = 0; i < emitter.liveCount; ++i) {
    // Squared distances sort in the same order as distances, so no root is needed. Equal
    // neighbours are allowed.
    const float distance = gmath::LengthSquared(Xyz(positions[size_t(i)]) - camera);
    EXPECT_LE(distance, previous) << "record " << i;
    previous = distance;
    // The w of a record carries the particle's size.
    EXPECT_EQ(positions[size_t(i)].w, 3.0f);
  }
}

TEST(BackToFrontSorter, OrdersFarToNearAndKeepsTiesInIndexOrder) {
  BackToFrontSorter sorter;
  const float distances[] = {4.0f, 100.0f, -1.0f, 4.0f, 0.5f, 1e6f, 4.0f};
  for (int i = 0; i < 7; ++i) sorter.SetDistance(i, distances[i]);
  sorter.Sort(7);
  const std::vector<uint32_t> order(sorter.Order(), sorter.Order() + 7);
  // The result lists indices, not distances: 1e6 is at 5, 100 at 1, the three 4s at 0, 3 and 6 in
  // that order, 0.5 at 4, and the negative value at 2 comes last.
  EXPECT_EQ(order, (std::vector<uint32_t>{5, 1, 0, 3, 6, 4, 2}));
}

// ---------------------------------------------------------------- the emitter list

TEST_F(EmitterTest, RemovingAnEmitterMovesTheLastIntoItsPlaceWithItsIdAndArrays) {
  const int first = particles.CreateEmitter();
  const int second = particles.CreateEmitter();
  const int third = particles.CreateEmitter();
  EXPECT_EQ(second, first + 1);
  EXPECT_EQ(third, first + 2);
  // This reference is used only before the removal, which moves the emitter to another slot; the
  // later checks look it up again by id.
  Emitter& last = *particles.GetEmitter(third);
  // An unusual capacity marks this emitter's arrays, so a buffer of size 7 at index 0 proves they
  // moved along with it.
  last.settings.maxParticles = 7;
  last.settings.radius = 0.0f;
  last.settings.startSpeed = 0.0f;
  last.position = {9.0f, 9.0f, 9.0f};  // owned by nobody: it stays there
  last.Spawn(1);
  particles.GetEmitter(first)->Spawn(1);
  particles.SyncRendererBuffers();
  Step();

  particles.RemoveEmitter(first);
  ASSERT_EQ(particles.EmitterCount(), 2);
  EXPECT_EQ(particles.GetEmitter(first), nullptr);
  EXPECT_EQ(particles.EmitterAt(0).id, third);
  // The lookup by id must follow the move and lead to the new slot.
  EXPECT_EQ(particles.GetEmitter(third), &particles.EmitterAt(0));
  EXPECT_EQ(particles.PositionBuffer(0).size(), 7u);
  EXPECT_EQ(Xyz(particles.PositionBuffer(0)[0]).x, 9.0f);  // its own records, before any update
  EXPECT_EQ(particles.CreateEmitter(), third + 1);  // ids are not reused

  // Removing an unknown id, or one already removed, changes nothing: second, third and the emitter
  // just created remain.
  particles.RemoveEmitter(12345);
  particles.RemoveEmitter(first);
  EXPECT_EQ(particles.EmitterCount(), 3);
  EXPECT_NE(particles.GetEmitter(second), nullptr);
}

}  // namespace
