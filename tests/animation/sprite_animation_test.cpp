// The SpriteAnimation component: instance ids, how Initialize binds the renderer's animation,
// its saved fields and copies.
#include "animation/SpriteAnimation.h"

#include <gtest/gtest.h>

#include "graphics/GraphicsSystem.h"
#include "objects/Composition.h"
#include "objects/GameObjectFactory.h"
#include "objects/Serializer.h"
#include "objects/Transform.h"
#include "support/CapturedLog.h"
#include "support/TestFolders.h"

using namespace Framework;

namespace {

// A renderer without GL (its tables and instances work) and a factory that makes sprites.
class SpriteAnimationTest : public ::testing::Test {
 protected:
  // MakeSprite creates its component through this registry, so the type has to be registered
  // before a test body runs.
  SpriteAnimationTest() { factory.mRegistry.Register<SpriteAnimation>(kSpriteAnimation); }
  // Runs before the members are destroyed, so the objects go while the factory and the renderer
  // are both still alive.
  ~SpriteAnimationTest() override { factory.mObjects.DestroyAll(); }

  // Animations "idle" (2 frames) and "walk" (3 frames), on no sheet.
  void AddAnimations() {
    // The order matters: "idle" goes in first and so is animation 0, the one the tests expect for
    // an unknown or empty name.
    graphics.AddAnimation2D({0, 1}, "idle", -1);
    graphics.AddAnimation2D({2, 3, 4}, "walk", -1);
  }

  SpriteAnimation* MakeSprite(const std::string& animname = "", int fps = 1) {
    const ObjectId owner = factory.CreateObject();
    auto* sprite = static_cast<SpriteAnimation*>(factory.mRegistry.CreateComponent(*factory.FindObject(owner),
                                                                                    "SpriteAnimation"));
    sprite->mOwner = owner;
    sprite->animname = animname;
    sprite->fps = fps;
    // Initialize comes last because the name and fps set above decide what the new instance plays.
    sprite->Initialize();
    return sprite;
  }

  // Destroys the owning object and processes the pending destroys at once, so a test can check
  // straight afterwards that the instance is gone. The sprite pointer dangles after this call.
  void Destroy(SpriteAnimation* sprite) {
    factory.mObjects.DestroyRecursive(sprite->mOwner);
    factory.mObjects.ProcessPendingDestroys();
  }

  OrxTest::CapturedLog log;
  OrxTest::ScratchFolder scratch;
  // Members are built in declaration order: the scratch folder has to exist before its path is
  // used here, and the renderer and factory below start inside it.
  OrxTest::ScopedWorkingFolder workingFolder{scratch.Path()};
  GraphicsSystem graphics;
  GameObjectFactory factory;
};

}  // namespace

TEST_F(SpriteAnimationTest, IdsComeFromOneCounterAndAreNeverReused) {
  AddAnimations();
  // Read instead of assuming a start value, since sprites made by other tests in the same process
  // may have moved the counter on.
  const int32_t first = SpriteAnimation::NextInstanceId();
  SpriteAnimation* a = MakeSprite("idle");
  SpriteAnimation* b = MakeSprite("idle");
  SpriteAnimation* c = MakeSprite("idle");
  EXPECT_EQ(a->id, first);
  EXPECT_EQ(b->id, first + 1);
  EXPECT_EQ(c->id, first + 2);
  // Copied now because b may not be read once its object is destroyed.
  const uint32_t removed = uint32_t(b->id);
  Destroy(b);
  EXPECT_EQ(graphics.FindSpriteInstance(removed), nullptr);
  // The three sprites took first to first + 2. The freed first + 1 must not come back, so the next
  // one is first + 3.
  EXPECT_EQ(MakeSprite("idle")->id, first + 3);
  EXPECT_NE(graphics.FindSpriteInstance(uint32_t(a->id)), nullptr);
}

