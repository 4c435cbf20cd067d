#include <gtest/gtest.h>

#include <filesystem>

#include "objects/ComponentType.h"
#include "objects/GameObjectFactory.h"
#include "objects/Transform.h"
#include "support/CapturedLog.h"
#include "support/TestFolders.h"

using namespace Framework;
namespace fs = std::filesystem;

namespace {

class ArchetypeTest : public ::testing::Test {
 protected:
  ArchetypeTest() { fs::create_directories(scratch / "Resources/Archetype"); }
  std::string FileText() { return OrxTest::ReadWholeFile(scratch / "Resources/Archetype/Archetypes.xml"); }
  ObjectId MakeCrate() {
    const ObjectId id = factory.mObjects.CreateEmpty("Crate");
    Composition* crate = factory.FindObject(id);
    crate->mTag = kTagGround;
    crate->GetTransform()->SetTranslation({1, 2, 3});
    crate->GetTransform()->SetScale({0.5f, 2, 1});
    crate->GetTransform()->mActive = false;
    return id;
  }

  OrxTest::CapturedLog log;
  OrxTest::ScratchFolder scratch;
  OrxTest::ScopedWorkingFolder workingFolder{scratch.Path()};
  GameObjectFactory factory{64};
};

TEST_F(ArchetypeTest, MadeFromAnObjectItIsWrittenAndReadBack) {
  const ObjectId crate = MakeCrate();
  ASSERT_TRUE(factory.mArchetypes.MakeArchetype(crate));
  const std::string text = FileText();
  EXPECT_NE(text.find("<Crate GameObjectName=\"Crate\" ComponentCount=\"1\">"), std::string::npos) << text;
  EXPECT_NE(text.find("<Item Value=\"" + std::to_string(int64_t(crate)) + "\"/>"), std::string::npos);
  EXPECT_NE(text.find("TotalArchetypeCount=\"1\""), std::string::npos);

  EXPECT_FALSE(factory.mArchetypes.MakeArchetype(factory.mObjects.CreateEmpty("Crate"))) << "the name is taken";
  EXPECT_EQ(FileText(), text);

  factory.mObjects.DestroyAll();  // the archetype shares nothing with its source
  GameObjectFactory restarted(64);
  ASSERT_TRUE(restarted.mArchetypes.Load());
  ArchetypeRecord* record = restarted.mArchetypes.Find("Crate");
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->object.mTag, kTagGround);
  EXPECT_EQ(record->object.mKind, kArchetypeRecord);
  EXPECT_EQ(record->instances, std::vector<ObjectId>{crate});
  auto* transform = dynamic_cast<Transform*>(record->object.mFirstComponent);
  ASSERT_NE(transform, nullptr);
  EXPECT_FALSE(transform->mActive);
  EXPECT_EQ(transform->Translation.z, 3.0f);
  EXPECT_EQ(transform->Scale.y, 2.0f);
  gFactory = &factory;
}

TEST_F(ArchetypeTest, InstancesAreFreshLiveObjectsAndAreRecorded) {
  ASSERT_TRUE(factory.mArchetypes.MakeArchetype(MakeCrate()));
  const ObjectId first = factory.mArchetypes.Instantiate("Crate");
  const ObjectId second = factory.mArchetypes.Instantiate("Crate");
  ASSERT_NE(first, 0u);
  ASSERT_NE(second, 0u);
  EXPECT_NE(first, second);
  Composition* object = factory.FindObject(second);
  EXPECT_EQ(object->mName, "Crate");
  EXPECT_EQ(object->mTag, kTagGround);
  EXPECT_EQ(object->GetTransform()->Translation.y, 2.0f);
  EXPECT_EQ(object->GetTransform()->mOwner, second);
  EXPECT_EQ(factory.mArchetypes.Find("Crate")->instances.size(), 3u);

  int liveTransforms = 0;
  factory.mRegistry.LivePool<Transform>(kTransform)->ForEachLive([&](const Transform&) { ++liveTransforms; });
  EXPECT_EQ(liveTransforms, 3) << "archetype components never join the live pools";

  EXPECT_EQ(factory.mArchetypes.Instantiate("Barrel"), 0u);
  EXPECT_EQ(log.CountLinesWith("No archetype named \"Barrel\""), 1);
  EXPECT_EQ(factory.mArchetypes.Find("Barrel"), nullptr) << "a failed lookup inserts nothing";
}

TEST_F(ArchetypeTest, ARecordWithoutATransformStillGetsOne) {
  OrxTest::WriteWholeFile(scratch / "Resources/Archetype/Archetypes.xml",
                          "<Archetype><Archetype TotalArchetypeCount='2'>"
                          "<Rock GameObjectName='Rock'><ObjectTag Value='3'/><Jetpack><Active Value='true'/></Jetpack>"
                          "<GUID/></Rock></Archetype></Archetype>");
  ASSERT_TRUE(factory.mArchetypes.Load());
  ArchetypeRecord* rock = factory.mArchetypes.Find("Rock");
  ASSERT_NE(rock, nullptr);
  EXPECT_EQ(rock->object.mTag, 3);
  ASSERT_NE(rock->object.mFirstComponent, nullptr);
  EXPECT_EQ(rock->object.mFirstComponent->mTypeId, kTransform);
  EXPECT_EQ(rock->object.ComponentCount(), 1);
  EXPECT_EQ(log.CountLinesWith("unknown component \"Jetpack\""), 1);
  EXPECT_EQ(log.CountLinesWith("lists 2 archetypes but holds 1"), 1);
}

TEST_F(ArchetypeTest, AnArchetypeWhoseFileWasNotWrittenIsNotMade) {
  fs::remove_all(scratch / "Resources/Archetype");
  std::string whyNot;
  EXPECT_FALSE(factory.mArchetypes.MakeArchetype(MakeCrate(), &whyNot));
  EXPECT_NE(whyNot.find("Resources/Archetype/Archetypes.xml: No such file or directory"), std::string::npos) << whyNot;
  EXPECT_TRUE(factory.mArchetypes.Records().empty()) << "the store keeps what the file holds";
  fs::create_directories(scratch / "Resources/Archetype");
  EXPECT_TRUE(factory.mArchetypes.MakeArchetype(factory.FindObjectsByName("Crate").front()->mId)) << "a retry works";
}

TEST_F(ArchetypeTest, MissingFileIsReported) {
  EXPECT_FALSE(factory.mArchetypes.Load());
  EXPECT_EQ(log.CountLinesWith("[ERROR] Archetypes not loaded"), 1);
}

}  // namespace
