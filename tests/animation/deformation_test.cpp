// Vertex deformations: the readers and their refusals, stepping and seeking at the ends with and
// without loop, the duration and finished queries, and what an upload changes on a static copy
// and on a skinned copy.
#include "animation/Deformation.h"

#include <gtest/gtest.h>

#include <sstream>

#include "DeformationFixtures.h"
#include "SkeletalFixtures.h"
#include "animation/AnimationController.h"
#include "animation/AnimationLibrary.h"
#include "support/CapturedLog.h"

using namespace Framework;
using gmath::vec3;
using OrxTest::OptimizedText;

namespace {

// Positions are left unset, since the deformations supply them; the normals and texture
// coordinates get known values so that a test can tell whether an upload overwrote them.
MeshData ThreeVertexMesh() {
  MeshData mesh;
  mesh.vertices.resize(3);
  for (size_t i = 0; i < 3; ++i) {
    mesh.vertices[i].normal = vec3(0, 0, 1);
    mesh.vertices[i].texCoord = gmath::vec2(0.5f, float(i));
  }
  mesh.indices = {0, 1, 2};
  return mesh;
}

// Holds one library with three deformations of the mesh "Tri", of 10, 2 and 3 frames, and one
// instance that plays them. In the fixture text a vertex's x equals its frame number and its y
// equals its index, so an interpolated x reads directly as a position in frames: 1.25 is a quarter
// of the way from frame 1 to frame 2.
class Deformations : public ::testing::Test {
 protected:
  void SetUp() override {
    const MeshData mesh = ThreeVertexMesh();
    // The mesh is passed so that the reader can compare its vertex count with the file's. It is a
    // local that dies with SetUp, so later tests depend on the library not pointing into it.
    ASSERT_TRUE(library.AddDeformation("Tri", "Ten", OrxTest::DeformationText(3, 10), "Tri_Ten.deformation", &mesh));
    ASSERT_TRUE(library.AddDeformation("Tri", "Two", OrxTest::DeformationText(3, 2), "Tri_Two.deformation", &mesh));
    ASSERT_TRUE(library.AddDeformation("Tri", "Three", OrxTest::DeformationText(3, 3), "Tri_Three.deformation", &mesh));
  }
  // The three null pointers choose the static route, where the instance gets a mesh copy of its
  // own in model; the skinned tests pass vertex lists instead. Attaching already selects "Ten", so
  // the second call is what puts the named deformation in place. A test may call this again to
  // switch.
  DeformationInstance& Attach(const std::string& deformation) {
    library.AttachMesh(instance, "Tri", nullptr, nullptr, nullptr);
    instance.SelectDeformation(deformation);
    return instance;
  }
  // Reads vertex 1 of the uploaded copy, so it needs a static attachment; on a skinned one model
  // is null.
  float ShownFrame() const { return instance.model->mesh.vertices[1].position.x; }