TEST_F(SpriteAnimationTest, InitializeBindsTheNamedAnimationOrAnimationZero) {
  AddAnimations();
  const struct {
    const char* animname;
    int fps;
    const char* plays;
    const char* keepsName;
    int instanceFps;
  } cases[] = {
      {"walk", 4, "walk", "walk", 4},
      {"ghost", 6, "idle", "ghost", 6},  // unknown: plays animation 0, keeps its saved name
      {"", 9, "idle", "idle", 1},        // empty: takes animation 0's name, keeps fps 1
      {"walk", 0, "walk", "walk", 1},    // fps below 1 plays at 1
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.animname);
    SpriteAnimation* sprite = MakeSprite(c.animname, c.fps);
    const SpriteInstance* instance = sprite->Instance();
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->animationName, c.plays);
    EXPECT_EQ(sprite->animname, c.keepsName);
    EXPECT_EQ(instance->fps, c.instanceFps);
    // The period is the reciprocal of the fps actually used: 4 gives 0.25 seconds, and the row
    // with fps 0 gives 1 instead of a division by zero.
    EXPECT_FLOAT_EQ(instance->framePeriod, 1.0f / float(c.instanceFps));
    EXPECT_TRUE(instance->playing);
    EXPECT_TRUE(instance->visible);
    EXPECT_EQ(sprite->TrackedTransform(), factory.FindObject(sprite->mOwner)->GetTransform());
  }
}

TEST_F(SpriteAnimationTest, WithNoAnimationAtAllTheInstanceShowsNothing) {
  // AddAnimations is left out on purpose: there is no animation 0 to fall back on, yet an instance
  // is still expected.
  SpriteAnimation* sprite = MakeSprite("walk", 3);
  ASSERT_NE(sprite->Instance(), nullptr);
  EXPECT_EQ(sprite->Instance()->animation, nullptr);
  EXPECT_EQ(sprite->animname, "walk");
  graphics.mSprites.StepSpriteInstances(5.0f);
  EXPECT_EQ(ShownFrameNumber(*sprite->Instance()), -1);
}

TEST_F(SpriteAnimationTest, ACopyTakesItsOwnInstanceAndLeavesTheSourcesAlone) {
  AddAnimations();
  SpriteAnimation* source = MakeSprite("walk", 5);
  Component* copy = factory.mRegistry.CloneComponent(*source, false);
  auto* clone = static_cast<SpriteAnimation*>(copy);
  // The saved fields are copied, but the binding made by Initialize is not: the clone has no
  // instance id and follows no transform.
  EXPECT_EQ(clone->id, SpriteAnimation::kNoInstance);
  EXPECT_EQ(clone->TrackedTransform(), nullptr);
  EXPECT_EQ(clone->fps, 5);
  factory.mRegistry.DestroyComponent(copy);  // never initialised: the source keeps its instance
  EXPECT_NE(source->Instance(), nullptr);
}

TEST(SpriteAnimationFile, ACanvasSpriteSavesItsThreeFieldsInOrder) {
  SpriteAnimation sprite;
  sprite.fps = 12;
  sprite.animname = "walk";
  sprite.canvas = true;
  Serializer writer;
  writer.BeginRoot("SpriteAnimation");
  sprite.Serialize(writer);
  const std::string text = writer.SaveText();
  const size_t fps = text.find("<fps Value=\"12\"");
  const size_t name = text.find("<animname Value=\"walk\"");
  const size_t canvas = text.find("<canvas Value=\"true\"");
  // Checking canvas alone is enough. A missing field gives npos, the largest size_t, so a lost fps
  // fails the first comparison below and a lost animname fails the second.
  ASSERT_NE(canvas, std::string::npos) << text;
  EXPECT_LT(fps, name);
  EXPECT_LT(name, canvas);

  Serializer reader;
  ASSERT_TRUE(reader.LoadText(text));
  reader.EnterFirstChild();
  SpriteAnimation read;
  read.Deserialize(reader);
  EXPECT_FALSE(reader.Failed());
  EXPECT_EQ(read.fps, 12);
  EXPECT_EQ(read.animname, "walk");
  EXPECT_TRUE(read.canvas);
  // The id is not among the saved fields, so a sprite read from text has no instance yet.
  EXPECT_EQ(read.id, SpriteAnimation::kNoInstance);
}
