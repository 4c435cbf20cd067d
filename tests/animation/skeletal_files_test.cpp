// The .smodl and .anim readers against hand-written files, the library keys their names give,
// and the broken files that must be refused whole.
#include "animation/SkeletalFiles.h"

#include <gtest/gtest.h>

#include <string>

#include "SkeletalFixtures.h"
#include "animation/AnimationLibrary.h"
#include "support/CapturedLog.h"

using namespace Framework;

namespace {

// The text with the first occurrence of `from` replaced.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  // A missing `from` fails the test and returns the text unchanged. The guard matters because
  // replace throws when given npos, which would hide the message naming the text.
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// The failure is only recorded here, so a caller still gets a model, possibly an incomplete one,
// and goes on.
SkeletalModel ReadArm() {
  SkeletalModel model;
  std::string error;
  EXPECT_TRUE(ParseSkeletalModel(OrxTest::kArmModel, model, error)) << error;
  return model;
}

TEST(SkeletalFileKeys, ModelAndClipKeysComeFromTheFileName) {
  struct Case {
    const char* path;
    const char* model;
    const char* clip;
  };
  // The split is at the last underscore: Big_Bear_Walk gives Big_Bear and Walk. Only the final
  // extension goes, so Run.fast keeps its dot. Both kinds of slash end the folder part.
  for (const Case& c : {Case{"Resources/Animation/Big_Bear_Walk.anim", "Big_Bear", "Walk"},
                        Case{"Resources/Animation/Bear_Run.fast.anim", "Bear", "Run.fast"},
                        Case{"Resources\\Animation\\Rabbit_Hop.anim", "Rabbit", "Hop"}}) {
    std::string model, clip;
    ASSERT_TRUE(ClipKeysFromPath(c.path, model, clip)) << c.path;
    EXPECT_EQ(model, c.model) << c.path;
    EXPECT_EQ(clip, c.clip) << c.path;
  }
  std::string model, clip;
  // Without an underscore there is no model name to take, so the path is refused instead of giving
  // an empty key.
  EXPECT_FALSE(ClipKeysFromPath("Resources/Animation/Walk.anim", model, clip));
  EXPECT_EQ(ModelKeyFromPath("Resources/SkeletalModel/Bear.smodl"), "Bear");
  EXPECT_EQ(ModelKeyFromPath("Resources\\SkeletalModel\\Rabbit.smodl"), "Rabbit");
  // Unlike a clip key, a model key loses both extensions here.
  EXPECT_EQ(ModelKeyFromPath("Resources/SkeletalModel/Old.smodl.bak"), "Old");
}

TEST(SkeletalModelFile, ReadsVerticesBonesAndWeightsInFileOrder) {
  const SkeletalModel model = ReadArm();
  ASSERT_EQ(model.vertices.size(), 3u);
  EXPECT_EQ(model.vertices[1].position.y, 2.0f);
  EXPECT_EQ(model.vertices[0].normal.x, 1.0f);
  EXPECT_EQ(model.vertices[2].texCoord.x, 0.5f);
  EXPECT_EQ(model.indices, (std::vector<uint32_t>{0, 1, 2}));
  ASSERT_EQ(model.bones.size(), 2u);
  const Bone& lower = model.bones[1];
  EXPECT_EQ(lower.name, "Lower");
  // The parent is an index into the same bone list: 0 is Upper, and a root bone has -1.
  EXPECT_EQ(lower.parent, 0);
  EXPECT_EQ(model.boneIndexByName.at("Lower"), 1);
  // Rows in the file: "0 1 0 -1" is the second row, so -1 is the y translation.
  EXPECT_EQ(lower.offset[13], -1.0f);
  EXPECT_EQ(lower.node[13], 1.0f);
  EXPECT_EQ(lower.restTranslation.y, 1.0f);
  // Vertex 0: weight 0.5 from each bone, in the order the bones listed it.
  const SkinnedVertex& elbow = model.vertices[0];
  EXPECT_EQ(elbow.boneIndices[0], 0u);
  EXPECT_EQ(elbow.boneWeights[0], 0.5f);
  EXPECT_EQ(elbow.boneIndices[1], 1u);
  EXPECT_EQ(elbow.boneWeights[1], 0.5f);
  // A slot no bone filled keeps weight 0 and so adds nothing to the vertex.
  EXPECT_EQ(elbow.boneWeights[2], 0.0f);
}

TEST(SkeletalModelFile, MatricesAreRowByRowAndRotationsWFirst) {
  // Both replacements hit the first match in the text, which belongs to bone 0, Upper. Distinct
  // values 5, 6 and 7 make a swapped row or column visible.
  const std::string text = Replaced(Replaced(OrxTest::kArmModel, "Offset 1 0 0 0  0 1 0 0  0 0 1 0",
                                             "Offset 1 0 0 5  0 1 0 6  0 0 1 7"),
                                    "Rotation 1 0 0 0", "Rotation 0 0 1 0");
  SkeletalModel model;
  std::string error;
  ASSERT_TRUE(ParseSkeletalModel(text, model, error)) << error;
  const Bone& upper = model.bones[0];
  EXPECT_EQ(upper.offset[12], 5.0f);
  EXPECT_EQ(upper.offset[13], 6.0f);
  EXPECT_EQ(upper.offset[14], 7.0f);
  // The 5 is the fourth number in the file. Were the rows copied straight through, it would land
  // in element 3 instead of 12.
  EXPECT_EQ(upper.offset[3], 0.0f);
  EXPECT_EQ(upper.restRotation.w, 0.0f);
  EXPECT_EQ(upper.restRotation.y, 1.0f);  // "0 0 1 0" is w x y z
}

TEST(SkeletalModelFile, AFifthWeightIsDroppedAndAZeroWeightLeavesItsSlotFree) {
  // Six entries for vertex 2, traced: 0.1 takes slot 0, the 0 goes into slot 1, but a zero weight
  // marks a slot as free, so 0.2 replaces it. Then 0.3 and 0.4 fill slots 2 and 3, and 0.5 finds
  // no room.
  const std::string text = Replaced(OrxTest::kArmModel, "Weights 2\n0 0.5\n2 1\n",
                                    "Weights 6\n2 0.1\n2 0\n2 0.2\n2 0.3\n2 0.4\n2 0.5\n");
  SkeletalModel model;
  std::string error;
  ASSERT_TRUE(ParseSkeletalModel(text, model, error)) << error;
  const SkinnedVertex& vertex = model.vertices[2];
  EXPECT_EQ(vertex.boneWeights[0], 0.1f);
  EXPECT_EQ(vertex.boneWeights[1], 0.2f);  // the 0.0 weight was overwritten by the next one
  EXPECT_EQ(vertex.boneWeights[2], 0.3f);
  EXPECT_EQ(vertex.boneWeights[3], 0.4f);
}

TEST(SkeletalModelFile, BrokenFilesAreRefusedWithTheReason) {
  struct Case {
    const char* what;
    std::string text;
    const char* reason;
  };
  const std::string arm = OrxTest::kArmModel;
  // One bone over the limit of 100. Only the count changes, so the refusal has to come from the
  // number itself and not from a complete list of bones.
  std::string manyBones = Replaced(arm, "Bones 2", "Bones 101");
  // Each case damages one thing in an otherwise good file. The vertex count of 4000000000 still
  // fits in 32 unsigned bits, so the range of the type alone would not stop it.
  const Case cases[] = {
      {"cut short", arm.substr(0, arm.find("Weights 2") + 12), "cut short"},
      {"cut in the vertices", arm.substr(0, 30), "count"},
      {"more normals than vertices", Replaced(arm, "Normals 3", "Normals 4"), "normal count"},
      {"triangle index past the vertices", Replaced(arm, "0 1 2\n", "0 1 3\n"), "triangle index"},
      {"weight on a missing vertex", Replaced(arm, "0 0.5\n2 1\n", "0 0.5\n7 1\n"), "missing vertex"},
      {"bone index past the count", Replaced(arm, "1 Lower 0", "2 Lower 0"), "bone index"},
      {"parent that does not exist", Replaced(arm, "1 Lower 0", "1 Lower 5"), "parent"},
      {"bone that is its own parent", Replaced(arm, "1 Lower 0", "1 Lower 1"), "parent"},
      {"parents in a cycle", Replaced(arm, "0 Upper -1", "0 Upper 1"), "cycle"},
      {"more bones than the shaders hold", manyBones, "more than the 100"},
      {"a huge vertex count", Replaced(arm, "Vertices 3", "Vertices 4000000000"), "vertex count"},
      {"a count that overflows", Replaced(arm, "Vertices 3", "Vertices 4400402004020101010"), "vertex count"},
  };
  for (const Case& c : cases) {
    SkeletalModel model;
    std::string error;
    EXPECT_FALSE(ParseSkeletalModel(c.text, model, error)) << c.what;
    // The reason is matched as part of the message, so its wording may change around it, but a
    // file refused for some other cause fails the case.
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
  }
}

// A clip can only be read against a model, since its bones are given by name. The test framework
// builds a new fixture for each test, so no clip or error carries over.
class ClipFile : public ::testing::Test {
 protected:
  bool Parse(const std::string& text) { return ParseClip(text, mArm, mClip, mError); }
  SkeletalModel mArm = ReadArm();
  AnimationClip mClip;
  std::string mError;
};

TEST_F(ClipFile, PosesLandOnTheBonesTheirNamesGive) {
  ASSERT_TRUE(Parse(OrxTest::kArmBendClip)) << mError;
  EXPECT_EQ(mClip.headerValue1, 3.0f);
  EXPECT_EQ(mClip.headerValue2, 30.0f);
  ASSERT_EQ(mClip.keys.size(), 4u);
  EXPECT_EQ(mClip.keys[1].time, 1.0f);
  // Poses are indexed by the model's bone order, not the clip's. The clip lists Lower first, yet
  // its pose lands at index 1, where the model has Lower.
  const BonePose& lower = mClip.keys[1].poses[1];
  // A turn of 90 degrees about z has the half angle 45 in its quaternion, so w and z are both
  // 0.7071.
  EXPECT_FLOAT_EQ(lower.rotation.w, 0.70710678f);
  EXPECT_FLOAT_EQ(lower.rotation.z, 0.70710678f);
  EXPECT_EQ(lower.translation.y, 1.0f);
  EXPECT_EQ(mClip.keys[1].poses[0].rotation.w, 1.0f);
}

TEST_F(ClipFile, BonesTheClipLeavesOutKeepTheirRestPose) {
  std::string text = OrxTest::kArmBendClip;
  text = Replaced(text, "Bones 2", "Bones 1");
  // Cutting at Upper's name removes its whole block, and the count is lowered to 1 to match.
  // Without that change the text would count as cut short.
  ASSERT_TRUE(Parse(text.substr(0, text.find("Upper\n")))) << mError;
  // Upper still has an entry in each key checked here, filled from the model, so code that samples
  // the clip can index by bone without looking for gaps.
  const BonePose& upper = mClip.keys[2].poses[0];
  EXPECT_EQ(upper.translation.y, 0.0f);
  EXPECT_EQ(upper.scale.x, 1.0f);
  EXPECT_EQ(upper.rotation.w, 1.0f);
}

TEST_F(ClipFile, BrokenClipsAreRefusedWithTheReason) {
  const std::string clip = OrxTest::kArmBendClip;
  struct Case {
    const char* what;
    std::string text;
    const char* reason;
  };
  // The count of -4 gives the same reason as 1, so the sign is kept rather than wrapping to a huge
  // number. The very large count is measured against the size of the text instead.
  const Case cases[] = {
      {"one key", Replaced(clip, "Keys 4", "Keys 1"), "fewer than two keys"},
      {"a bone the model lacks", Replaced(clip, "Lower\n", "Elbow\n"), "Elbow"},
      {"more bones than the model", Replaced(clip, "Bones 2", "Bones 3"), "more bones"},
      {"cut short", clip.substr(0, clip.size() - 20), "cut short"},
      {"negative key count", Replaced(clip, "Keys 4", "Keys -4"), "fewer than two keys"},
      {"no bone blocks", Replaced(clip, "Bones 2", "Bones 0"), "no bone blocks"},
      {"a key count past the file", Replaced(clip, "Keys 4", "Keys 4611686018427387904"), "larger than the file"},
  };
  for (const Case& c : cases) {
    AnimationClip clipRead;
    std::string error;
    EXPECT_FALSE(ParseClip(c.text, mArm, clipRead, error)) << c.what;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
  }
}

TEST(AnimationLibraryFiles, ABadFileLogsOneLineAndAddsNothing) {
  // The log is captured before the library is used, so the lines from each refusal below are
  // counted.
  OrxTest::CapturedLog log;
  AnimationLibrary library;
  ASSERT_TRUE(library.AddSkeletalModel("Arm", OrxTest::kArmModel, "Arm.smodl"));
  EXPECT_FALSE(library.AddSkeletalModel("Broken", "header\nVertices 3\n0 0", "Broken.smodl"));
  // The clip text itself is good; it is refused because no model named Ghost was added. Models
  // therefore have to be added before their clips.
  EXPECT_FALSE(library.AddClip("Ghost", "Walk", OrxTest::kArmBendClip, "Ghost_Walk.anim"));
  EXPECT_FALSE(library.AddClip("Arm", "Short", "h\nBones 2\nKeys 1\n", "Arm_Short.anim"));
  // A good clip is still accepted after the refusals, so a bad file does not spoil the library for
  // those that follow.
  EXPECT_TRUE(library.AddClip("Arm", "Bend", OrxTest::kArmBendClip, "Arm_Bend.anim"));
  // The lists are compared whole, so a refused model or clip that left even an empty entry behind
  // would show up.
  EXPECT_EQ(library.ModelNames(), std::vector<std::string>{"Arm"});
  EXPECT_EQ(library.ClipNames("Arm"), std::vector<std::string>{"Bend"});
  EXPECT_EQ(library.FindClip("Arm", "Short"), nullptr);
  EXPECT_EQ(log.CountLinesWith("Broken.smodl refused"), 1);
  EXPECT_EQ(log.CountLinesWith("no skeletal model Ghost"), 1);
  EXPECT_EQ(log.CountLinesWith("fewer than two keys"), 1);
}

}  // namespace