  DeformationLibrary library;
  // Declared after the library because it keeps a pointer to it: members are built in order and
  // destroyed in reverse, so the instance goes first.
  DeformationInstance instance{&library};
};

TEST_F(Deformations, AttachingCopiesTheGeometryAndSelectsTheFirstDeformationByName) {
  library.AttachMesh(instance, "Tri", nullptr, nullptr, nullptr);
  ASSERT_TRUE(instance.model);
  EXPECT_EQ(instance.model->mesh.vertices.size(), 3u);
  EXPECT_EQ(instance.model->mIndexCount, 3);
  EXPECT_EQ(instance.deformationName, "Ten");
  // The list is sorted by name, not by order of adding: "Three" was added last but stands before
  // "Two".
  EXPECT_EQ(instance.GetDeformationList(), (std::vector<std::string>{"Ten", "Three", "Two"}));
  EXPECT_EQ(instance.GetMeshList(), std::vector<std::string>{"Tri"});
  EXPECT_TRUE(instance.Ready());
}

// One row of the table. The fields up to dt are what is set and done, the rest is the state
// expected afterwards.
struct StepCase {
  const char* name;
  const char* deformation;
  bool loop;
  float speed;
  float seekFirst;  // < 0: no seek
  int steps;
  float dt;
  float time;
  int frame, nextFrame;
  float weight;
  float shown;  // x of an uploaded vertex; < 0: nothing is checked
};

class DeformationSteps : public Deformations, public ::testing::WithParamInterface<StepCase> {};

// Frames lie 0.016 s apart, so time / 0.016 gives the frame in its whole part and the weight in
// its fraction. For example 0.02 / 0.016 = 1.25 means the pair 1, 2 with weight 0.25.
TEST_P(DeformationSteps, EndsInTheExpectedPairAndTime) {
  const StepCase& c = GetParam();
  DeformationInstance& played = Attach(c.deformation);
  played.loop = c.loop;
  played.speed = c.speed;
  // The seek comes before the steps, so a row can start close to an end and cross it in one or two
  // steps.
  if (c.seekFirst >= 0.0f) played.Seek(c.seekFirst);
  for (int i = 0; i < c.steps; ++i) played.Step(c.dt);
  EXPECT_NEAR(played.time, c.time, 1e-5f);
  EXPECT_EQ(played.frame, c.frame);
  EXPECT_EQ(played.nextFrame, c.nextFrame);
  // Wider tolerance than for the time, because dividing by 0.016 enlarges a rounding error about
  // 62 times.
  EXPECT_NEAR(played.weight, c.weight, 1e-4f);
  if (c.shown >= 0.0f) {
    EXPECT_NEAR(ShownFrame(), c.shown, 1e-4f);
  }
}

// Ten frames end at 9 * 0.016 = 0.144 s. Looping forward, 0.125 + 0.02 = 0.145 wraps to 0.001. The
// end itself is held as the pair 8, 9 with weight 1, not as a pair starting at 9, so nextFrame
// stays a valid index. The backward wrap lands at 0.138, which is 8 * 0.016 + 0.01 and shows
// 8.625.
INSTANTIATE_TEST_SUITE_P(
    Table, DeformationSteps,
    ::testing::Values(
        StepCase{"ForwardOneStep", "Ten", true, 1.0f, -1.0f, 1, 0.02f, 0.02f, 1, 2, 0.25f, 1.25f},
        StepCase{"LoopsPastTheEnd", "Ten", true, 1.0f, 0.125f, 1, 0.02f, 0.001f, 0, 1, 0.0625f, 0.0625f},
        StepCase{"HoldsAtTheEndWithoutLoop", "Ten", false, 1.0f, 0.125f, 3, 0.02f, 0.144f, 8, 9, 1.0f, 9.0f},
        StepCase{"BackwardInRange", "Ten", true, -1.0f, 0.03f, 1, 0.02f, 0.01f, 0, 1, 0.625f, 0.625f},
        StepCase{"BackwardLoopsToTheEnd", "Ten", true, -1.0f, 0.03f, 2, 0.02f, 0.138f, 8, 9, 0.625f, 8.625f},
        StepCase{"BackwardHoldsAtTheStart", "Ten", false, -1.0f, 0.03f, 2, 0.02f, 0.0f, 0, 1, 0.0f, 0.0f},
        StepCase{"HalfSpeed", "Ten", true, 0.5f, -1.0f, 2, 0.016f, 0.016f, 1, 2, 0.0f, 1.0f},
        StepCase{"TwoFramesDoNotAdvance", "Two", true, 1.0f, 0.008f, 5, 0.02f, 0.008f, 0, 1, 0.5f, 0.5f},
        StepCase{"SeekBeforeTheStart", "Ten", true, 1.0f, -1.0f, 0, 0.0f, 0.0f, 0, 1, 0.0f, -1.0f},
        StepCase{"SeekPastTheEndShowsTheLastFrame", "Ten", true, 1.0f, 1.0f, 0, 0.0f, 0.144f, 8, 9, 1.0f, 9.0f},
        StepCase{"TwoFrameSeekPastTheEnd", "Two", true, 1.0f, 1.0f, 0, 0.0f, 0.016f, 0, 1, 1.0f, 1.0f},
        StepCase{"ZeroSpeedStaysPut", "Ten", true, 0.0f, 0.05f, 3, 0.02f, 0.05f, 3, 4, 0.125f, 3.125f}),
    [](const ::testing::TestParamInfo<StepCase>& testCase) { return std::string(testCase.param.name); });

// Kept out of the table because a negative seekFirst there means that no seek is made. Seeking to
// 0.05 first moves the shape away from frame 0, so the second seek has to upload to pass.
TEST_F(Deformations, SeekBelowZeroShowsFrameZero) {
  Attach("Ten").Seek(0.05f);
  instance.Seek(-1.0f);
  EXPECT_EQ(instance.time, 0.0f);
  EXPECT_NEAR(ShownFrame(), 0.0f, 1e-6f);
}

TEST_F(Deformations, PausedStepsChangeNothing) {
  Attach("Ten").paused = true;
  instance.Step(0.02f);
  EXPECT_EQ(instance.time, 0.0f);
}

TEST_F(Deformations, DurationAndFinished) {
  // Duration differs from the time where playback ends: for ten frames it is 7 * 0.016 = 0.112,
  // while Seek and Step reach 0.144.
  EXPECT_NEAR(Attach("Ten").Duration(), 0.112f, 1e-6f);
  EXPECT_FALSE(instance.IsFinished());
  instance.Seek(0.144f);
  EXPECT_TRUE(instance.IsFinished());
  EXPECT_NEAR(Attach("Two").Duration(), 0.016f, 1e-6f);
  EXPECT_NEAR(Attach("Three").Duration(), 0.0f, 1e-6f);
  // Without loop forward play comes to rest at the end, where it is finished.
  Attach("Ten").loop = false;
  // Twenty steps add up to 0.32 s, more than twice the 0.144 s available, so the instance has long
  // been resting at the end.
  for (int i = 0; i < 20; ++i) instance.Step(0.016f);
  EXPECT_TRUE(instance.IsFinished());
}

// 0.024 / 0.016 = 1.5, so x must be 1.5. The normals and texture coordinates must still hold what
// ThreeVertexMesh gave them.
TEST_F(Deformations, StaticUploadMovesPositionsOnly) {
  Attach("Ten").Seek(0.024f);  // halfway between frames 1 and 2
  for (size_t i = 0; i < 3; ++i) {
    const Vertex& vertex = instance.model->mesh.vertices[i];
    EXPECT_NEAR(vertex.position.x, 1.5f, 1e-5f);
    EXPECT_NEAR(vertex.position.y, float(i), 1e-5f);
    EXPECT_EQ(vertex.normal.z, 1.0f);
    EXPECT_EQ(vertex.texCoord.y, float(i));
  }
  // The library's geometry is untouched: each instance deforms its own copy.
  EXPECT_EQ(library.FindSet("Tri")->geometry.vertices[1].position.x, 0.0f);
}

// Selecting resets the time and the frame pair but leaves the static mesh alone: 0.05 / 0.016 =
// 3.125 stays visible. An unknown name leaves the instance not ready, and stepping it is harmless.
TEST_F(Deformations, SelectingResetsWithoutUploading) {
  Attach("Ten").Seek(0.05f);
  instance.SelectDeformation("Three");
  EXPECT_EQ(instance.time, 0.0f);
  EXPECT_EQ(instance.frame, 0);
  EXPECT_EQ(instance.nextFrame, 1);
  EXPECT_NEAR(ShownFrame(), 3.125f, 1e-4f);  // the previous shape stays until the next step
  instance.SelectDeformation("Missing");
  EXPECT_FALSE(instance.Ready());
  instance.Step(0.02f);  // no frames: nothing happens
  EXPECT_EQ(instance.time, 0.0f);
}

// The optimized form lists the vertices it moves, here 3 and then 1, and the fixture gives them x
// = frame and y = 7. The instance writes into copy in place and takes the undeformed values back
// from source on selection, unlike the static case, where the old shape stays. Both lists must
// outlive the instance.
TEST(DeformationSkinned, UploadChangesOnlyTheListedVerticesAndReselectingUndoesIt) {
  std::vector<SkinnedVertex> source(4);
  for (size_t i = 0; i < source.size(); ++i) {
    source[i].position = vec3(float(i), 0, 0);
    source[i].boneWeights[0] = 1.0f;
    source[i].boneIndices[0] = uint32_t(i);
  }
  std::vector<SkinnedVertex> copy = source;
  DeformationLibrary library;
  ASSERT_TRUE(library.AddOptimizedDeformation("Arm", "Wave", OptimizedText({3, 1}, 4), "Arm_Wave.optdeformation"));
  DeformationInstance instance(&library);
  library.AttachMesh(instance, "Arm", &copy, nullptr, &source);
  ASSERT_TRUE(instance.Ready());
  EXPECT_FALSE(instance.model);
  instance.Seek(0.024f);
  EXPECT_NEAR(copy[1].position.x, 1.5f, 1e-5f);
  EXPECT_NEAR(copy[3].position.x, 1.5f, 1e-5f);
  EXPECT_EQ(copy[1].position.y, 7.0f);
  // Vertices 0 and 2 are not listed, so they keep the x they had in source.
  EXPECT_EQ(copy[0].position.x, 0.0f);
  EXPECT_EQ(copy[2].position.x, 2.0f);
  EXPECT_EQ(copy[3].boneIndices[0], 3u);
  EXPECT_EQ(copy[3].boneWeights[0], 1.0f);
  instance.SelectDeformation("Wave");
  EXPECT_EQ(copy[1].position.x, 1.0f);
  EXPECT_EQ(copy[3].position.x, 3.0f);
}

TEST(DeformationSkinned, AControllerPlaysItsModelsDeformationOnItsOwnCopy) {
  AnimationLibrary skeletal;
  ASSERT_TRUE(skeletal.AddSkeletalModel("Arm", OrxTest::kArmModel, "Arm.smodl"));
  DeformationLibrary library;
  ASSERT_TRUE(library.AddOptimizedDeformation("Arm", "Wave", OptimizedText({2}, 3), "Arm_Wave.optdeformation"));
  AnimationController controller(&skeletal);
  // Must be set before SetModel, because that call looks up the deformation and fills
  // deformedVertices.
  controller.deformations = &library;
  ASSERT_TRUE(controller.SetModel("Arm"));
  ASSERT_TRUE(controller.deformation);
  EXPECT_EQ(controller.skinnedData.vertices, &controller.deformedVertices);
  // One update of 0.02 s reaches 1.25 frames, so the controller steps the deformation itself.
  controller.Update(0.02f, gmath::mat4{});
  EXPECT_NEAR(controller.deformedVertices[2].position.x, 1.25f, 1e-5f);
  EXPECT_EQ(skeletal.FindModel("Arm")->vertices[2].position.x, 0.0f);  // the model's own list stays
}

TEST(DeformationSkinned, IndicesPastTheModelLeaveItUndeformed) {
  OrxTest::CapturedLog log;
  AnimationLibrary skeletal;
  ASSERT_TRUE(skeletal.AddSkeletalModel("Arm", OrxTest::kArmModel, "Arm.smodl"));
  DeformationLibrary library;
  // Adding succeeds because an optimized file is read without a mesh to compare with; the indices
  // can be checked only once a model is chosen. Index 3 is the first one past the arm's three
  // vertices.
  ASSERT_TRUE(library.AddOptimizedDeformation("Arm", "Far", OptimizedText({1, 3}, 2), "Arm_Far.optdeformation"));
  AnimationController controller(&skeletal);
  controller.deformations = &library;
  // SetModel still succeeds: a deformation that does not fit is dropped with one log line, and the
  // model stays usable.
  ASSERT_TRUE(controller.SetModel("Arm"));
  EXPECT_FALSE(controller.deformation);
  EXPECT_EQ(log.CountLinesWith("lists vertices the model lacks"), 1);
}

struct BadFile {
  const char* name;
  std::string text;
  bool optimized;
  // Read for plain files only; optimized rows ignore it.
  bool meshKnown;
};

class DeformationRefusals : public ::testing::TestWithParam<BadFile> {};

TEST_P(DeformationRefusals, LogOneLineAndAddNothing) {
  const BadFile& c = GetParam();
  OrxTest::CapturedLog log;
  DeformationLibrary library;
  const MeshData mesh = ThreeVertexMesh();
  const bool added = c.optimized ? library.AddOptimizedDeformation("Tri", "Bad", c.text, "bad")
                                 : library.AddDeformation("Tri", "Bad", c.text, "bad", c.meshKnown ? &mesh : nullptr);
  EXPECT_FALSE(added);
  // A refused file must not leave an empty set behind under the mesh name.
  EXPECT_EQ(library.FindSet("Tri"), nullptr);
  EXPECT_EQ(log.CountLinesWith("Deformation: bad"), 1);
}

// The huge counts come with hardly any data, so a reader that reserved memory by the count would
// fail here: 2000000000 frames of 3 vertices at 12 bytes are 72 GB. A negative count or index must
// be caught before it turns into a large unsigned number. One frame is refused because playback
// needs a pair.
INSTANTIATE_TEST_SUITE_P(
    Table, DeformationRefusals,
    ::testing::Values(BadFile{"UnknownMesh", OrxTest::DeformationText(3, 4), false, false},
                      BadFile{"WrongFrameSize", OrxTest::DeformationText(4, 4), false, true},
                      BadFile{"OneFrame", OrxTest::DeformationText(3, 1), false, true},
                      BadFile{"Truncated", OrxTest::DeformationText(3, 4).substr(0, 40), false, true},
                      BadFile{"HugeFrameCount", "x\nVertices 3\nFrames 2000000000\n0 0 0\n", false, true},
                      BadFile{"NegativeCount", "x\nVertices -3\nFrames 2\n", false, true},
                      BadFile{"OptimizedOneFrame", OptimizedText({0}, 1), true, true},
                      BadFile{"OptimizedTruncated", OptimizedText({0, 1}, 3).substr(0, 30), true, true},
                      BadFile{"OptimizedHugeCount", "x\nIndices 999999999\n1 2\n", true, true},
                      BadFile{"OptimizedNegativeIndex", "x\nIndices 1\n-4\nFrames 2\n0 0 0\n1 1 1\n", true, true}),
    [](const ::testing::TestParamInfo<BadFile>& testCase) { return std::string(testCase.param.name); });

}  // namespace
