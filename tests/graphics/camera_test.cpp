/*
 * Unit tests for the camera code: the per-frame update of a manager and its cameras, the movement,
 * reset, zoom and shake of a single camera, and the culling planes taken from its projection. Most
 * tests set public fields or input flags, run an update for the mode in question and compare the
 * resulting eye, target and matrices with hand-computed vectors or GLM's results. The order
 * matters throughout, because target, right vector and matrices are derived by the update calls
 * and are read only after one has run. In orbit mode the target is the anchor and the eye follows
 * it, while in the other modes the eye is the anchor.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "graphics/Camera.h"
#include "graphics/CameraManager.h"
#include "graphics/Frustum.h"
#include "support/CapturedLog.h"

using Framework::Camera;
using Framework::CameraInput;
using Framework::CameraManager;
using Framework::FrustumPlanes;
namespace Frustum = Framework::Frustum;

namespace {

constexpr float kPi = 3.14159265f;
// Absolute slack, not relative. Floats around 10 are spaced about 1e-6 apart, so this leaves room
// for a chain of trigonometry yet still catches an error of a thousandth of a unit.
constexpr float kTolerance = 1e-4f;

// Compares component by component. A tolerance of 0 demands exact equality, which the shake tests
// use to prove that offsets were cleared and not merely became small. Failures point at these
// lines and not at the caller, hence the SCOPED_TRACE in looping tests.
void ExpectNear(const gmath::vec3& actual, const gmath::vec3& expected, float tolerance = kTolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Element access differs between the two libraries: at() takes row then column, while GLM indexes
// column first. Swapping either pair would compare against the transpose.
void ExpectMatrixNear(const gmath::mat4& actual, const glm::mat4& expected, const char* what) {
  for (int column = 0; column < 4; ++column) {
    for (int row = 0; row < 4; ++row) {
      EXPECT_NEAR(actual.at(row, column), expected[column][row], kTolerance)
          << what << " element (row " << row << ", column " << column << ")";
    }
  }
}

glm::vec3 ToGlm(const gmath::vec3& v) { return {v.x, v.y, v.z}; }

// The spherical offset for the camera's current angles and distance. Its meaning depends on the
// mode: in orbit it runs from target to eye, otherwise from eye to target, so the view direction
// is minus this offset in orbit and plus this offset elsewhere. Take it after SetMode, which may
// change the angles.
gmath::vec3 Offset(const Camera& camera) {
  return Framework::SphericalOffset(camera.theta, camera.phi, camera.distance);
}

CameraInput Frame() { return CameraInput{}; }

// Shared by every caller of CountingRandom, so a test that uses that generator sets it to 0 first
// to get the same sequence regardless of test order.
int gNextRandom = 0;
// A constant source that yields swing angles of almost zero. The shake then runs along the right
// vector, which makes the sign of its x component predictable.
int MidRandom() { return 16384; }
// 4099 is odd and the modulus is a power of two, so the first 32768 calls from a reset give each
// value from 0 to 32767 once. The sequence starts 0, 4099, 8198 and wraps at the ninth call to
// 32792 - 32768 = 24.
int CountingRandom() { return (gNextRandom++ * 4099) % 32768; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Manager: ids and the per-frame update

TEST(CameraManager, IdsAreNeverReusedAfterRemoval) {
  CameraManager manager;
  EXPECT_EQ(manager.AddCamera(), 0);
  EXPECT_EQ(manager.AddCamera(), 1);
  EXPECT_EQ(manager.AddCamera(), 2);

  manager.RemoveCamera(1);
  EXPECT_EQ(manager.GetCamera(1), nullptr);
  EXPECT_EQ(manager.AddCamera(), 3) << "a removed middle id must not be handed out again";

  // Removing the highest id separates a running counter from "largest present id plus one": the
  // latter would hand out 3 again here.
  manager.RemoveCamera(3);
  EXPECT_EQ(manager.AddCamera(), 4) << "nor the newest id once removed";

  manager.RemoveCamera(99);  // unknown: nothing happens
  std::vector<int> ids;
  // The expected list also fixes the iteration order as ascending by id.
  for (const auto& entry : manager.Cameras()) ids.push_back(entry.first);
  EXPECT_EQ(ids, (std::vector<int>{0, 2, 4}));
  EXPECT_EQ(manager.NewestCameraId(), 4);
}

TEST(CameraManager, LookupsOfUnknownIdsCreateNothing) {
  CameraManager manager;
  EXPECT_EQ(manager.GetCamera(0), nullptr);
  EXPECT_EQ(manager.UpdateAll(Frame()), nullptr) << "no editor camera yet";
  EXPECT_TRUE(manager.Cameras().empty());
  EXPECT_EQ(manager.NewestCameraId(), -1);
}

TEST(CameraManager, UpdateAllRunsEveryCameraAndCopiesWorldForwardIntoTheActiveOne) {
  CameraManager manager;
  const int editor = manager.AddCamera();
  const int other = manager.AddCamera();
  // Only the first camera leaves fixed mode, so one call to UpdateAll has to run two different
  // kinds of update.
  manager.GetCamera(editor)->SetMode(Framework::kCameraFreeFly);
  manager.SetWorldForward(true);

  // The returned pointer is the active camera, here the first one added and not the newest. The
  // manager's world-forward flag reaches that camera only.
  Camera* active = manager.UpdateAll(Frame());
  ASSERT_EQ(active, manager.GetCamera(editor));
  EXPECT_TRUE(active->worldForward);
  EXPECT_FALSE(manager.GetCamera(other)->worldForward);
  // The fixed camera got its fixed-mode update: it now looks along -Z at 15 units.
  ExpectNear(manager.GetCamera(other)->target, {0, 2, -7});
}

// Checks the drag scale of 0.001 radians per pixel: 100 pixels down change theta by 0.1 and 50
// pixels right change phi by 0.05. Orbit reverses only the vertical sign, because its angles place
// the eye and do not aim the view.
TEST(CameraManager, MouseLookTurnsTheActiveCameraAndClampsThePolarAngle) {
  struct Case {
    const char* name;
    int mode;
    float dy;  // cursor moved down by this many pixels
    float expectedThetaChange;
  };
  const Case cases[] = {
      {"free fly: down raises theta", Framework::kCameraFreeFly, 100, 0.1f},
      {"orbit: vertical runs the other way", Framework::kCameraOrbit, 100, -0.1f},
      {"fixed: no mouse look", Framework::kCameraFixed, 100, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CameraManager manager;
    Camera& camera = *manager.GetCamera(manager.AddCamera());
    camera.SetMode(c.mode);
    CameraInput input;
    input.cursorX = 200;
    input.cursorY = 300;
    // Without this frame the drag would be measured from an unrelated earlier cursor position and
    // not from (200, 300).
    manager.UpdateAll(input);  // not held: only records the cursor
    const float theta = camera.theta;
    const float phi = camera.phi;

    input.rightHeld = true;
    input.cursorX = 250;
    input.cursorY = 300 + c.dy;
    manager.UpdateAll(input);
    EXPECT_NEAR(camera.theta - theta, c.expectedThetaChange, kTolerance);
    EXPECT_NEAR(camera.phi - phi, c.mode == Framework::kCameraFixed ? 0 : 0.05f, kTolerance);
  }
}

// At the poles the view direction is parallel to the up axis and the view basis collapses. A drag
// of 1e5 pixels asks for 100 radians, far past either limit, so theta has to end exactly on 175
// degrees (3.0543261) or 5 degrees (0.0872665).
TEST(CameraManager, PolarAngleStaysWithinFiveAndOneHundredSeventyFiveDegrees) {
  struct Case {
    float fromY, toY;  // one huge vertical drag
    float expectedTheta;
  };
  for (const Case& c : {Case{0, 1e5f, 3.0543261f}, Case{1e5f, 0, 0.0872665f}}) {
    CameraManager manager;
    Camera& camera = *manager.GetCamera(manager.AddCamera());
    camera.SetMode(Framework::kCameraFreeFly);
    CameraInput input;
    input.cursorY = c.fromY;
    manager.UpdateAll(input);
    input.rightHeld = true;
    input.cursorY = c.toY;
    manager.UpdateAll(input);
    EXPECT_NEAR(camera.theta, c.expectedTheta, 1e-6f);
    manager.UpdateAll(input);  // the next frame's view is built at the clamp
    for (float element : camera.view.m) EXPECT_TRUE(std::isfinite(element));
  }
}

// ---------------------------------------------------------------------------------------------
// Camera: defaults, matrices, modes

TEST(Camera, NewCameraLooksAlongMinusZFromItsDefaultPlace) {
  Camera camera;
  EXPECT_EQ(camera.mode, Framework::kCameraFixed);
  // The target, axes and matrices are results of this call. With theta at pi/2, phi at -pi/2 and
  // distance 15, the target lands at z = 8 - 15 = -7.
  camera.UpdateFixed();
  ExpectNear(camera.position, {0, 2, 8});
  ExpectNear(camera.target, {0, 2, -7});
  ExpectNear(camera.right, {1, 0, 0});
  ExpectNear(camera.up, {0, 1, 0});
  ExpectMatrixNear(camera.view, glm::lookAt(glm::vec3(0, 2, 8), glm::vec3(0, 2, -7), glm::vec3(0, 1, 0)),
                   "view");
  ExpectMatrixNear(camera.projection, glm::perspective(0.785398f, 16.0f / 9.0f, 0.1f, 100.0f), "projection");
}

TEST(Camera, ViewAndProjectionAgreeWithGlmInEveryMode) {
  struct Case {
    int mode;
    float theta, phi, distance, fieldOfView, aspectWidth, aspectHeight, nearPlane, farPlane;
  };
  const Case cases[] = {
      {Framework::kCameraOrbit, 1.0f, 0.3f, 12, 0.9f, 4, 3, 0.5f, 500},
      {Framework::kCameraFreeFly, 2.2f, -2.0f, 10, 1.2f, 16, 9, 0.1f, 5000},
      {Framework::kCameraFixed, 0.4f, 2.5f, 3, 0.5f, 1, 1, 1, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    Camera camera;
    camera.mode = c.mode;
    camera.theta = c.theta;
    camera.phi = c.phi;
    camera.distance = c.distance;
    camera.fieldOfView = c.fieldOfView;
    camera.aspectWidth = c.aspectWidth;
    camera.aspectHeight = c.aspectHeight;
    camera.nearPlane = c.nearPlane;
    camera.farPlane = c.farPlane;
    // One of these two is input and the other gets overwritten: UpdateOrbit derives the eye from
    // the target, the other two updates derive the target from the eye. Nonzero, unequal
    // components expose swapped axes or a missing translation.
    camera.target = {1, -2, 3};
    camera.position = {-4, 5, 6};
    if (c.mode == Framework::kCameraOrbit) camera.UpdateOrbit(Frame());
    if (c.mode == Framework::kCameraFreeFly) camera.UpdateFreeFly(Frame());
    if (c.mode == Framework::kCameraFixed) camera.UpdateFixed();

    // The reference basis is rebuilt from the camera's own eye and target, so the matrix checks
    // alone would accept a wrongly placed pair. The length check against the case's distance ties
    // that pair back to the input.
    const glm::vec3 eye = ToGlm(camera.position);
    const glm::vec3 centre = ToGlm(camera.target);
    const glm::vec3 direction = glm::normalize(centre - eye);
    const glm::vec3 right = glm::normalize(glm::cross(direction, glm::vec3(0, 1, 0)));
    const glm::vec3 up = glm::normalize(glm::cross(right, direction));
    EXPECT_NEAR(glm::length(centre - eye), c.distance, kTolerance);
    ExpectMatrixNear(camera.view, glm::lookAt(eye, centre, up), "view");
    ExpectMatrixNear(camera.projection,
                     glm::perspective(c.fieldOfView, c.aspectWidth / c.aspectHeight, c.nearPlane, c.farPlane),
                     "projection");
  }
}

TEST(Camera, OrbitMovesTheTargetAndKeepsTheEyeOnItsSphere) {
  Camera camera;
  camera.SetMode(Framework::kCameraOrbit);
  camera.speed = 100;
  const gmath::vec3 offset = Offset(camera);
  const gmath::vec3 forward = gmath::Normalize(-1.0f * offset);
  // The cross product of forward and +Y, left unnormalized on purpose of the check: sideways steps
  // in orbit shrink with the tilt of the view. After SetMode theta is about pi/2 - 0.35, so this
  // vector is about 0.94 long. Free fly uses a unit vector instead.
  const gmath::vec3 side{-forward.z, 0, forward.x};

  CameraInput input;
  input.rightHeld = true;
  input.keyWHeld = true;
  input.keyDHeld = true;
  gmath::vec3 expectedTarget;
  for (int frame = 0; frame < 3; ++frame) {
    camera.UpdateOrbit(input);
    // One frame moves 0.01 * speed along each held direction, here 1 unit. The two directions are
    // added without normalizing the sum, so a diagonal is faster than a straight move.
    expectedTarget = expectedTarget + (0.01f * 100) * (forward + side);
    ExpectNear(camera.target, expectedTarget);
    ExpectNear(camera.position, camera.target + offset);
  }

  input.rightHeld = false;  // keys without the right button do nothing
  camera.UpdateOrbit(input);
  ExpectNear(camera.target, expectedTarget);
}

TEST(Camera, WorldForwardKeepsMovementHorizontal) {
  for (const int mode : {Framework::kCameraOrbit, Framework::kCameraFreeFly}) {
    SCOPED_TRACE(mode);
    Camera camera;
    camera.SetMode(mode);
    camera.theta = 0.6f;  // looking steeply up or down
    camera.worldForward = true;
    CameraInput input;
    input.rightHeld = true;
    input.keySHeld = true;
    // Each mode moves its own anchor, so the target is measured in orbit and the eye in free fly.
    const gmath::vec3 before = mode == Framework::kCameraOrbit ? camera.target : camera.position;
    for (int frame = 0; frame < 3; ++frame) {
      if (mode == Framework::kCameraOrbit) camera.UpdateOrbit(input);
      else camera.UpdateFreeFly(input);
    }
    const gmath::vec3 after = mode == Framework::kCameraOrbit ? camera.target : camera.position;
    EXPECT_NEAR(after.y, before.y, kTolerance);
    // Keeps the height check from passing merely because the camera never moved.
    EXPECT_GT(std::sqrt(gmath::LengthSquared(after - before)), 1.0f);
  }
}

TEST(Camera, FreeFlyMovesTheEyeAndCarriesTheTarget) {
  Camera camera;
  camera.SetMode(Framework::kCameraFreeFly);
  camera.theta = 1.2f;
  camera.phi = 0.4f;
  camera.speed = 50;
  const gmath::vec3 offset = Offset(camera);
  const gmath::vec3 forward = gmath::Normalize(offset);
  // Normalized, unlike the sideways vector in orbit, so strafing speed does not depend on how far
  // the view is tilted.
  const gmath::vec3 right = gmath::Normalize({-forward.z, 0, forward.x});

  CameraInput input;
  input.rightHeld = true;
  input.keyWHeld = true;
  input.keySHeld = true;  // W wins over S
  input.keyAHeld = true;
  gmath::vec3 expected = camera.position;
  for (int frame = 0; frame < 4; ++frame) {
    camera.UpdateFreeFly(input);
    // Each direction contributes 0.01 * 50 = 0.5 units a frame. A pulls against the right vector,
    // and the held S subtracts nothing because W takes precedence.
    expected = expected + (0.01f * 50) * (forward - right);
    ExpectNear(camera.position, expected);
    // The offset was taken before any movement, so this also shows that moving leaves angles and
    // distance alone.
    ExpectNear(camera.target, camera.position + offset);
  }
}

TEST(Camera, MiddleDragPansFromWhereThePressStarted) {
  struct Case {
    int mode;
    float distance;
    float scale;  // beyond 15 units the pan grows with the distance
  };
  // The scale is the distance over 15 but at least 1: 10 gives 1, 30 gives 2 and 45 gives 3.
  for (const Case& c : {Case{Framework::kCameraOrbit, 10, 1}, Case{Framework::kCameraOrbit, 30, 2},
                        Case{Framework::kCameraFreeFly, 45, 3}}) {
    SCOPED_TRACE(c.distance);
    Camera camera;
    camera.SetMode(c.mode);
    camera.distance = c.distance;
    camera.speed = 2;
    const bool orbit = c.mode == Framework::kCameraOrbit;
    auto update = [&](const CameraInput& input) {
      if (orbit) camera.UpdateOrbit(input);
      else camera.UpdateFreeFly(input);
    };
    update(Frame());
    const gmath::vec3 anchor = orbit ? camera.target : camera.position;

    CameraInput input;
    input.middleTriggered = true;
    input.middleHeld = true;
    update(input);  // the press itself: no drag yet
    // The trigger flag belongs to the press frame alone, which fixes the anchor; the held flag
    // carries the rest of the drag.
    input.middleTriggered = false;
    for (const float drag : {0.5f, 1.5f}) {
      input.panDelta = {drag, -drag, 0};
      update(input);
      // The pan delta is the whole drag since the press, not a step per frame. The second pass
      // therefore expects anchor + 1.5 * scale * speed and not a sum of 0.5 and 1.5. Unlike the
      // keys, panning has no 0.01 factor: at speed 2 and distance 30, a drag of 0.5 moves 2 units.
      const gmath::vec3 expected = anchor + (2 * c.scale) * gmath::vec3{drag, -drag, 0};
      ExpectNear(orbit ? camera.target : camera.position, expected);
    }
  }
}

TEST(Camera, FixedModeIgnoresInput) {
  Camera camera;
  CameraInput input;
  input.rightHeld = input.middleHeld = input.middleTriggered = input.keyWHeld = true;
  input.ctrlHeld = input.keyRHeld = true;
  input.panDelta = {5, 5, 5};
  camera.position = {3, 3, 3};
  camera.UpdateFixed();
  camera.Zoom(120);
  ExpectNear(camera.position, {3, 3, 3});
}

TEST(Camera, ZoomMovesAlongTheViewAndLeavesTheDistance) {
  Camera orbit;
  orbit.SetMode(Framework::kCameraOrbit);
  // Brings the eye into line with the target first, so that the difference measured below comes
  // from the zoom alone.
  orbit.UpdateOrbit(Frame());
  const gmath::vec3 eye = orbit.position;
  const gmath::vec3 target = orbit.target;
  orbit.Zoom(120);
  // An amount of 120 becomes 0.12 units towards the target. Eye and target shift together, so
  // zooming never reaches the target and the distance stays 15.
  const gmath::vec3 step = (120 * 0.001f) * gmath::Normalize(-1.0f * Offset(orbit));
  ExpectNear(orbit.target, target + step);
  ExpectNear(orbit.position, eye + step);
  EXPECT_FLOAT_EQ(orbit.distance, 15);

  Camera freeFly;
  freeFly.SetMode(Framework::kCameraFreeFly);
  const gmath::vec3 start = freeFly.position;
  freeFly.Zoom(-240);
  ExpectNear(freeFly.position, start + (-0.24f) * gmath::Normalize(Offset(freeFly)));
  // Zoom moves the target along with the eye at once; no update call is needed before reading it.
  ExpectNear(freeFly.target, freeFly.position + Offset(freeFly));
  EXPECT_FLOAT_EQ(freeFly.distance, 15);
}

TEST(Camera, CtrlRResetsAndOrbitResetUsesItsOwnAngles) {
  Camera orbit;
  orbit.SetMode(Framework::kCameraOrbit);
  orbit.target = {5, 5, 5};
  orbit.theta = 2.5f;
  CameraInput input;
  input.ctrlHeld = true;
  input.keyRHeld = true;
  orbit.UpdateOrbit(input);
  // 70 degrees is 1.22173, while entering orbit from the default angles gives pi/2 - 0.35 =
  // 1.22080. The tolerance is tight enough to tell the two apart.
  EXPECT_NEAR(orbit.theta, 70 * kPi / 180, 1e-5f);
  EXPECT_NEAR(orbit.phi, kPi / 2, 1e-5f);
  EXPECT_FLOAT_EQ(orbit.distance, 10);
  ExpectNear(orbit.target, {0, 0, 0});

  Camera freeFly;
  freeFly.SetMode(Framework::kCameraFreeFly);
  freeFly.position = {9, 9, 9};
  freeFly.theta = 0.3f;
  freeFly.Reset();
  ExpectNear(freeFly.position, {0, 2, 8});
  EXPECT_NEAR(freeFly.theta, kPi / 2, 1e-6f);
  EXPECT_NEAR(freeFly.phi, -kPi / 2, 1e-6f);
  EXPECT_FLOAT_EQ(freeFly.distance, 15);
}

// The sign of phi flips whenever orbit is entered or left, because the offset then changes between
// target-to-eye and eye-to-target. Theta is lowered on entering orbit but raised again only when
// going to free fly, so fixed to orbit and back to fixed takes 1.0 to 0.65 and leaves it there.
TEST(Camera, SetModeShiftsTheAnglesBetweenModes) {
  struct Case {
    int from, to;
    float thetaChange;
    bool phiFlips;
  };
  const Case cases[] = {
      {Framework::kCameraFixed, Framework::kCameraOrbit, -0.35f, true},
      {Framework::kCameraFreeFly, Framework::kCameraOrbit, -0.35f, true},
      {Framework::kCameraOrbit, Framework::kCameraFreeFly, 0.35f, true},
      {Framework::kCameraOrbit, Framework::kCameraFixed, 0, true},
      {Framework::kCameraFreeFly, Framework::kCameraFixed, 0, false},
      {Framework::kCameraFixed, Framework::kCameraFreeFly, 0, false},
      {Framework::kCameraFixed, Framework::kCameraFixed, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
    Camera camera;
    camera.mode = c.from;
    camera.theta = 1.0f;
    camera.phi = 0.5f;
    camera.SetMode(c.to);
    EXPECT_EQ(camera.mode, c.to);
    EXPECT_NEAR(camera.theta, 1.0f + c.thetaChange, 1e-6f);
    EXPECT_FLOAT_EQ(camera.phi, c.phiFlips ? -0.5f : 0.5f);
  }
}

TEST(Camera, SetTargetInEachMode) {
  Camera fixed;
  fixed.position = {1, 1, 1};
  // A fixed camera keeps its eye and turns: the direction (0, 0, -5) becomes theta pi/2 and phi
  // -pi/2.
  fixed.SetTarget({1, 1, -4});
  EXPECT_NEAR(fixed.theta, kPi / 2, 1e-6f);
  EXPECT_NEAR(fixed.phi, -kPi / 2, 1e-6f);
  fixed.UpdateFixed();
  ExpectNear(gmath::Normalize(fixed.target - fixed.position), {0, 0, -1});

  // Straight up: no NaN, and the right vector falls back to +X.
  Camera up;
  up.SetTarget({0, 50, 8});
  EXPECT_NEAR(up.theta, 0, 1e-3f);
  up.UpdateFixed();
  ExpectNear(up.right, {1, 0, 0});
  for (float element : up.view.m) EXPECT_TRUE(std::isfinite(element));

  Camera orbit;
  orbit.SetMode(Framework::kCameraOrbit);
  // In orbit the given point becomes the new pivot and the distance drops to 10; SetMode alone had
  // left it at 15.
  orbit.SetTarget({2, 3, 4});
  ExpectNear(orbit.target, {2, 3, 4});
  EXPECT_FLOAT_EQ(orbit.distance, 10);

  Camera freeFly;
  freeFly.SetMode(Framework::kCameraFreeFly);
  freeFly.UpdateFreeFly(Frame());
  const gmath::vec3 direction = gmath::Normalize(freeFly.target - freeFly.position);
  // Free fly keeps its view direction and moves the eye instead, so that the point ahead of it
  // lands on the requested target.
  freeFly.SetTarget({10, 0, 0});
  freeFly.UpdateFreeFly(Frame());
  ExpectNear(freeFly.target, {10, 0, 0});
  ExpectNear(gmath::Normalize(freeFly.target - freeFly.position), direction);
}

// Each case would make the perspective formula divide by zero, blow up or mirror the image.
TEST(Camera, DegenerateProjectionIsRefusedOnceAndThePreviousOneKept) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*spoil)(Camera&);
  };
  const Case cases[] = {
      {"zero aspect height", [](Camera& c) { c.aspectHeight = 0; }},
      {"zero aspect width", [](Camera& c) { c.aspectWidth = 0; }},
      {"near equals far", [](Camera& c) { c.farPlane = c.nearPlane; }},
      {"zero field of view", [](Camera& c) { c.fieldOfView = 0; }},
      {"field of view of half a turn", [](Camera& c) { c.fieldOfView = kPi; }},
      {"negative field of view", [](Camera& c) { c.fieldOfView = -0.5f; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh log and camera for each case mean the warning must appear again for a new camera; a
    // flag shared by the whole process would fail from the second case on.
    OrxTest::CapturedLog log;
    Camera camera;
    camera.UpdateFixed();
    const gmath::mat4 good = camera.projection;
    c.spoil(camera);
    for (int frame = 0; frame < 3; ++frame) camera.UpdateFixed();
    // Compared exactly, since the earlier matrix has to be kept as it was and not recomputed.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(camera.projection[i], good[i]);
    EXPECT_EQ(log.CountLinesWith("Camera projection refused"), 1);
  }
}

// ---------------------------------------------------------------------------------------------
// Shake

TEST(Camera, ShakeArmsOneSwingPerPeriodAndIgnoresASecondShake) {
  Camera camera;
  // Arguments are duration, frequency, strength and random source. One second at 10 swings a
  // second needs 10 angles and a period of 0.1 s.
  camera.StartShake(1, 10, 2, MidRandom);
  EXPECT_TRUE(camera.shakeActive);
  EXPECT_EQ(camera.shakeAngles.size(), 10u);
  EXPECT_NEAR(camera.shakePeriod, 0.1f, 1e-7f);
  EXPECT_NEAR(camera.shakeAngles[0], 0, 1e-3f);  // the middle random value is no angle

  // Were this accepted while the first shake runs, there would be 50 angles and a strength of 9.
  camera.StartShake(5, 10, 9, MidRandom);
  EXPECT_EQ(camera.shakeAngles.size(), 10u);
  EXPECT_FLOAT_EQ(camera.shakeStrength, 2);

  Camera wide;
  gNextRandom = 0;
  wide.StartShake(2, 50, 1, CountingRandom);
  for (float angle : wide.shakeAngles) {
    EXPECT_GE(angle, -kPi / 2 - 1e-4f);
    EXPECT_LE(angle, kPi / 2 + 1e-4f);
  }
}

TEST(Camera, ShakeRunsItsSwingsThenEndsAndLeavesTheEyeUnshaken) {
  Camera camera;
  camera.UpdateFixed();  // right vector (1, 0, 0)
  camera.StartShake(0.5f, 10, 1, MidRandom);
  const float dt = 0.01f;
  int frames = 0;
  bool sawStep = false;
  // The frame limit turns a shake that never ends into a failed check and not a hung test.
  while (camera.shakeActive && frames < 1000) {
    camera.UpdateEffects(dt);
    camera.UpdateFixed();
    sawStep = sawStep || gmath::LengthSquared(camera.shakeStep) > 0;
    ++frames;
  }
  EXPECT_TRUE(sawStep);
  EXPECT_GE(frames, 50) << "five swings of 0.1 s at 0.01 s a frame";
  // Adding 0.01 in floats can fall just short of 0.1, which costs a swing one more frame; five
  // swings allow five extra.
  EXPECT_LE(frames, 55);
  ExpectNear(camera.shakeOffset, {0, 0, 0}, 0);
  ExpectNear(camera.shakeStep, {0, 0, 0}, 0);
  EXPECT_FLOAT_EQ(camera.shakeStrength, 1);
  camera.UpdateFixed();
  ExpectMatrixNear(camera.view, glm::lookAt(ToGlm(camera.position), ToGlm(camera.target), glm::vec3(0, 1, 0)),
                   "view after the shake");
}

TEST(Camera, ShakeSwingsAlternateSidesAndTurnBackHalfWay) {
  Camera camera;
  // Sets the right vector to (1, 0, 0) before the shake uses it, so the sign of shakeStep.x tells
  // which side a swing goes to.
  camera.UpdateFixed();
  camera.StartShake(1, 10, 1, MidRandom);
  const float dt = 0.02f;
  camera.UpdateEffects(dt);  // swing 0 (even): towards -right
  EXPECT_LT(camera.shakeStep.x, 0);
  EXPECT_EQ(camera.shakeDirection, 1);
  camera.UpdateEffects(dt);
  camera.UpdateEffects(dt);  // 0.06 s in: past half the period
  EXPECT_EQ(camera.shakeDirection, -1);
  camera.UpdateEffects(dt);
  camera.UpdateEffects(dt);  // the period ran out: swing 1 (odd) towards +right
  camera.UpdateEffects(dt);
  EXPECT_EQ(camera.shakeIndex, 1u);
  EXPECT_GT(camera.shakeStep.x, 0);
}

TEST(Camera, StopShakeEndsItWhenTheCurrentSwingRunsOut) {
  Camera camera;
  camera.UpdateFixed();
  camera.StartShake(10, 10, 1, MidRandom);
  camera.UpdateEffects(0.03f);
  // Only records a request. The running swing has had 0.03 s of its 0.1 s and continues through
  // 0.06 and 0.09; the update that reaches 0.12 ends the shake although about 99 swings remain.
  camera.StopShake();
  camera.UpdateEffects(0.03f);
  camera.UpdateEffects(0.03f);
  EXPECT_TRUE(camera.shakeActive) << "still inside the first swing";
  camera.UpdateEffects(0.03f);
  EXPECT_FALSE(camera.shakeActive);
  // A request left set would cut the next shake short after its first swing.
  EXPECT_FALSE(camera.shakeStopRequested);

  camera.StartShake(1, 10, 1, MidRandom);  // a new shake may start afterwards
  EXPECT_TRUE(camera.shakeActive);
}

TEST(Camera, ShakeEdgeCases) {
  Camera tooShort;
  // 0.05 s at 10 swings a second is half a swing, which rounds down to none. The shake still
  // becomes active and the first update ends it.
  tooShort.StartShake(0.05f, 10, 1, MidRandom);  // under one swing: no angles
  EXPECT_TRUE(tooShort.shakeActive);
  tooShort.UpdateEffects(0.016f);
  EXPECT_FALSE(tooShort.shakeActive);

  Camera noFrequency;
  noFrequency.StartShake(1, 0, 1, MidRandom);
  noFrequency.UpdateEffects(0.016f);
  EXPECT_FALSE(noFrequency.shakeActive);

  OrxTest::CapturedLog log;
  Camera huge;
  // This would need 1e18 angles. The request is refused before anything is stored, so the camera
  // stays inactive.
  huge.StartShake(1e9f, 1e9f, 1, MidRandom);
  EXPECT_FALSE(huge.shakeActive);
  EXPECT_TRUE(huge.shakeAngles.empty());
  EXPECT_EQ(log.CountLinesWith("Camera shake refused"), 1);

  // Reset mid-shake ends it outright: no eye step is left in the view.
  Camera reset;
  reset.UpdateFixed();
  reset.StartShake(1, 10, 1, MidRandom);
  reset.UpdateEffects(0.016f);
  // Makes sure there is a step to clear; otherwise the zero checks after the reset would prove
  // nothing.
  ASSERT_GT(gmath::LengthSquared(reset.shakeStep), 0);
  reset.Reset();
  EXPECT_FALSE(reset.shakeActive);
  ExpectNear(reset.shakeStep, {0, 0, 0}, 0);
  ExpectNear(reset.shakeOffset, {0, 0, 0}, 0);
}

// ---------------------------------------------------------------------------------------------
// Frustum

namespace {

// The planes are in eye space, with the eye at the origin looking along -Z, so the camera's
// default place at (0, 2, 8) does not enter into them. Points and boxes tested against them must
// be in eye space too.
FrustumPlanes DefaultPlanes() {
  Camera camera;
  camera.UpdateFixed();
  return camera.ExtractFrustum();
}

}  // namespace

TEST(Frustum, PlanesOfTheDefaultProjection) {
  const FrustumPlanes planes = DefaultPlanes();
  // Unit normals make the plane test a true distance. Normals point inward and a point is inside
  // when dot(normal, point) - w is positive: (0, 0, -10) gives 10 - 0.1 = 9.9 for the near plane
  // and -10 + 100 = 90 for the far one.
  for (const gmath::vec4& plane : planes) {
    EXPECT_NEAR(gmath::LengthSquared({plane.x, plane.y, plane.z}), 1, 1e-5f);
  }
  ExpectNear({planes[Frustum::kNear].x, planes[Frustum::kNear].y, planes[Frustum::kNear].z}, {0, 0, -1});
  EXPECT_FLOAT_EQ(planes[Frustum::kNear].w, 0.1f);
  ExpectNear({planes[Frustum::kFar].x, planes[Frustum::kFar].y, planes[Frustum::kFar].z}, {0, 0, 1});
  EXPECT_FLOAT_EQ(planes[Frustum::kFar].w, -100);
  // The side planes pass through the eye, which is the origin, so their w is 0. The loop relies on
  // the four side indices being consecutive from kLeft to kTop.
  for (int side = Frustum::kLeft; side <= Frustum::kTop; ++side) EXPECT_FLOAT_EQ(planes[side].w, 0);
}

TEST(Frustum, PointsAndBoxesAgainstEachPlane) {
  const FrustumPlanes planes = DefaultPlanes();
  // At depth 10 the view reaches tan(pi/8)*10 = 4.142 up and 7.364 to the sides.
  struct Case {
    const char* name;
    gmath::vec3 boxMin, boxMax;
    int expected;
  };
  // A point is a box of zero size, and a distance of exactly 0 counts as intersecting, as on the
  // far plane. The side limits grow with depth: at 11 units the view reaches 8.10 sideways, so a
  // box ending at x = -9 is wholly outside. A box enclosing the whole view crosses the planes and
  // must not be reported as outside.
  const Case cases[] = {
      {"point in the middle", {0, 0, -10}, {0, 0, -10}, Frustum::kInside},
      {"point left", {-8, 0, -10}, {-8, 0, -10}, Frustum::kOutside},
      {"point right", {8, 0, -10}, {8, 0, -10}, Frustum::kOutside},
      {"point below", {0, -4.5f, -10}, {0, -4.5f, -10}, Frustum::kOutside},
      {"point above", {0, 4.5f, -10}, {0, 4.5f, -10}, Frustum::kOutside},
      {"point before the near plane", {0, 0, -0.05f}, {0, 0, -0.05f}, Frustum::kOutside},
      {"point behind the eye", {0, 0, 5}, {0, 0, 5}, Frustum::kOutside},
      {"point past the far plane", {0, 0, -101}, {0, 0, -101}, Frustum::kOutside},
      {"point on the far plane", {0, 0, -100}, {0, 0, -100}, Frustum::kIntersecting},
      {"box inside", {-1, -1, -11}, {1, 1, -9}, Frustum::kInside},
      {"box straddling left", {-9, -1, -11}, {-6, 1, -9}, Frustum::kIntersecting},
      {"box straddling right", {6, -1, -11}, {9, 1, -9}, Frustum::kIntersecting},
      {"box straddling bottom", {-1, -5, -11}, {1, -3, -9}, Frustum::kIntersecting},
      {"box straddling top", {-1, 3, -11}, {1, 5, -9}, Frustum::kIntersecting},
      {"box straddling near", {-0.01f, -0.01f, -1}, {0.01f, 0.01f, 1}, Frustum::kIntersecting},
      {"box straddling far", {-1, -1, -102}, {1, 1, -98}, Frustum::kIntersecting},
      {"box wholly left", {-12, -1, -11}, {-9, 1, -9}, Frustum::kOutside},
      {"box wholly right", {9, -1, -11}, {12, 1, -9}, Frustum::kOutside},
      {"box wholly below", {-1, -7, -11}, {1, -5, -9}, Frustum::kOutside},
      {"box wholly above", {-1, 5, -11}, {1, 7, -9}, Frustum::kOutside},
      {"box wholly behind the eye", {-1, -1, 1}, {1, 1, 3}, Frustum::kOutside},
      {"box wholly past far", {-1, -1, -110}, {1, 1, -101}, Frustum::kOutside},
      {"box around the whole view", {-1000, -1000, -1000}, {1000, 1000, 1000}, Frustum::kIntersecting},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Frustum::TestBox(planes, c.boxMin, c.boxMax), c.expected) << c.name;
  }
  EXPECT_EQ(Frustum::TestPoint(planes, {0, 0, -50}), Frustum::kInside);
}

// Checks the plane test against an independent rule over a grid of points: a point is visible when
// |x|, |y| and |z| in clip space are all below w.
TEST(Frustum, PointTestsAgreeWithClipSpace) {
  Camera camera;
  camera.fieldOfView = 1.1f;
  camera.aspectWidth = 4;
  camera.aspectHeight = 3;
  camera.nearPlane = 0.5f;
  camera.farPlane = 40;
  camera.UpdateFixed();
  const FrustumPlanes planes = camera.ExtractFrustum();
  const glm::mat4 projection = glm::perspective(1.1f, 4.0f / 3.0f, 0.5f, 40.0f);
  int checked = 0;
  for (float x = -30; x <= 30; x += 2.5f) {
    for (float y = -20; y <= 20; y += 2.5f) {
      for (float z = -45; z <= 5; z += 1.75f) {
        const glm::vec4 clip = projection * glm::vec4(x, y, z, 1);
        const float margin = 1e-3f * std::fabs(clip.w) + 1e-3f;
        // Negative means inside. For (0, 0, -10), w is 10 and clip z about 9.24, giving -0.76.
        // Behind the eye w is negative, so the result is positive and the point counts as outside.
        const float worst = std::max({std::fabs(clip.x), std::fabs(clip.y), std::fabs(clip.z)}) - clip.w;
        if (std::fabs(worst) < margin) continue;  // too close to a plane to call
        const int expected = worst < 0 ? Frustum::kInside : Frustum::kOutside;
        EXPECT_EQ(Frustum::TestPoint(planes, {x, y, z}), expected) << x << ", " << y << ", " << z;
        ++checked;
      }
    }
  }
  // The grid has 25 * 17 * 29 = 12325 points, so this limits how many the margin may skip and
  // keeps the loop from passing without testing much.
  EXPECT_GT(checked, 10000);
}
