// The animation controller: the end rules of forward, backward, looped and held play, seek,
// blends and the queue, the spring bones, and a skinned vertex of the two-bone arm.
#include "animation/AnimationController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "SkeletalFixtures.h"
#include "animation/AnimationConstants.h"
#include "animation/AnimationLibrary.h"
#include "support/CapturedLog.h"

using namespace Framework;
using gmath::mat4;
using gmath::vec3;

namespace {

// A clip of the arm with keys at the given times; every pose is the rest pose.
AnimationClip ClipAt(std::initializer_list<float> times) {
  AnimationClip clip;
  for (float time : times) {
    Keyframe key;
    key.time = time;
    key.poses = {BonePose{}, BonePose{vec3(0, 1, 0), vec3(1, 1, 1), gmath::quat{}}};
    clip.keys.push_back(key);
  }
  return clip;
}

class Controller : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(library.AddSkeletalModel("Arm", OrxTest::kArmModel, "Arm.smodl"));
    ASSERT_TRUE(library.AddClip("Arm", "Bend", OrxTest::kArmBendClip, "Arm_Bend.anim"));
    library.clips["Arm"]["Three"] = ClipAt({0.0f, 0.5f, 1.0f});
    library.clips["Arm"]["Four"] = ClipAt({0.0f, 0.5f, 1.0f, 1.5f});
    library.clips["Arm"]["Two"] = ClipAt({0.0f, 0.4f});
    ASSERT_TRUE(controller.SetModel("Arm"));
  }
  void Step(float dt, int times = 1) {
    for (int i = 0; i < times; ++i) controller.Update(dt, mat4{});
  }
  void ExpectPair(int a, int b, float segmentTime) {
    EXPECT_EQ(controller.keyA, a);
    EXPECT_EQ(controller.keyB, b);
    EXPECT_FLOAT_EQ(controller.segmentTime, segmentTime);
  }

  AnimationLibrary library;
  AnimationController controller{&library};
};

TEST_F(Controller, ForwardWithoutLoopHoldsTheLastPlayedPairAndIsFinishedOnEnteringIt) {
  controller.loop = false;
  ASSERT_TRUE(controller.Play("Three"));
  EXPECT_TRUE(controller.IsFinished());  // (0, 1) is already the last pair that forward play reaches
  Step(0.3f, 4);
  ExpectPair(0, 1, 0.5f);
  EXPECT_FLOAT_EQ(controller.ClipTime(), 0.5f);
  EXPECT_FLOAT_EQ(controller.ClipDuration(), 0.5f);

  ASSERT_TRUE(controller.Play("Four"));
  controller.segmentTime = 0.0f;
  EXPECT_FALSE(controller.IsFinished());
  Step(0.6f);
  ExpectPair(1, 2, 0.0f);
  EXPECT_TRUE(controller.IsFinished());
}

TEST_F(Controller, ForwardLoopWrapsToTheFirstPairWithoutReachingTheLastKey) {
  ASSERT_TRUE(controller.Play("Four"));
  Step(0.6f);
  ExpectPair(1, 2, 0.0f);
  Step(0.6f);
  ExpectPair(0, 1, 0.0f);  // key 3 (1.5 s) is never the second key of forward play
  EXPECT_FALSE(controller.IsFinished());
}

TEST_F(Controller, BackwardLoopWrapsToTheLastPairAndTurningRoundStaysInRange) {
  ASSERT_TRUE(controller.Play("Three"));
  controller.speed = -1.0f;
  Step(0.1f);
  ExpectPair(1, 2, 0.5f);  // backward play does use the last key
  controller.speed = 1.0f;
  Step(0.6f);
  ExpectPair(0, 1, 0.0f);
  controller.loop = false;
  controller.speed = -1.0f;
  Step(0.2f);
  ExpectPair(0, 1, 0.0f);  // held at the start
}

