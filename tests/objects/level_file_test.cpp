/*
 * Checks how level XML is read, put into a factory and written back. Loading takes two steps:
 * ParseLevelFile produces a ParsedLevel, and ApplyLevel moves its contents into the factory's
 * objects; saving goes through WriteLevelFile and is mostly judged by its text or by loading it
 * again. Applying a level merges it with what is already there, so tests that load repeatedly call
 * LevelClear in between unless merging is the point. World settings and gFactory are globals,
 * which the fixture and the tests set back themselves.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "objects/Component.h"
#include "objects/ComponentType.h"
#include "objects/GameObjectFactory.h"
#include "objects/LevelFile.h"
#include "objects/Transform.h"
#include "support/CapturedLog.h"
#include "support/TestFolders.h"

using namespace Framework;
namespace fs = std::filesystem;

namespace {

// Built from a path fixed at compile time, so the fixtures are found whatever folder the tests run
// from.
const std::string kFixtures = std::string(ORX_SOURCE_DIR) + "/tests/objects/fixtures/";

class LevelFileTest : public ::testing::Test {
 protected:
  // The settings are global and would otherwise carry over from the test before.
  LevelFileTest() { gWorldSettings = WorldSettings{}; }
  // Loads a file into the factory; false when it did not parse.
  bool Load(const std::string& path) {
    ParsedLevel level = ParseLevelFile(path);
    // Returning before ApplyLevel leaves the factory untouched when the text could not be parsed.
    if (!level.ok) return false;
    ApplyLevel(level, factory.mObjects);
    return true;
  }
  bool LoadText(const std::string& text) {
    // Each call overwrites the same file, so a test can feed in many texts one after another.
    const std::string path = scratch / "level.xml";
    OrxTest::WriteWholeFile(path, text);
    return Load(path);
  }
  std::string SaveAndRead(const std::string& name) {
    const std::string path = scratch / (name + ".xml");
    // EXPECT instead of ASSERT, because ASSERT returns without a value and does not compile in a
    // function that returns one. After a failure the read still runs.
    EXPECT_TRUE(WriteLevelFile(path, name, factory.mObjects));
    return OrxTest::ReadWholeFile(path);
  }
  Composition* Named(const std::string& name) {
    auto found = factory.FindObjectsByName(name);
    // Gives the first match, or null when the name is absent, so callers assert the result before
    // using it.
    return found.empty() ? nullptr : found[0];
  }

  OrxTest::CapturedLog log;
  OrxTest::ScratchFolder scratch;
  GameObjectFactory factory{256};
};

TEST_F(LevelFileTest, StatesMapToTheirFiles) {
  // Several states share a file. A state without a level gives an empty string, and so does a
  // negative one.
  EXPECT_EQ(LevelFileForState(1), "Level1.xml");
  EXPECT_EQ(LevelFileForState(2), "Level1.xml");
  EXPECT_EQ(LevelFileForState(20), LevelFileForState(21));
  EXPECT_EQ(LevelFileForState(14), "SplashScreen.xml");
  EXPECT_EQ(LevelFileForState(12), "temp.xml");
  for (int state : {0, 5, 10, 11, 15, 28, -3}) EXPECT_EQ(LevelFileForState(state), "") << state;
  EXPECT_TRUE(StateHidesCursor(14));
  // State 12 does have a file, so hiding the cursor does not follow from having one.
  EXPECT_FALSE(StateHidesCursor(12));
  EXPECT_FALSE(StateHidesCursor(10));
}

TEST_F(LevelFileTest, DesignersFileLoadsAndSavesBackStably) {
  ASSERT_TRUE(Load(kFixtures + "designer_level.xml"));
  // The unknown component costs one log line and nothing else: all three objects still arrive.
  EXPECT_EQ(log.CountLinesWith("unknown component \"CameraComponent\""), 1) << log.Text();
  ASSERT_EQ(factory.mObjects.Objects().size(), 3u);

  Composition* camera = Named("Main Camera");
  Composition* crate = Named("Crate");
  Composition* lid = Named("Lid");
  ASSERT_TRUE(camera && crate && lid);
  EXPECT_EQ(camera->mId, 0x1A2B3C4D5E6F7A8Bull);
  // The top bit is set, so this id survives only if it is handled as a full unsigned 64-bit value.
  EXPECT_EQ(crate->mId, 0x8000000000000001ull);
  EXPECT_EQ(crate->mTag, 2);
  EXPECT_FALSE(crate->mActive);
  EXPECT_EQ(crate->mChildren, std::vector<ObjectId>{lid->mId});
  EXPECT_EQ(lid->mParent, crate->mId);
  EXPECT_FALSE(lid->GetTransform()->mActive);
  // Nine significant digits identify a float uniquely, so exact comparison is right here and shows
  // that parsing loses nothing.
  EXPECT_EQ(camera->GetTransform()->Translation.y, 5.12345695f);
  EXPECT_EQ(gWorldSettings.skyBox, "Daylight");
  EXPECT_EQ(gWorldSettings.ambient.x, 0.123456791f);
  EXPECT_EQ(gWorldSettings.gravity, 9.80000019f);

  const std::string firstSave = SaveAndRead("Level1");
  EXPECT_NE(firstSave.find("<GameObject GameObjectName=\"Main Camera\""), std::string::npos)
      << "a name that is no XML name is written under a safe element name";
  // Objects and settings are both wiped, so that whatever the second save contains must have come
  // from the file.
  factory.LevelClear();
  gWorldSettings = WorldSettings{};
  ASSERT_TRUE(Load(scratch / "Level1.xml"));
  // The comparison is between two saves and not with the designer's file, because the first save
  // may already spell things differently, as the element name above shows.
  EXPECT_EQ(SaveAndRead("Level1"), firstSave);
}

TEST_F(LevelFileTest, MergingALevelIntoItselfReplacesEveryObjectAndLeavesNoGhost) {
  for (const char* file : {"designer_level.xml", "child_first_level.xml"}) {
    SCOPED_TRACE(file);
    factory.LevelClear();
    ASSERT_TRUE(Load(kFixtures + file));
    // A copy of the list, not a reference, so its size still describes the state before the second
    // load.
    std::vector<Composition*> before = factory.mObjects.Objects();
    ASSERT_TRUE(Load(kFixtures + file));
    // One update runs before the checks, and after it nothing may be left pending. Counting
    // earlier could catch the level halfway through the replacement.
    factory.Update(0.016f);
    const auto& after = factory.mObjects.Objects();
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(factory.mObjects.PendingCount(), 0u);
    Composition* crate = Named("Crate");
    Composition* lid = Named("Lid");
    ASSERT_TRUE(crate && lid);
    // Lookup by id and lookup by name must agree; a leftover from the first load could answer to
    // one of them.
    EXPECT_EQ(factory.FindObject(crate->mId), crate);
    // Exactly one child: merging must not add the same id to the list a second time.
    EXPECT_EQ(crate->mChildren, std::vector<ObjectId>{lid->mId});
    EXPECT_EQ(lid->mParent, crate->mId);
    EXPECT_EQ(lid->GetParent(), crate);
  }
}

// What a case should lead to, paired with its XML in the table below. An empty logged string means
// that no particular line is looked for.
struct BadLevel {
  const char* name;
  const char* text;
  const char* logged;      // a line that says what was wrong
  size_t objectsLoaded;
};

// A complete object that loads without complaint, used as the base for the damaged variants. They
// search it for the GUID text, <Transform>, <Rotation and </A>, so those spellings must stay in
// step with the tests.
const char kObject[] =
    "<A GameObjectName='A'><ObjectTag Value='0'/><GUID Value='1111-2222-3333-4444'/><Active Value='true'/>"
    "<Parent Value='0'/><Children/><Transform><Active Value='true'/><Translation X='1' Y='2' Z='3'/>"
    "<Scale X='1' Y='1' Z='1'/><Rotation M00='1' M01='0' M02='0' M10='0' M11='1' M12='0' M20='0' M21='0' "
    "M22='1'/></Transform></A>";

// Either part may be empty, which is how the case without Settings is made.
std::string Level(const std::string& settings, const std::string& objects) {
  return "<L>" + settings + objects + "</L>";
}
// Holds a full set of settings, so that cases about objects are not mixed up with complaints about
// missing values.
const std::string kSettings =
    "<Settings><World_Ambient X='1' Y='1' Z='1'/><World_Diffuse X='1' Y='1' Z='1'/>"
    "<World_Direction X='0' Y='-1' Z='0'/><World_Specular X='1' Y='1' Z='1'/><Gamma Value='2'/>"
    "<SkyBox Value='NULL'/><World_Gravity Value='20'/></Settings>";

TEST_F(LevelFileTest, BadInputIsLoggedAndTheRestLoads) {
  const std::string b = kObject;
  std::string second = b;
  // The second object needs an id of its own, since loading an id that already exists replaces the
  // object. 19 is the length of the GUID text: four groups of four digits and three dashes.
  second.replace(second.find("1111-2222-3333-4444"), 19, "5555-6666-7777-8888");
  std::string zeroGuid = b;
  zeroGuid.replace(zeroGuid.find("1111-2222-3333-4444"), 19, "0");
  std::string badGuid = b;
  badGuid.replace(badGuid.find("1111-2222-3333-4444"), 19, "not-an-id");
  // Cuts everything from <Transform> on and closes the element again, so the XML stays well
  // formed.
  std::string noTransform = b.substr(0, b.find("<Transform>")) + "</A>";
  std::string unknown = b;
  unknown.insert(unknown.find("</A>"), "<Jetpack><Active Value='true'/></Jetpack>");
  std::string cutTransform = b;
  // Removes the text from <Rotation up to </Transform>. The component is still well formed but
  // lacks its last part.
  cutTransform.erase(cutTransform.find("<Rotation"), cutTransform.find("</Transform>") - cutTransform.find("<Rotation"));

  const std::vector<std::pair<std::string, BadLevel>> cases = {
      {Level(kSettings, "<GameObjects GameObjectsCount='3'>" + b + second + "</GameObjects>"),
       {"count larger", "", "GameObjectsCount says 3", 2}},
      {Level(kSettings, "<GameObjects GameObjectsCount='1'>" + b + second + "</GameObjects>"),
       {"count smaller", "", "GameObjectsCount says 1", 2}},
      {Level(kSettings, "<GameObjects GameObjectsCount='-5'>" + b + second + "</GameObjects>"),
       {"count negative", "", "GameObjectsCount says -5", 2}},
      {Level(kSettings, "<GameObjects>" + b + second + "</GameObjects>"),
       {"count missing", "", "GameObjectsCount is missing", 2}},
      {Level("", "<GameObjects GameObjectsCount='1'>" + b + "</GameObjects>"),
       {"no Settings", "", "no Settings element", 1}},
      {Level(kSettings, "<GameObjects GameObjectsCount='1'>" + zeroGuid + "</GameObjects>"),
       {"zero GUID", "", "is not an object id", 1}},
      {Level(kSettings, "<GameObjects GameObjectsCount='1'>" + badGuid + "</GameObjects>"),
       {"bad GUID", "", "is not an object id", 1}},
      {Level(kSettings, "<GameObjects GameObjectsCount='1'>" + noTransform + "</GameObjects>"),
       {"no Transform", "", "has no Transform", 1}},
      {Level(kSettings, "<GameObjects GameObjectsCount='1'>" + unknown + "</GameObjects>"),
       {"unknown component", "", "unknown component \"Jetpack\"", 1}},
      {Level(kSettings, "<GameObjects GameObjectsCount='1'>" + cutTransform + "</GameObjects>"),
       {"cut component", "", "Object \"A\": component \"Transform\" is incomplete", 1}},
      {Level("<Settings><Gamma Value='2'/></Settings>", "<GameObjects GameObjectsCount='1'>" + cutTransform + "</GameObjects>"),
       {"cut component after cut settings", "", "component \"Transform\" is incomplete", 1}},
      {"<?xml version='1.0'?><!-- note -->" + Level(kSettings, "<GameObjects GameObjectsCount='1'>" + b + "</GameObjects>"),
       {"declaration and comment first", "", "", 1}},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(expected.name);
    factory.LevelClear();
    // The log keeps growing across the cases, and some share the same message, so the lines are
    // counted beforehand and exactly one more is expected.
    const int linesBefore = expected.logged[0] ? log.CountLinesWith(expected.logged) : 0;
    // Faulty content is not a parse failure: the load must succeed even though something is
    // logged.
    ASSERT_TRUE(LoadText(text));
    EXPECT_EQ(factory.mObjects.Objects().size(), expected.objectsLoaded);
    if (expected.logged[0]) {
      EXPECT_EQ(log.CountLinesWith(expected.logged), linesBefore + 1) << log.Text();
    }
    for (Composition* object : factory.mObjects.Objects()) {
      // Holds for the case without a Transform too, which therefore must have been given one.
      ASSERT_NE(object->GetTransform(), nullptr);
      EXPECT_EQ(object->mFirstComponent, object->GetTransform()) << "the Transform comes first";
      // An unreadable or zero GUID is replaced by a fresh id, because 0 is used for "no object".
      EXPECT_NE(object->mId, 0u);
    }
  }
}

TEST_F(LevelFileTest, MissingOrMalformedFilesDoNotParse) {
  // Three ways to fail: no file, tags that do not match, and an empty file.
  EXPECT_FALSE(Load(scratch / "absent.xml"));
  EXPECT_FALSE(LoadText("<L><Settings></L>"));
  EXPECT_FALSE(LoadText(""));
}

TEST_F(LevelFileTest, NamesWithBlanksAndAmpersandsSurviveASave) {
  Composition* object = factory.FindObject(factory.mObjects.CreateEmpty("Rock & Roll 2"));
  // As a signed number this is 2^64 - 16 - 2^64 = -16, the text looked for below. No object has
  // this id, yet it must come through the save and load unchanged.
  object->mParent = 0xFFFFFFFFFFFFFFF0ull;  // at or above 2^63: written as a negative decimal
  const std::string saved = SaveAndRead("names");
  EXPECT_NE(saved.find("GameObjectName=\"Rock &amp; Roll 2\""), std::string::npos) << saved;
  EXPECT_NE(saved.find("<Parent Value=\"-16\"/>"), std::string::npos);
  factory.LevelClear();
  ASSERT_TRUE(Load(scratch / "names.xml"));
  ASSERT_EQ(factory.mObjects.Objects().size(), 1u);
  EXPECT_EQ(factory.mObjects.Objects()[0]->mName, "Rock & Roll 2");
  EXPECT_EQ(factory.mObjects.Objects()[0]->mParent, 0xFFFFFFFFFFFFFFF0ull);
}

TEST_F(LevelFileTest, FailedSaveKeepsTheOldFile) {
  const std::string target = scratch / "kept.xml";
  OrxTest::WriteWholeFile(target, "old contents");
  fs::create_directories(scratch / "kept.xml.dir");
  // The writer does not create missing folders; it reports failure.
  EXPECT_FALSE(WriteLevelFile(scratch / "no-such-folder/level.xml", "level", factory.mObjects));
  // A target that is a folder cannot be replaced by a file.
  EXPECT_FALSE(WriteLevelFile(scratch / "kept.xml.dir", "level", factory.mObjects));
  EXPECT_EQ(OrxTest::ReadWholeFile(target), "old contents");
  EXPECT_GE(log.CountLinesWith("[ERROR] Level not saved"), 2);
}

TEST_F(LevelFileTest, LevelNamesThatAreNoFileNamesAreRefused) {
  // Refused are the empty name, both kinds of slash, the parent folder and control characters,
  // since a level name ends up as a file name.
  for (const char* bad : {"", "a/b", "a\\b", "..", "up/../x", "tab\tname", "bell\x07"})
    EXPECT_FALSE(IsValidLevelName(bad)) << bad;
  // A single dot inside a name is fine. The first letter of the last name lies outside ASCII, so
  // its bytes are negative where char is signed; a control-character test on plain char would
  // wrongly refuse it.
  for (const char* good : {"Level1", "temp", "My Level", "level.v2", "Über"}) EXPECT_TRUE(IsValidLevelName(good)) << good;
}

// Three objects with ids 1, 2, 3; parents[i] is object i+1's parent id (0: none).
std::string ChainLevel(const std::vector<int>& parents, const std::string& countAttribute) {
  std::string objects;
  for (size_t i = 0; i < parents.size(); ++i) {
    const std::string id = std::to_string(i + 1);
    std::string children;
    // Derives the child lists from the parents so that both directions agree. For {3, 1, 2},
    // object 1 lists 2 as its child, object 2 lists 3, and object 3 lists 1.
    for (size_t j = 0; j < parents.size(); ++j)
      if (parents[j] == int(i + 1)) children += "<Item Value='" + std::to_string(j + 1) + "'/>";
    // Each object's X is its own id, so a world position reveals which parents were added up.
    objects += "<O" + id + " GameObjectName='O" + id + "'><ObjectTag Value='0'/><GUID Value='" + id +
               "'/><Active Value='true'/><Parent Value='" + std::to_string(parents[i]) + "'/><Children>" + children +
               "</Children><Transform><Active Value='true'/><Translation X='" + id +
               "' Y='0' Z='0'/><Scale X='1' Y='1' Z='1'/><Rotation M00='1' M01='0' M02='0' M10='0' M11='1' "
               "M12='0' M20='0' M21='0' M22='1'/></Transform></O" + id + ">";
  }
  // countAttribute follows the element name directly and must bring its own leading space; an
  // empty string leaves the count out.
  return Level(kSettings, "<GameObjects" + countAttribute + ">" + objects + "</GameObjects>");
}

TEST_F(LevelFileTest, ParentCyclesAreBrokenWhenTheLevelIsApplied) {
  struct Case {
    const char* what;
    std::vector<int> parents;
    int cycles;
  };
  // parents[i] belongs to object i + 1. In {0, 3, 2} objects 2 and 3 name each other while 1 is a
  // root, which makes one cycle; {0, 1, 2} is the plain chain 1, 2, 3 and must not be reported.
  const Case cases[] = {
      {"three objects in a ring", {3, 1, 2}, 1},
      {"an object its own parent", {1, 0, 0}, 1},
      {"a chain into a ring", {0, 3, 2}, 1},
      {"a sound chain", {0, 1, 2}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    factory.LevelClear();
    // Earlier cases have already logged such lines, so the count is taken as a starting point.
    const int before = log.CountLinesWith("closes a cycle");
    ASSERT_TRUE(LoadText(ChainLevel(c.parents, "")));
    ASSERT_EQ(factory.mObjects.Objects().size(), 3u);
    EXPECT_EQ(log.CountLinesWith("closes a cycle"), before + c.cycles) << log.Text();
    for (Composition* object : factory.mObjects.Objects()) {
      // Every chain of parents ends at a root within the level's size.
      int depth = 0;
      // The bound inside the loop matters: with a ring left unbroken the walk would not end, and
      // the assertion stops it at the fourth step.
      for (Composition* up = object; up; up = up->GetParent()) ASSERT_LE(++depth, 3) << object->mName;
      if (Composition* parent = object->GetParent()) {
        const auto& siblings = parent->mChildren;
        // The links must agree both ways, so cutting a parent may not leave the child lists out of
        // step.
        EXPECT_NE(std::find(siblings.begin(), siblings.end(), object->mId), siblings.end());
      }
    }
  }
  // The walk up from the file's first object (1, 3, 2) comes back to it: the last link on the
  // way, 2's, closes the ring, so 2 becomes the root and the others keep their parents.
  factory.LevelClear();
  ASSERT_TRUE(LoadText(ChainLevel({3, 1, 2}, "")));
  EXPECT_EQ(Named("O2")->mParent, 0u);
  EXPECT_EQ(Named("O1")->mParent, 3u);
  EXPECT_EQ(Named("O3")->mParent, 2u);
  // O1 hangs under O3, which hangs under O2. Scales are 1 and rotations are the identity, so the X
  // values simply add up to 6.
  EXPECT_EQ(Named("O1")->GetTransform()->GetWorldPosition().x, 1.0f + 3.0f + 2.0f);
}

TEST_F(LevelFileTest, ALevelLargerThanThePoolLoadsWhatFitsAndIsNotedAsPartlyLoaded) {
  GameObjectFactory small{2};
  // gFactory is pointed at the small factory for the duration of the test, and has to be set back
  // before small is destroyed.
  gFactory = &small;
  const std::string path = scratch / "big.xml";
  OrxTest::WriteWholeFile(path, ChainLevel({0, 0, 0}, " GameObjectsCount='3'"));
  // Parsing and applying are called directly because Load keeps the ParsedLevel to itself, and
  // objectsDropped is needed below.
  ParsedLevel level = ParseLevelFile(path);
  ApplyLevel(level, small.mObjects);
  EXPECT_EQ(small.mObjects.Objects().size(), 2u);
  EXPECT_EQ(level.objectsDropped, 1);
  EXPECT_EQ(log.CountLinesWith("1 of its 3 objects were not loaded"), 1) << log.Text();
  EXPECT_EQ(log.CountLinesWith("pool full"), 0) << "one line for the whole file";
  EXPECT_TRUE(small.mObjects.LoadedPartly(path));

  // The note outlives the level until the file is read whole.
  small.LevelClear();
  EXPECT_TRUE(small.mObjects.LoadedPartly(path));
  // The same path now holds two objects, which fit the pool of two; loading them all removes the
  // note.
  OrxTest::WriteWholeFile(path, ChainLevel({0, 0}, " GameObjectsCount='2'"));
  ParsedLevel smaller = ParseLevelFile(path);
  ApplyLevel(smaller, small.mObjects);
  EXPECT_FALSE(small.mObjects.LoadedPartly(path));
  // Clears while small is still the current factory, then switches back.
  small.LevelClear();
  gFactory = &factory;
}

TEST_F(LevelFileTest, NamesWithControlCharactersAreWrittenAsWellFormedXml) {
  // The length is given explicitly: 4 letters, one control character, 4 letters and another
  // control character make 10.
  factory.mObjects.CreateEmpty(std::string("Bell\x07Name\x01", 10));
  factory.mObjects.CreateEmpty("Tab\tand\nbreak");
  const std::string saved = SaveAndRead("control");
  // unsigned char keeps bytes above 0x7F from turning negative and failing the test. Tab, newline
  // and carriage return are the control characters XML permits.
  for (unsigned char c : saved) EXPECT_TRUE(c >= 0x20 || c == '\t' || c == '\n' || c == '\r') << int(c);
  // One line, not two: the second name contains nothing XML forbids.
  EXPECT_EQ(log.CountLinesWith("characters XML cannot hold"), 1) << log.Text();
  factory.LevelClear();
  ASSERT_TRUE(Load(scratch / "control.xml"));
  // Each forbidden character comes back as a question mark, so such a name is changed for good by
  // a save.
  EXPECT_NE(Named("Bell?Name?"), nullptr);
  // XML parsers may turn a raw tab or newline in an attribute into a space, so both surviving
  // shows that the writer and the reader agree on how they are spelled.
  EXPECT_NE(Named("Tab\tand\nbreak"), nullptr);
}

}  // namespace
