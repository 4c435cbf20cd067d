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
  // The members already exist when this body runs, so scratch can be used. Only the folder is
  // created; a test that wants a file has to produce it.
  ArchetypeTest() { fs::create_directories(scratch / "Resources/Archetype"); }
  std::string FileText() { return OrxTest::ReadWholeFile(scratch / "Resources/Archetype/Archetypes.xml"); }
  ObjectId MakeCrate() {
    const ObjectId id = factory.mObjects.CreateEmpty("Crate");
    Composition* crate = factory.FindObject(id);
    // These values are chosen to be told apart after a round trip, so a field lost on the way
    // shows up.
    crate->mTag = kTagGround;
    crate->GetTransform()->SetTranslation({1, 2, 3});
    crate->GetTransform()->SetScale({0.5f, 2, 1});
    crate->GetTransform()->mActive = false;
    return id;
  }

  // Members are built in this order and destroyed in reverse. workingFolder takes its path from
  // scratch, and the factory comes last so that log and folder are in place before it starts.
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
  // Ids are written as signed decimals, hence the cast: an id of 2^63 or more appears with a minus
  // sign.
  EXPECT_NE(text.find("<Item Value=\"" + std::to_string(int64_t(crate)) + "\"/>"), std::string::npos);
  EXPECT_NE(text.find("TotalArchetypeCount=\"1\""), std::string::npos);

  EXPECT_FALSE(factory.mArchetypes.MakeArchetype(factory.mObjects.CreateEmpty("Crate"))) << "the name is taken";
  // A refused archetype must leave the file as it was.
  EXPECT_EQ(FileText(), text);

  factory.mObjects.DestroyAll();  // the archetype shares nothing with its source
  GameObjectFactory restarted(64);
  ASSERT_TRUE(restarted.mArchetypes.Load());
  ArchetypeRecord* record = restarted.mArchetypes.Find("Crate");
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->object.mTag, kTagGround);
  EXPECT_EQ(record->object.mKind, kArchetypeRecord);
  // The source object counts as the first instance, and its id stays on record although it was
  // destroyed above.
  EXPECT_EQ(record->instances, std::vector<ObjectId>{crate});
  auto* transform = dynamic_cast<Transform*>(record->object.mFirstComponent);
  ASSERT_NE(transform, nullptr);
  EXPECT_FALSE(transform->mActive);
  EXPECT_EQ(transform->Translation.z, 3.0f);
  EXPECT_EQ(transform->Scale.y, 2.0f);
  // restarted dies at the end of this scope, so the global is pointed back at the factory that
  // outlives it.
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
  // The source crate plus the two instances.
  EXPECT_EQ(factory.mArchetypes.Find("Crate")->instances.size(), 3u);

  int liveTransforms = 0;
  // Three again: the crate and its two copies. The archetype's own Transform would make it four.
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
  EXPECT_EQ(log.CountLinesWith("TotalArchetypeCount says 2 archetypes but the file holds 1"), 1);
}

std::string RecordText(const std::string& name) {
  return "<A GameObjectName='" + name + "'><ObjectTag Value='0'/><GUID/></A>";
}

std::vector<std::string> RecordNames(const ArchetypeStore& archetypes) {
  std::vector<std::string> names;
  for (const auto& [name, record] : archetypes.Records()) names.push_back(name);
  return names;
}

TEST_F(ArchetypeTest, EveryRecordIsReadWhateverTheCountSays) {
  struct Case {
    const char* countAttribute;
    const char* line;
  };
  for (const Case& c : {Case{" TotalArchetypeCount='1'", "TotalArchetypeCount says 1 archetypes but the file holds 3"},
                        Case{" TotalArchetypeCount='7'", "TotalArchetypeCount says 7 archetypes but the file holds 3"},
                        Case{"", "TotalArchetypeCount is missing or no number; the 3 archetypes"},
                        Case{" TotalArchetypeCount='3'", nullptr}}) {
    OrxTest::WriteWholeFile(scratch / "Resources/Archetype/Archetypes.xml",
                            std::string("<Archetype><Archetype") + c.countAttribute + ">" + RecordText("Barrel") +
                                RecordText("Crate") + RecordText("Lamp") + "</Archetype></Archetype>");
    GameObjectFactory restarted(64);
    const int linesBefore = log.CountLinesWith("TotalArchetypeCount");
    ASSERT_TRUE(restarted.mArchetypes.Load());
    EXPECT_EQ(RecordNames(restarted.mArchetypes), (std::vector<std::string>{"Barrel", "Crate", "Lamp"}))
        << c.countAttribute;
    if (c.line) EXPECT_EQ(log.CountLinesWith(c.line), 1) << c.countAttribute;
    else EXPECT_EQ(log.CountLinesWith("TotalArchetypeCount"), linesBefore);
  }
  gFactory = &factory;
}

// A name that would be written as another (control characters become '?', line ends change)
// could meet a real name of that spelling in the file, and a reload would keep one of them.
TEST_F(ArchetypeTest, ANameThatWouldNotReadBackAsItselfMakesNoArchetypeAndWritesNothing) {
  for (const char* name : {"a\rb", "\x03r", "tab\tname", "line\nend", "del\x7f", "bad\xff byte", "cut\xe2\x82"}) {
    std::string whyNot;
    EXPECT_FALSE(factory.mArchetypes.MakeArchetype(factory.mObjects.CreateEmpty(name), &whyNot)) << name;
    EXPECT_NE(whyNot.find("control characters or bytes that are not UTF-8"), std::string::npos) << whyNot;
  }
  EXPECT_TRUE(factory.mArchetypes.Records().empty());
  EXPECT_FALSE(fs::exists(scratch / "Resources/Archetype/Archetypes.xml"));

  for (const char* name : {"a b", "?r", "Kiste \xc3\xbc \xef\xbf\xbd"})
    EXPECT_TRUE(factory.mArchetypes.MakeArchetype(factory.mObjects.CreateEmpty(name))) << name;
  GameObjectFactory restarted(64);
  ASSERT_TRUE(restarted.mArchetypes.Load());
  EXPECT_EQ(RecordNames(restarted.mArchetypes), RecordNames(factory.mArchetypes));
  gFactory = &factory;
}

TEST_F(ArchetypeTest, RecordsOfAFileWhoseNamesWouldCollapseAreKeptApart) {
  OrxTest::WriteWholeFile(scratch / "Resources/Archetype/Archetypes.xml",
                          "<Archetype><Archetype TotalArchetypeCount='4'>" + RecordText("&#3;r") + RecordText("?r") +
                              RecordText("Crate") + RecordText("Crate") + "</Archetype></Archetype>");
  ASSERT_TRUE(factory.mArchetypes.Load());
  const std::vector<std::string> kept{"?r", "?r (2)", "Crate", "Crate (2)"};
  EXPECT_EQ(RecordNames(factory.mArchetypes), kept);
  EXPECT_EQ(log.CountLinesWith("it is kept as"), 3);
  std::string error;
  ASSERT_TRUE(factory.mArchetypes.Save(error)) << error;
  GameObjectFactory restarted(64);
  ASSERT_TRUE(restarted.mArchetypes.Load());
  EXPECT_EQ(RecordNames(restarted.mArchetypes), kept);
  gFactory = &factory;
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
  // The fixture created the folder but no file, so loading has nothing to open.
  EXPECT_FALSE(factory.mArchetypes.Load());
  EXPECT_EQ(log.CountLinesWith("[ERROR] Archetypes not loaded"), 1);
}

}  // namespace