TEST_F(Controller, ALargeStepMovesOnePairOnlyAndZeroSpeedOrPauseKeepsTheTime) {
  ASSERT_TRUE(controller.Play("Four"));
  Step(5.0f);
  ExpectPair(1, 2, 0.0f);
  controller.speed = 0.0f;
  Step(0.1f, 3);
  EXPECT_FLOAT_EQ(controller.ClipTime(), 0.5f);
  controller.speed = 1.0f;
  controller.paused = true;
  Step(0.1f, 3);
  EXPECT_FLOAT_EQ(controller.ClipTime(), 0.5f);
}

TEST_F(Controller, SeekSelectsThePairAndKeepsTheSegmentTime) {
  ASSERT_TRUE(controller.Play("Four"));
  Step(0.1f);
  controller.Seek(0.75f);
  ExpectPair(1, 2, 0.1f);
  EXPECT_FLOAT_EQ(controller.ClipTime(), 0.6f);
  controller.Seek(-3.0f);
  ExpectPair(0, 1, 0.1f);
  controller.Seek(99.0f);  // clamped to the duration, key 2's time
  ExpectPair(1, 2, 0.1f);
  controller.bindPose = true;
  controller.Seek(0.1f);
  ExpectPair(1, 2, 0.1f);
}

TEST_F(Controller, TwoKeyClipsLastTheirSecondKeyAndEqualKeyTimesShowTheLaterKey) {
  ASSERT_TRUE(controller.Play("Two"));
  EXPECT_FLOAT_EQ(controller.ClipDuration(), 0.4f);
  controller.loop = false;
  EXPECT_TRUE(controller.IsFinished());

  library.clips["Arm"]["Still"] = ClipAt({0.0f, 0.0f});
  library.clips["Arm"]["Still"].keys[1].poses[1].translation = vec3(0, 3, 0);
  ASSERT_TRUE(controller.Play("Still"));
  Step(0.0f);
  EXPECT_FLOAT_EQ(controller.boneStates[1].translation.y, 3.0f);
}

TEST_F(Controller, UnknownOrKeylessClipsChangeNothingAndLog) {
  OrxTest::CapturedLog log;
  AnimationController fresh(&library);
  EXPECT_TRUE(fresh.IsFinished());  // finished before any play
  EXPECT_FALSE(fresh.SetModel("Ghost"));
  EXPECT_FALSE(fresh.HasModel());
  library.clips["Arm"]["Empty"] = AnimationClip{};
  EXPECT_FALSE(controller.Play("Missing"));
  EXPECT_FALSE(controller.Play("Empty"));
  EXPECT_FALSE(controller.BlendTo("Bend"));  // nothing played yet
  EXPECT_EQ(controller.GetClipName(), "BindPose");
  EXPECT_TRUE(controller.bindPose);
  EXPECT_EQ(log.CountLinesWith("Ghost"), 1);
  EXPECT_EQ(log.CountLinesWith("no playable clip"), 2);
}

TEST_F(Controller, ABlendLastsAFifthOfASecondThenPlaysTheQueuedClip) {
  ASSERT_TRUE(controller.Play("Four"));
  ASSERT_TRUE(controller.BlendTo("Bend"));
  EXPECT_EQ(controller.GetClipName(), "Four.Blend.To.Bend");
  EXPECT_FALSE(controller.IsFinished());
  const AnimationClip* blend = controller.Clip();
  ASSERT_EQ(blend->keys.size(), 7u);
  EXPECT_FLOAT_EQ(blend->headerValue1, 0.2f);
  EXPECT_FLOAT_EQ(blend->keys[5].time, 0.2f);
  // Key 2 is 40% of the way from the source (rest, angle 0) to Bend's key 2 (angle 0).
  EXPECT_FLOAT_EQ(blend->keys[2].poses[1].rotation.w, 1.0f);
  int framesInBlend = 0;
  while (controller.hasQueued && framesInBlend < 100) {
    Step(0.01f);
    ++framesInBlend;
  }
  EXPECT_NEAR(framesInBlend, 20, 1);
  EXPECT_EQ(controller.GetClipName(), "Bend");
  EXPECT_EQ(controller.Clip(), library.FindClip("Arm", "Bend"));
  EXPECT_EQ(controller.keyA, 0);  // Seek(0.2) in Bend's one-second keys
}

