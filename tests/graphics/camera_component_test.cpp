/*
 * Checks how a camera component takes its pose from its owner, turns the owner when it is aimed,
 * plays a path and registers with the renderer. The base fixture builds objects in a bare factory
 * with a body that counts its refreshes; derived fixtures add a three-point path and then an ImGui
 * context for the editor code. Another fixture points the global renderer and engine at its own
 * members, and must destroy its objects before those globals are cleared. An object's pose has to
 * be set before the camera is added, because adding it places the camera.
 */
#include "graphics/CameraComponent.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <filesystem>
#include <string>
#include <vector>

#include "core/CoreEngine.h"
#include "core/GameState.h"
#include "graphics/DebugDraw.h"
#include "graphics/GraphicsSystem.h"
#include "objects/ComponentCreator.h"
#include "objects/ArchetypeStore.h"
#include "objects/Composition.h"
#include "objects/GameObjectFactory.h"
#include "objects/Transform.h"
#include "physics/IBody.h"
#include "platform/Clock.h"
#include "support/CapturedLog.h"
#include "support/TestFolders.h"
#include "support/BareImGui.h"

using namespace Framework;
using gmath::vec3;

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kTolerance = 1e-4f;

// A tolerance of 0 demands exact equality; the tests pass it where a value should arrive without
// rounding, such as a copied position.
void ExpectNear(const vec3& actual, const vec3& expected, float tolerance = kTolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Gives a at t = 0 and b at t = 1; with a = 0, b = 4 and t = 0.25 the result is 1.
vec3 Lerp(const vec3& a, const vec3& b, float t) { return t * b + (1.0f - t) * a; }

// The three numbers of the last log line ("... : x y z").
vec3 LastLoggedVector(const std::string& log) {
  // The search starts at the second-to-last character so that the newline ending the last line is
  // passed over. A log of a single line gives npos, and the next search then starts at 0.
  const size_t lineStart = log.rfind('\n', log.size() - 2);
  const size_t message = log.find(" : ", lineStart == std::string::npos ? 0 : lineStart);
  // NaN compares false with everything, so a line without the separator or without readable
  // numbers fails the caller's comparison instead of passing as zeros.
  vec3 v(NAN, NAN, NAN);
  // The offset of 3 steps over the separator " : " to the first number.
  if (message != std::string::npos) std::sscanf(log.c_str() + message + 3, "%f %f %f", &v.x, &v.y, &v.z);
  return v;
}

// The tests read a rotation's columns as the object's axes: 0 is right, 1 is up and 2 is forward.
vec3 Column(const gmath::mat3& m, int column) { return vec3(m.at(0, column), m.at(1, column), m.at(2, column)); }

// A body that only counts how often its orientation was refreshed.
class CountingBody final : public IBody {
 public:
  uint32_t GetSize() const override { return uint32_t(sizeof(CountingBody)); }
  void SyncOrientation() override { ++syncCount; }
  // The remaining overrides have no effect and return zero, null, false or empty values, which
  // leaves the count as the only thing a test can observe.
  float SetMass(float) override { return 0; }
  float GetMass() const override { return 0; }
  void ClearHorizontalVelocity() override {}
  int GetBodyType() const override { return 0; }
  void SetBodyType(int) override {}
  Shape* RefreshShape() override { return nullptr; }
  void CalculateMassData() override {}
  void AddForceAtPoint(const vec3&, const vec3&, bool) override {}
  void AddForce(const vec3&, const vec3&, bool) override {}
  void AddForceAgainstGravity(const vec3&) override {}
  void AddTorque(const vec3&, bool) override {}
  void ApplyImpulseAtPoint(const vec3&, const vec3&, bool) override {}
  void ApplyAngularImpulse(const vec3&, bool) override {}
  void SetVelocity(const vec3&) override {}
  void SetAngularVelocity(const vec3&) override {}
  void AddBrakingTorque(float) override {}
  bool SetFixedRotationX(bool) override { return false; }
  bool SetFixedRotationY(bool) override { return false; }
  bool SetFixedRotationZ(bool) override { return false; }
  void LockRotation() override {}
  void UpdateMassData() override {}
  vec3 GetVelocity() const override { return {}; }
  void SetFixedRotation(bool, bool, bool) override {}
  std::vector<vec3> PredictTrajectory(float, vec3&, uint32_t, uint32_t, uint32_t, vec3&) override { return {}; }
  vec3 GetBoxMin() const override { return {}; }
  vec3 GetBoxMax() const override { return {}; }
  vec3 GetBottomPoint() const override { return {}; }
  vec3 GetPosition() const override { return {}; }
  vec3 GetForce() const override { return {}; }
  void ClearVelocity() override {}

  int syncCount = 0;
};

// GoogleTest builds a new fixture for each test, so objects and registered component types do not
// carry over from one test to the next.
class CameraComponentTest : public ::testing::Test {
 protected:
  CameraComponentTest() {
    factory.mRegistry.Register<CameraComponent>(kCameraComponent);
    // Registered under the name and id of kBody, the counting body is what the camera component
    // finds when it looks for its owner's body.
    factory.mRegistry.Register(ComponentTypeNames[kBody], std::make_unique<ComponentCreatorType<CountingBody>>(kBody));
  }

  // The pose is written before the object is returned, because a camera added to it afterwards
  // takes its position and aim from this transform.
  Composition* MakeObject(const vec3& position, const vec3& rotationDegrees = vec3()) {
    Composition* object = factory.FindObject(factory.mObjects.CreateEmpty("camera"));
    object->GetTransform()->Translation = position;
    object->GetTransform()->SetRotation(rotationDegrees);
    return object;
  }
  // The cast is unchecked and relies on the constructor having registered CameraComponent under
  // this name.
  CameraComponent* AddCamera(Composition* object) {
    return static_cast<CameraComponent*>(factory.AddComponent(object->mId, "CameraComponent"));
  }
  CameraComponent* MakeCamera(const vec3& position, const vec3& rotationDegrees = vec3()) {
    return AddCamera(MakeObject(position, rotationDegrees));
  }

  GameObjectFactory factory;
};

// ---------------------------------------------------------------------------------------------
// Placing and aiming from the owner

struct AimCase {
  const char* name;
  vec3 rotationDegrees;
  vec3 forward;
  // Theta is measured down from +Y and phi around from +X towards +Z, so a forward of {0, 0, 1}
  // has both at a quarter turn, and {1, 0, 0} has phi 0.
  float theta;
  float phi;
};

TEST_F(CameraComponentTest, InitializeSetsAFixedCameraAtTheOwnerLookingAlongItsForward) {
  // Straight up has no horizontal part from which to take an azimuth, so that case expects phi to
  // be 0 and not an angle made from rounding residue.
  const AimCase cases[] = {
      {"unturned (+Z)", {0, 0, 0}, {0, 0, 1}, kPi / 2, kPi / 2},
      {"turned about (-Z)", {0, 180, 0}, {0, 0, -1}, kPi / 2, -kPi / 2},
      {"turned right (+X)", {0, 90, 0}, {1, 0, 0}, kPi / 2, 0},
      {"facing straight up", {-90, 0, 0}, {0, 1, 0}, 0, 0},
  };
  for (const AimCase& c : cases) {
    SCOPED_TRACE(c.name);
    CameraComponent* component = MakeCamera({1, 2, 3}, c.rotationDegrees);
    // Confirms the table's own forward vector first; the expected angles only mean something if
    // the rotation really produces it.
    ExpectNear(component->mOwnerTransform->GetForward(), c.forward);
    const Camera& camera = component->GetCamera();
    EXPECT_EQ(camera.mode, kCameraFixed);
    EXPECT_NEAR(camera.theta, c.theta, kTolerance);
    EXPECT_NEAR(camera.phi, c.phi, kTolerance);
    EXPECT_EQ(camera.farPlane, 5000.0f);
    EXPECT_EQ(camera.nearPlane, 0.1f);
    EXPECT_EQ(camera.distance, 10.0f);
    EXPECT_EQ(camera.aspectWidth / camera.aspectHeight, 16.0f / 9.0f);
    ExpectNear(camera.position, {1, 2, 3}, 0);
    ExpectNear(component->GetDirection(), c.forward);
    // The path starts at the camera, looking at the new camera's target, the origin.
    ASSERT_EQ(component->mPathPoints.size(), 1u);
    ExpectNear(component->mPathPoints[0], {1, 2, 3}, 0);
    ASSERT_EQ(component->mLookPoints.size(), 1u);
    ExpectNear(component->mLookPoints[0], {0, 0, 0}, 0);
  }
}

TEST_F(CameraComponentTest, AttachToOwnerFollowsTheOwnerAndReturnsTheAzimuth) {
  CameraComponent* component = MakeCamera({0, 0, 0});
  Camera& camera = component->GetCamera();
  // Mode and far plane are moved away from their initial values so that the checks below show
  // AttachToOwner setting them again.
  camera.SetMode(kCameraFreeFly);
  camera.farPlane = 50;
  // The shake offset is added to the owner's position, 4 + 0.5 = 4.5 in x, and must not affect the
  // direction.
  camera.shakeOffset = {0.5f, 0, 0};
  Transform& owner = *component->mOwnerTransform;
  owner.Translation = {4, 5, 6};
  owner.SetRotation({0, 180, 0});

  // Half a turn points the owner along -Z, whose azimuth is minus a quarter turn; the return value
  // is the camera's new phi.
  EXPECT_NEAR(component->AttachToOwner(), -kPi / 2, kTolerance);
  EXPECT_EQ(camera.mode, kCameraFixed);
  EXPECT_EQ(camera.farPlane, 5000.0f);
  ExpectNear(camera.position, {4.5f, 5, 6}, 0);
  ExpectNear(component->GetDirection(), {0, 0, -1});
}

TEST_F(CameraComponentTest, DirectionIsTheNegatedOffsetInOrbitAndAUnitVectorOtherwise) {
  CameraComponent* component = MakeCamera({0, 0, 0});
  Camera& camera = component->GetCamera();
  camera.theta = kPi / 2;
  camera.phi = 0;
  camera.distance = 4;
  ExpectNear(component->GetDirection(), {1, 0, 0});
  // The same angles now describe where the camera sits around its target: the offset is {4, 0, 0},
  // so looking back gives {-4, 0, 0}. The length stays 4 because the orbit result is not
  // normalised.
  camera.mode = kCameraOrbit;
  ExpectNear(component->GetDirection(), {-4, 0, 0});
  camera.mode = kCameraFixed;
  camera.distance = 0;
  // At distance 0 there is no offset to normalise, and the result must be exactly zero rather than
  // NaN.
  ExpectNear(component->GetDirection(), {0, 0, 0}, 0);
}

// ---------------------------------------------------------------------------------------------
// SetTarget: the camera aims, the owner turns with it

TEST_F(CameraComponentTest, SetTargetTurnsTheOwnerToFaceTheTarget) {
  const vec3 position{1, 2, 3};
  // Seen from the position these lie along -Z, along +X, up at a slope, down at a slope, and
  // almost overhead. The third has the offset {3, 4, 0} of length 5, so the expected direction is
  // {0.6, 0.8, 0}.
  const vec3 targets[] = {{1, 2, -7}, {6, 2, 3}, {4, 6, 3}, {-3, -1, 8}, {1.5f, 12, 3}};
  for (const vec3& target : targets) {
    SCOPED_TRACE(testing::Message() << "target " << target.x << " " << target.y << " " << target.z);
    CameraComponent* component = MakeCamera(position);
    const vec3 expected = gmath::Normalize(target - position);
    component->SetTarget(target);
    ExpectNear(component->GetDirection(), expected);

    const gmath::mat3& rotation = component->mOwnerTransform->Rotation;
    ExpectNear(Column(rotation, 2), expected);
    // A proper rotation with no roll: right stays horizontal, up leans towards +Y.
    ExpectNear(gmath::Cross(Column(rotation, 0), Column(rotation, 1)), Column(rotation, 2));
    EXPECT_NEAR(Column(rotation, 0).y, 0.0f, kTolerance);
    EXPECT_GE(Column(rotation, 1).y, 0.0f);

    // Following the turned owner again keeps the aim.
    component->AttachToOwner();
    ExpectNear(component->GetDirection(), expected);
  }
}

TEST_F(CameraComponentTest, SetTargetRefreshesTheOwnersBodyWhenThereIsOne) {
  Composition* object = MakeObject({0, 0, 0});
  CameraComponent* component = AddCamera(object);
  // The body is added after the camera was initialised, so SetTarget must find it later than that.
  // Nothing done during initialisation can count towards the two refreshes expected.
  auto* body = static_cast<CountingBody*>(factory.AddComponent(object->mId, ComponentTypeNames[kBody]));
  ASSERT_NE(body, nullptr);
  component->SetTarget({3, 0, 0});
  component->SetTarget({0, 0, 3});
  EXPECT_EQ(body->syncCount, 2);
}

TEST_F(CameraComponentTest, AnOwnerWithoutATransformIsReportedAndLeftAlone) {
  OrxTest::CapturedLog log;
  // Built directly and not through the factory, so Initialize has to be called by hand and there
  // is no transform to find.
  CameraComponent component;  // owned by no object
  component.Initialize();
  EXPECT_EQ(log.CountLinesWith("[ERROR] CameraComponent"), 1);
  EXPECT_EQ(component.mOwnerTransform, nullptr);

  Camera& camera = component.GetCamera();
  EXPECT_EQ(camera.mode, kCameraFixed);
  // Position and azimuth are remembered because AttachToOwner, with nothing to follow, must leave
  // both as they are and return the current phi.
  const vec3 placed = camera.position;
  const float phi = camera.phi;
  EXPECT_EQ(component.AttachToOwner(), phi);
  ExpectNear(camera.position, placed, 0);

  component.SetTarget({5, 2, 8});  // the camera still aims
  ExpectNear(component.GetDirection(), gmath::Normalize(vec3(5, 2, 8) - placed));

  component.AddPathPoint({9, 9, 9});
  component.AddLookPoint({0, 0, 0});
  component.Play();
  // The path has points and is playing, yet without a transform to move the parameter stays at 0
  // and the camera stays in place.
  component.AdvancePath(0.5f);
  EXPECT_EQ(component.mPathT, 0.0f);
  ExpectNear(camera.position, placed, 0);
}

// ---------------------------------------------------------------------------------------------
// Script operations that only hand over to the camera

TEST_F(CameraComponentTest, ShakeMoveAndPositionReachTheCamera) {
  CameraComponent* component = MakeCamera({0, 0, 0});
  Camera& camera = component->GetCamera();

  component->Shake(1.0f, 10.0f, 2.0f);
  EXPECT_TRUE(camera.shakeActive);
  EXPECT_EQ(camera.shakeAngles.size(), 10u);
  EXPECT_EQ(camera.shakeStrength, 2.0f);
  component->Shake(5.0f, 10.0f, 9.0f);  // ignored while the first runs
  EXPECT_EQ(camera.shakeAngles.size(), 10u);
  component->StopShake();
  // StopShake leaves a request for the camera to act on. No camera update runs in this test, so
  // the flag is what can be checked.
  EXPECT_TRUE(camera.shakeStopRequested);

  component->StartMove({1, 2, 3}, 0.5f, 7.0f);
  EXPECT_TRUE(camera.movePending);
  ExpectNear(camera.moveTarget, {1, 2, 3}, 0);
  EXPECT_EQ(camera.moveDuration, 0.5f);
  // The stored inverse is 1 / 0.5 = 2.
  EXPECT_EQ(camera.moveInverseDuration, 2.0f);
  EXPECT_EQ(camera.moveValue, 7.0f);
  component->StartMove({1, 2, 3}, 0.0f, 7.0f);
  EXPECT_EQ(camera.moveInverseDuration, 0.0f);  // not infinity

  // SetPosition keeps the current shake offset on top of the given point: 1 + 0.25 = 1.25 in x.
  camera.shakeOffset = {0.25f, 0, 0};
  component->SetPosition({1, 1, 1});
  ExpectNear(camera.position, {1.25f, 1, 1}, 0);
  // Comparing addresses shows that the getter returns the camera's own matrix and not a copy that
  // would go stale.
  EXPECT_EQ(&component->GetViewMatrix(), &camera.view);
}

// ---------------------------------------------------------------------------------------------
// Path playback

class CameraPathTest : public CameraComponentTest {
 protected:
  void SetUp() override {
    // Initialisation already puts the owner's position and the camera's target into the two lists,
    // so the loop adds only entries 1 and 2. Adding entry 0 as well would make four points and
    // shift the segments.
    component = MakeCamera(kPath[0]);
    for (int i = 1; i < 3; ++i) {
      component->AddPathPoint(kPath[i]);
      component->AddLookPoint(kLook[i]);
    }
  }
  Transform& Owner() { return *component->mOwnerTransform; }

  // The path runs 4 units along +X and then 8 along -Z. The segments differ in axis and length, so
  // mixing up the indices shows in the position.
  const vec3 kPath[3] = {{0, 0, 0}, {4, 0, 0}, {4, 0, -8}};
  const vec3 kLook[3] = {{0, 0, 0}, {4, 0, -10}, {20, 0, -8}};  // the first is the camera's target
  CameraComponent* component = nullptr;
};

TEST_F(CameraPathTest, ThreePointsPlayTwoOneSecondSegmentsThenRewind) {
  component->Play();
  // A quarter is exact in binary, so four steps add up to exactly 1 and the segment changes on the
  // expected step.
  constexpr float kStep = 0.25f;
  for (int step = 1; step <= 8; ++step) {
    SCOPED_TRACE(testing::Message() << "step " << step);
    component->AdvancePath(kStep);
    // Steps 1 to 4 belong to segment 0 and steps 5 to 8 to segment 1, with t running from 0.25 to
    // 1 in each. Step 5 gives segment 1 and t = 0.25, which is the position {4, 0, -2}.
    const int segment = (step - 1) / 4;
    const float t = float((step - 1) % 4 + 1) * kStep;
    ExpectNear(Owner().Translation, Lerp(kPath[segment], kPath[segment + 1], t));
    ExpectNear(component->GetCamera().position, Owner().Translation);
    const vec3 look = Lerp(kLook[segment], kLook[segment + 1], t);
    ExpectNear(component->GetDirection(), gmath::Normalize(look - Owner().Translation));
  }
  // The eighth step completes the last segment; reaching the end stops playback and clears the
  // parameter along with the indices, unlike Stop.
  EXPECT_FALSE(component->mPlaying);
  EXPECT_EQ(component->mFromIndex, 0);
  EXPECT_EQ(component->mToIndex, 1);
  EXPECT_EQ(component->mPathT, 0.0f);
}

TEST_F(CameraPathTest, StopRewindsButKeepsTheSegmentParameter) {
  component->Play();
  for (int step = 0; step < 6; ++step) component->AdvancePath(0.25f);  // halfway through segment 2
  component->Stop();
  EXPECT_FALSE(component->mPlaying);
  EXPECT_EQ(component->mFromIndex, 0);
  EXPECT_EQ(component->mToIndex, 1);
  // Six steps make 1.5 segments, so the parameter is 0.5. Stop resets the indices and leaves this
  // value in place.
  EXPECT_EQ(component->mPathT, 0.5f);
  component->AdvancePath(0.25f);  // stopped: nothing moves
  EXPECT_EQ(component->mPathT, 0.5f);

  component->Play();
  component->AdvancePath(0.25f);
  // Playback resumes on the first segment with the kept parameter: 0.5 + 0.25 = 0.75, which puts
  // the owner at x = 3.
  ExpectNear(Owner().Translation, Lerp(kPath[0], kPath[1], 0.75f));
}

TEST_F(CameraPathTest, PauseHoldsThePlace) {
  component->Play();
  component->AdvancePath(0.25f);
  component->Pause();
  // The position is copied, not referenced, so that the later comparison is with the place held at
  // the pause.
  const vec3 held = Owner().Translation;
  component->AdvancePath(0.25f);
  ExpectNear(Owner().Translation, held, 0);
  EXPECT_EQ(component->mToIndex, 1);
}

TEST_F(CameraPathTest, PlaybackEndsInsteadOfReadingPastEitherList) {
  struct Case {
    const char* name;
    size_t pathPoints;
    size_t lookPoints;
    int64_t from;
    int64_t to;
    int stepsPlayed;  // steps of 0.25 s before playback ends
  };
  // With three path points and two look points the first segment plays in four steps of 0.25; the
  // second would need look point 2, so playback ends there. The opposite shortage ends at the same
  // place, and the other two cases have no valid segment to start on.
  const Case cases[] = {
      {"a single point never plays", 1, 1, 0, 1, 0},
      {"fewer look points end the path early", 3, 2, 0, 1, 4},
      {"fewer path points end the path early", 2, 3, 0, 1, 4},
      {"indices past the end", 3, 3, 5, 6, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Resizing only ever shortens here, because each case starts with the full three points,
    // either from SetUp or from the restore at the end of the loop.
    component->mPathPoints.resize(c.pathPoints);
    component->mLookPoints.resize(c.lookPoints);
    component->mFromIndex = c.from;
    component->mToIndex = c.to;
    component->mPathT = 0;
    Owner().Translation = kPath[0];
    component->Play();
    int played = 0;
    // The limit of 20 ends the loop if the owner keeps moving while playback does not stop.
    while (component->mPlaying && played < 20) {
      const vec3 before = Owner().Translation;
      component->AdvancePath(0.25f);
      // Moves are counted, not calls, since a call that merely finds the end of the path moves
      // nothing. Comparing y is unnecessary because the whole path lies at y = 0.
      if (Owner().Translation.x != before.x || Owner().Translation.z != before.z) ++played;
    }
    EXPECT_FALSE(component->mPlaying);
    EXPECT_EQ(played, c.stepsPlayed);
    // Restore the full path for the next case.
    component->mPathPoints.assign(std::begin(kPath), std::end(kPath));
    component->mLookPoints.assign(std::begin(kLook), std::end(kLook));
  }
}

// ---------------------------------------------------------------------------------------------
// Editor: the inspector's buttons and the camera window

class CameraEditorTest : public CameraPathTest {
 protected:
  void SetUp() override {
    // The base SetUp creates the component that the drawing helpers use.
    CameraPathTest::SetUp();
    OrxTest::CreateBareImGuiContext();
    // The debug line list is global, so it is emptied before and after each test; otherwise the
    // first line read could come from another one.
    gDebugDraw.Clear();
  }
  void TearDown() override {
    ImGui::DestroyContext();
    gDebugDraw.Clear();
  }

  // One frame of the inspector; returns the centre of the "Stop" button, the last of the three.
  ImVec2 DrawInspector() {
    // ImGui requires a positive frame time once the first frame has passed.
    ImGui::GetIO().DeltaTime = 1.0f / 60.0f;
    ImGui::NewFrame();
    // A fixed position and size keep the buttons at the same coordinates from frame to frame, so a
    // point measured in one frame can be clicked in a later one.
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(300, 300));
    ImGui::Begin("Inspector");
    component->Inspect();
    // ImGui reports the rectangle of the item submitted last, so this has to be read right after
    // Inspect and before the window ends.
    const ImVec2 minimum = ImGui::GetItemRectMin(), maximum = ImGui::GetItemRectMax();
    ImGui::End();
    ImGui::Render();
    return ImVec2((minimum.x + maximum.x) / 2, (minimum.y + maximum.y) / 2);
  }

  // An ImGui button fires on release, after being hovered and pressed in earlier frames, so one
  // click takes three frames: move, press and release.
  void Click(const ImVec2& at) {
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = at;
    DrawInspector();
    io.MouseDown[0] = true;
    DrawInspector();
    io.MouseDown[0] = false;
    DrawInspector();
  }
};

TEST_F(CameraEditorTest, InspectorButtonsPlayPauseAndStop) {
  const ImVec2 stop = DrawInspector();
  // The buttons are stacked one frame height plus spacing apart, so Pause lies one such step above
  // Stop and Play two.
  const float rowStep = ImGui::GetFrameHeightWithSpacing();
  const ImVec2 play(stop.x, stop.y - 2 * rowStep), pause(stop.x, stop.y - rowStep);

  Click(play);
  EXPECT_TRUE(component->mPlaying);
  Click(pause);
  EXPECT_FALSE(component->mPlaying);
  component->Play();
  // Moving on to the second segment first changes the indices; without this they would already be
  // 0 and 1 and would not show that Stop resets them.
  component->AdvancePath(1.0f);  // into the second segment
  Click(stop);
  EXPECT_FALSE(component->mPlaying);
  EXPECT_EQ(component->mFromIndex, 0);
  EXPECT_EQ(component->mToIndex, 1);
}

TEST_F(CameraEditorTest, EditorUpdateLogsAndDrawsTheDirectionAndPlaysThePathInItsWindow) {
  OrxTest::CapturedLog log;
  const float savedDeltaTime = gDeltaTime;
  // EditorUpdate has no time argument and takes its step from this global.
  gDeltaTime = 0.25f;
  Owner().SetRotation({0, 90, 0});  // faces +X: the window's AttachToOwner aims the camera that way
  component->Play();

  ImGui::NewFrame();
  component->EditorUpdate();
  ImGui::Render();
  // Put back before the checks, because a failing ASSERT returns at once and would leave the
  // changed value to later tests.
  gDeltaTime = savedDeltaTime;

  // The direction line and the arrow give the aim the camera had before the window re-attached it.
  const vec3 logged = LastLoggedVector(log.Text());
  ExpectNear(logged, {0, 0, 1});
  ASSERT_GE(gDebugDraw.LineCount(), 1u);
  // Each debug line is a pair of vertices, start then end; the count check above makes sure the
  // first pair exists before it is read.
  const DebugVertex& tail = gDebugDraw.Vertices()[0];
  const DebugVertex& tip = gDebugDraw.Vertices()[1];
  EXPECT_EQ(tail.color, DebugDraw::PackColor(0, 255, 255, 255));
  ExpectNear({tip.x - tail.x, tip.y - tail.y, tip.z - tail.z}, {0, 0, 1});

  // The window ran one step of the path: a quarter of the way to the second point.
  EXPECT_EQ(component->mPathT, 0.25f);
  ExpectNear(Owner().Translation, Lerp(kPath[0], kPath[1], 0.25f));
}

// ---------------------------------------------------------------------------------------------
// With the renderer's camera manager (no GL: the CPU side works without it)

class CameraWithRendererTest : public CameraComponentTest {
 protected:
  CameraWithRendererTest() : engine(Platform::SystemSteadyClock()) {
    // The working folder is already the scratch folder here, since members are initialised before
    // the constructor body runs; an archetype saved under the relative path therefore lands in it.
    std::filesystem::create_directories(scratch / kArchetypeFolder);
    gGraphics = &graphics;
    gCoreEngine = &engine;
  }
  ~CameraWithRendererTest() override {
    // The renderer and engine are members of this class and go before the base's factory does.
    // Archetypes and objects must therefore be destroyed here, while gGraphics still points to a
    // live renderer that can release their cameras.
    factory.mArchetypes.Clear();
    factory.mObjects.DestroyAll();
    gCoreEngine = nullptr;
    gGraphics = nullptr;
  }
  // Writes the current state directly, so no state transition is run.
  void SetState(int32_t state) { engine.mGameStateManager.mCurrent = state; }
  // The object is gone once the pending destroys are processed, and the component with it, so
  // callers must not use the pointer afterwards.
  void Destroy(CameraComponent* component) {
    factory.mObjects.DestroyRecursive(component->mOwner);
    factory.mObjects.ProcessPendingDestroys();
  }

  // Declared before the working folder so that it exists when that member is built and is still
  // there when that one is undone.
  OrxTest::ScratchFolder scratch;  // MakeArchetype saves the archetype file here
  OrxTest::ScopedWorkingFolder workingFolder{scratch.Path()};
  GraphicsSystem graphics;
  CoreEngine engine;
};

TEST_F(CameraWithRendererTest, TheCameraInitialisedLastIsDisplayedOutsideTheEditor) {
  const struct {
    int32_t state;
    bool displays;
  } cases[] = {{1, true}, {kStatePlayTest, true}, {kStateMainMenu, true}, {kStateEditor, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "state " << c.state);
    SetState(c.state);
    // Id 0 stands for the editor's camera. Resetting it in each case keeps a camera displayed by
    // the previous case from hiding a missing change.
    graphics.mDisplayedCameraId = 0;
    CameraComponent* first = MakeCamera({0, 0, 0});
    CameraComponent* second = MakeCamera({0, 0, 5});
    ASSERT_NE(first->mCameraId, second->mCameraId);
    // In the editor both cameras are created as usual, but the display stays at 0; in the other
    // states the second replaces the first.
    EXPECT_EQ(graphics.mDisplayedCameraId, c.displays ? second->mCameraId : 0);
    // The component drives the manager's camera, which has its own render target.
    EXPECT_EQ(&second->GetCamera(), graphics.mCameraManager.GetCamera(second->mCameraId));
    EXPECT_NE(graphics.GetRenderTarget(second->mCameraId), nullptr);
    ExpectNear(graphics.mCameraManager.GetCamera(second->mCameraId)->position, {0, 0, 5}, 0);
  }
}

TEST_F(CameraWithRendererTest, DestroyingTheDisplayedCameraFallsBackToTheNewestRemaining) {
  SetState(1);
  CameraComponent* a = MakeCamera({0, 0, 0});
  CameraComponent* b = MakeCamera({0, 0, 0});
  CameraComponent* c = MakeCamera({0, 0, 0});
  // The ids are copied now because they are still needed after the components that hold them have
  // been destroyed.
  const int idA = a->mCameraId, idB = b->mCameraId, idC = c->mCameraId;
  ASSERT_EQ(graphics.mDisplayedCameraId, idC);

  Destroy(c);
  EXPECT_EQ(graphics.mCameraManager.GetCamera(idC), nullptr);
  EXPECT_EQ(graphics.GetRenderTarget(idC), nullptr);
  // Two cameras remain besides the editor's, and the later one, b, must be chosen over a.
  EXPECT_EQ(graphics.mDisplayedCameraId, idB);

  Destroy(a);  // not displayed: nothing changes
  EXPECT_EQ(graphics.mDisplayedCameraId, idB);
  EXPECT_EQ(graphics.mCameraManager.GetCamera(idA), nullptr);

  Destroy(b);  // only the editor camera is left
  EXPECT_EQ(graphics.mDisplayedCameraId, 0);
  EXPECT_EQ(graphics.mCameraManager.Cameras().size(), 1u);
}

TEST_F(CameraWithRendererTest, ClonesTakeTheirOwnCameraAndArchetypeCopiesTakeNone) {
  SetState(1);
  CameraComponent* source = MakeCamera({1, 2, 3});
  // The source now has two path points, its starting place {1, 2, 3} and this one, which is why
  // the clone ends up with three.
  source->AddPathPoint({7, 7, 7});
  const int sourceId = source->mCameraId;

  const ObjectId cloneId = factory.mObjects.Clone(source->mOwner);
  auto* clone = static_cast<CameraComponent*>(factory.GetComponent(cloneId, kCameraComponent));
  ASSERT_NE(clone, nullptr);
  EXPECT_NE(clone->mCameraId, sourceId);
  EXPECT_NE(graphics.mCameraManager.GetCamera(clone->mCameraId), nullptr);
  EXPECT_EQ(graphics.mDisplayedCameraId, clone->mCameraId);
  // The path is copied, and the clone's Initialize adds its own start.
  ASSERT_EQ(clone->mPathPoints.size(), 3u);
  ExpectNear(clone->mPathPoints[1], {7, 7, 7}, 0);

  // Counted after cloning, so that only a camera made for the archetype could change the number.
  const size_t camerasBefore = graphics.mCameraManager.Cameras().size();
  ASSERT_TRUE(factory.mArchetypes.MakeArchetype(source->mOwner));
  EXPECT_EQ(graphics.mCameraManager.Cameras().size(), camerasBefore);
  factory.mArchetypes.Clear();  // destroys the archetype's copy
  // The archetype's copy owns no camera, so destroying it must not release the source's, and the
  // source must still refer to the same one.
  EXPECT_NE(graphics.mCameraManager.GetCamera(sourceId), nullptr);
  EXPECT_EQ(&source->GetCamera(), graphics.mCameraManager.GetCamera(sourceId));
}

}  // namespace