TEST_F(Controller, ABlendFromABlendReadsTheFormerBlendAndPlayClearsTheQueue) {
  for (Keyframe& key : library.clips["Arm"]["Four"].keys) key.poses[1].translation.y = 2.0f;
  ASSERT_TRUE(controller.Play("Bend"));
  Step(0.5f);
  ASSERT_TRUE(controller.BlendTo("Four"));
  // Blend key 0 shows Bend's key 1 (the elbow at 90 degrees); key 1 is a fifth of the way to Four.
  EXPECT_NEAR(controller.Clip()->keys[0].poses[1].rotation.w, std::sqrt(0.5f), 1e-6f);
  const BonePose formerKey1 = controller.Clip()->keys[1].poses[1];
  EXPECT_FLOAT_EQ(formerKey1.translation.y, 1.2f);
  ASSERT_TRUE(controller.BlendTo("Three"));
  EXPECT_EQ(controller.GetClipName(), "Bend.Blend.To.Four.Blend.To.Three");
  // The new blend starts from the former blend's key 1, read before the blend clip was rewritten.
  EXPECT_FLOAT_EQ(controller.Clip()->keys[0].poses[1].translation.y, formerKey1.translation.y);
  EXPECT_FLOAT_EQ(controller.Clip()->keys[0].poses[1].rotation.w, formerKey1.rotation.w);
  ASSERT_TRUE(controller.Play("Four"));
  EXPECT_FALSE(controller.hasQueued);
}

TEST_F(Controller, SkinnedVertexOfTheArmAtAQuarterOfTheBend) {
  ASSERT_TRUE(controller.Play("Bend"));
  Step(0.5f);  // halfway from 0 to 90 degrees: the elbow is turned 45 degrees about Z
  const SkeletalModel& arm = *library.FindModel("Arm");
  auto skin = [&](const SkinnedVertex& vertex) {
    vec3 sum;
    for (int slot = 0; slot < 4; ++slot) {
      const mat4& m = controller.skinnedData.finalMatrices[vertex.boneIndices[slot]];
      const gmath::vec4 moved = m * gmath::vec4(vertex.position.x, vertex.position.y, vertex.position.z, 1.0f);
      sum = sum + vertex.boneWeights[slot] * vec3(moved.x, moved.y, moved.z);
    }
    return sum;
  };
  // Worked by hand: the tip (0, 2, 0) is one unit above the elbow; turned 45 degrees it is at
  // (-sin 45, 1 + cos 45). The elbow vertex (0.5, 1, 0) turned about the elbow is
  // (0.5 cos 45, 1 + 0.5 sin 45); half of that plus half of the unmoved vertex.
  const float h = std::sqrt(0.5f);
  const vec3 tip = skin(arm.vertices[1]);
  EXPECT_NEAR(tip.x, -h, 1e-5f);
  EXPECT_NEAR(tip.y, 1.0f + h, 1e-5f);
  const vec3 elbow = skin(arm.vertices[0]);
  EXPECT_NEAR(elbow.x, 0.5f * (0.5f + 0.5f * h), 1e-5f);
  EXPECT_NEAR(elbow.y, 0.5f * (1.0f + 1.0f + 0.5f * h), 1e-5f);
  EXPECT_NEAR(controller.BoneTransform("Lower")[13], 1.0f, 1e-6f);
  EXPECT_EQ(controller.BoneTransform("Nobody")[13], 0.0f);
}

// Offsets read from a file need not keep (0, 0, 0, 1) as their bottom row; those still take the
// whole product.
TEST_F(Controller, FinalMatricesAreTheGlobalTimesTheOffsetWhateverItsBottomRow) {
  library.models["Arm"].bones[1].offset[3] = 0.5f;
  library.models["Arm"].bones[1].offset[15] = 2.0f;
  ASSERT_TRUE(controller.SetModel("Arm"));
  ASSERT_TRUE(controller.Play("Bend"));
  Step(0.5f);
  const SkeletalModel& arm = *library.FindModel("Arm");
  for (size_t bone = 0; bone < arm.bones.size(); ++bone) {
    const mat4 expected = controller.boneStates[bone].global * arm.bones[bone].offset;
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(controller.skinnedData.finalMatrices[bone][i], expected[i], 1e-6f);
  }
}

TEST_F(Controller, BindPoseShowsTheRestPose) {
  ASSERT_TRUE(controller.Play("Bend"));
  Step(0.5f);
  controller.bindPose = true;
  Step(0.5f);
  for (const mat4& m : controller.skinnedData.finalMatrices)
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(m[i], mat4{}[i], 1e-6f);
  EXPECT_EQ(controller.ClipTime(), 0.0f);
  EXPECT_EQ(controller.GetClipName(), "BindPose");
}

TEST(SpringBones, NamesAreExactAndTheStepIsTheImplicitEulerSpring) {
  EXPECT_TRUE(IsSpringBone("EarMid_L"));
  EXPECT_TRUE(IsSpringBone("Tummy_Jnt_M"));
  EXPECT_FALSE(IsSpringBone("earmid_l"));
  EXPECT_FALSE(IsSpringBone("EarMid"));

  AnimationFrameTime = 0.1f;  // h = 1
  float x = 0.0f, v = 1.0f;
  ASSERT_TRUE(SpringStep(x, v, 0.0f, 0.3f, 1.0f));
  // f = 1.6, g = 1, k = 1, d = 1 / 2.6: x = 1 / 2.6, v = 1 / 2.6.
  EXPECT_FLOAT_EQ(x, 1.0f / 2.6f);
  EXPECT_FLOAT_EQ(v, 1.0f / 2.6f);
  float restX = 0.0f, restV = 0.0f;
  EXPECT_FALSE(SpringStep(restX, restV, 0.0f, 0.3f, 1.0f));
}

// An ear on a root: moving the object swings the ear even with the clip paused.
TEST(SpringBones, AMovingObjectSwingsItsEarsWhilePausedAndTheMotionIsClamped) {
  AnimationLibrary library;
  std::string model = OrxTest::kArmModel;
  model.replace(model.find("1 Lower 0"), 9, "1 EarRoot_L 0");
  ASSERT_TRUE(library.AddSkeletalModel("Bunny", model, "Bunny.smodl"));
  library.clips["Bunny"]["Idle"] = ClipAt({0.0f, 1.0f, 2.0f});
  AnimationController controller(&library);
  ASSERT_TRUE(controller.SetModel("Bunny"));
  ASSERT_TRUE(controller.Play("Idle"));
  controller.paused = true;
  vec3 position(-2.0f, 0.0f, 2.0f);
  controller.trackedPosition = &position;
  controller.Update(0.016f, mat4{});
  EXPECT_FLOAT_EQ(controller.motionDelta.x, -1.0471976f);
  EXPECT_FLOAT_EQ(controller.motionDelta.z, 1.0471976f);
  EXPECT_EQ(controller.ClipTime(), 0.0f);
  const float ear = controller.boneStates[1].springAngle.x;
  EXPECT_NE(ear, 0.0f);
  EXPECT_NE(controller.skinnedData.finalMatrices[1][0], 1.0f);  // the ear's matrix is turned
  EXPECT_FLOAT_EQ(controller.boneStates[0].springAngle.x, 0.0f);  // "Upper" is no spring
}

}  // namespace
