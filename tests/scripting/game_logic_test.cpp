/*
 * Drives GameLogicSystem through the life of a script module: install, load, refusal, reload and
 * exit. Build copies a test module to the place the system watches, Start makes and initialises
 * the system, and Update then both notices a newer build and runs the behaviour passes. The tests
 * read the outcome from the behaviours' reflected fields, the captured log and the files in the
 * scratch folder. Contact callbacks also need PhysicsSystem::Step to run before Update in a frame.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "GameSession.h"
#include "core/CoreEngine.h"
#include "objects/ComponentType.h"
#include "objects/GameObjectFactory.h"
#include "objects/LevelFile.h"
#include "objects/Serializer.h"
#include "objects/Transform.h"
#include "physics/Body.h"
#include "physics/PhysicsSystem.h"
#include "physics/Polyhedron.h"
#include "platform/Clock.h"
#include "platform/SharedLibrary.h"
#include "scripting/GameLogicSystem.h"
#include "scripting/IObjectBehaviour.h"
#include "scripting/ObjectScriptManager.h"
#include "support/CapturedLog.h"
#include "support/TestFolders.h"

using namespace Framework;
namespace fs = std::filesystem;

namespace {

const std::string kModules = ORX_TEST_MODULE_DIR;

// Gives a reference to the field itself, so a test can assign through it as well as read. The cast
// is unchecked, so the name must belong to an int field; at() throws for a name the behaviour does
// not have. Ask again after a reload, since the reference does not outlive the behaviour.
int& IntField(IObjectBehaviour& behaviour, const char* name) {
  std::map<std::string, void*> fields;
  behaviour.GetFields(fields);
  return *static_cast<int*>(fields.at(name));
}

// A game folder with the script project beside it, an engine that only keeps the game state,
// and a factory that knows the script manager.
class GameLogicTest : public ::testing::Test {
 protected:
  GameLogicTest() {
    fs::create_directories(scratch / "game/Resources/Scripts/Release");
    fs::create_directories(scratch / "game/Resources/SavedData");
    fs::create_directories(scratch / "Scripts/x64/Release");
    // The global points into this fixture, so the destructor has to clear it or the next test
    // would start with a dangling pointer.
    gCoreEngine = &engine;
    RegisterEngineComponentTypes(factory.mRegistry);
  }
  ~GameLogicTest() override {
    // Reset by hand so that the system shuts down while gCoreEngine is still set. Left to member
    // destruction it would go after this body, with the pointer already null.
    logic.reset();
    gCoreEngine = nullptr;
  }
  // Puts a module where the script project's build puts it, with a write time later than any
  // seen so far.
  void Build(const std::string& variant) { BuildFrom(kModules + "/" + variant + ".so"); }
  void BuildFrom(const std::string& module) {
    // The name is the same for each variant, so a later build replaces the earlier one as a real
    // rebuild would.
    const fs::path watched = scratch / "Scripts/x64/Release/Scripts2.so";
    fs::copy_file(module, watched, fs::copy_options::overwrite_existing);
    // Two builds in one test can fall within the same tick of the file clock. Stepping by 10
    // seconds keeps them apart: the first is stamped 10 seconds after the fixture was made, the
    // second 20.
    buildTime += std::chrono::seconds(10);
    fs::last_write_time(watched, buildTime);
  }
  // A second Start in one test needs logic.reset() first: make_unique builds the new system before
  // the assignment destroys the old one.
  void Start() {
    logic = std::make_unique<GameLogicSystem>();
    // The tests expect the first Update after a Build to reload at once, so there must be no
    // waiting time.
    logic->mReloadSettleSeconds = 0.0;
    logic->Initialize();
  }
  ObjectScriptManager* ObjectWithScripts(std::initializer_list<const char*> scripts) {
    const ObjectId id = factory.mObjects.CreateEmpty("scripted");
    auto* manager = static_cast<ObjectScriptManager*>(factory.AddComponent(id, "ObjectScriptManager"));
    // The result of AddScript is dropped on purpose: tests pass repeated and unknown names and
    // then look at the log and the live behaviours.
    for (const char* script : scripts) manager->AddScript(script);
    return manager;
  }

  // A box body the way a level file makes one: fields read, then each component initialised.
  ObjectId AddBox(gmath::vec3 position, gmath::vec3 scale, BodyType type, bool ghost) {
    Composition* object = factory.FindObject(factory.mObjects.CreateEmpty("box"));
    object->GetTransform()->Translation = position;
    object->GetTransform()->Scale = scale;
    auto* body = static_cast<Body*>(factory.mRegistry.CreateComponent(*object, "Body"));
    auto* box = static_cast<Polyhedron*>(factory.mRegistry.CreateComponent(*object, "Polyhedron"));
    body->mBodyType = int(type);
    // Without gravity a dynamic box stays where it is put, so contact depends on the positions
    // alone.
    body->GravityScale = 0.0f;
    box->Ghost = ghost;
    for (Component* c = object->mFirstComponent; c; c = c->mNext) {
      // The owner id is set before the component's own Initialize, which can then find its object.
      // The transform gets the id but no Initialize call.
      c->mOwner = object->mId;
      if (c != object->GetTransform()) c->Initialize();
    }
    return object->mId;
  }

  // Declared first and so destroyed last: lines logged while the other members go down are still
  // captured.
  OrxTest::CapturedLog log;
  OrxTest::ScratchFolder scratch;
  // Built from scratch and destroyed before it. Relative paths in the tests, such as
  // Resources/Scripts/Release, start at this folder.
  OrxTest::ScopedWorkingFolder workingFolder{scratch / "game"};
  Platform::ManualClock clock;
  CoreEngine engine{clock};
  PhysicsSystem physics;  // before the factory: objects go before the world they live in
  GameObjectFactory factory{64};
  std::unique_ptr<GameLogicSystem> logic;
  fs::file_time_type buildTime = fs::file_time_type::clock::now();
};

TEST_F(GameLogicTest, WithoutAModuleTheGameRunsWithoutBehaviours) {
  Start();
  EXPECT_FALSE(logic->CurrentModule().loaded);
  EXPECT_EQ(log.CountLinesWith("No script module"), 1);
  EXPECT_EQ(log.CountLinesWith("Fail Loaded DLL"), 1);
  ObjectScriptManager* manager = ObjectWithScripts({"Counter"});
  EXPECT_TRUE(manager->LiveBehaviours().empty());
  EXPECT_EQ(log.CountLinesWith("Fail to Create Counter Script"), 1);
  // There is nothing to compare here; the test passes if the passes cope with having no module and
  // no behaviours.
  logic->Update(0.016f);
}

TEST_F(GameLogicTest, AFreshBuildIsInstalledAndLoaded) {
  Build("v1");
  Start();
  ASSERT_TRUE(logic->CurrentModule().loaded) << log.Text();
  // The build is installed in the game folder under a name of its own, not used under the watched
  // name Scripts2.so.
  EXPECT_TRUE(fs::exists("Resources/Scripts/Release/Scripts.so"));
  EXPECT_EQ(logic->ScriptNames(), (std::vector<std::string>{"Counter", "Other"}));
  // Three adds leave one live behaviour: the repeated name and the unknown one are each turned
  // down with a log line.
  ObjectScriptManager* manager = ObjectWithScripts({"Counter", "Counter", "Nope"});
  EXPECT_EQ(manager->LiveBehaviours().size(), 1u);
  EXPECT_EQ(log.CountLinesWith("Script Exist"), 1);
  EXPECT_EQ(log.CountLinesWith("Fail to Create Nope Script"), 1);
}

TEST_F(GameLogicTest, ModulesMissingAnExportOrOfAnotherVersionAreRefusedBeforeBinding) {
  struct Case {
    const char* variant;
    const char* reason;
  };
  for (Case c : {Case{"missing_export", "does not export UpdateDialogSystem"},
                 Case{"wrong_abi", "script interface version 2"}}) {
    SCOPED_TRACE(c.variant);
    // Clears what an earlier round may have installed, so that Start can only meet this round's
    // variant. With no file there, remove just returns false.
    fs::remove("Resources/Scripts/Release/Scripts.so");
    Build(c.variant);
    Start();
    EXPECT_FALSE(logic->CurrentModule().loaded);
    EXPECT_TRUE(logic->ScriptNames().empty()) << "nothing was bound";
    // The log runs on through both rounds, yet the count stays 1 because each variant has its own
    // reason.
    EXPECT_EQ(log.CountLinesWith(c.reason), 1) << log.Text();
    logic.reset();
  }
}

TEST_F(GameLogicTest, ATruncatedModuleIsRefused) {
  const std::string module = OrxTest::ReadWholeFile(kModules + "/v1.so");
  // The first third keeps the ELF header but loses the end of the file, like a copy that was cut
  // off.
  OrxTest::WriteWholeFile(scratch / "truncated.so", module.substr(0, module.size() / 3));
  BuildFrom(scratch / "truncated.so");
  Start();
  EXPECT_FALSE(logic->CurrentModule().loaded);
  EXPECT_EQ(log.CountLinesWith("Fail Loaded DLL"), 1) << log.Text();
}

TEST_F(GameLogicTest, ReloadsAlternateRecordsCarryStateAndUnloadTheOldModule) {
  Build("v1");
  Start();
  // In the editor, before a start, no passes run, so only the reload itself can change the fields
  // checked below.
  engine.mGameStateManager.mCurrent = kStateEditor;
  ObjectScriptManager* manager = ObjectWithScripts({"Counter", "Other"});
  IObjectBehaviour* counter = manager->GetBehaviour("Counter");
  IntField(*counter, "count") = 41;
  manager->GetBehaviour("Other")->enabled = false;

  Build("v2");
  logic->Update(0.016f);
  EXPECT_EQ(log.CountLinesWith("DLL ReLoaded at "), 1) << log.Text();
  EXPECT_EQ(&logic->CurrentModule(), &logic->CurrentModule());
  // Reloads swap between two files: Scripts.so at the start, Scripts1.so now, Scripts.so again
  // after the next build. A new module is therefore never written over the one in use.
  EXPECT_TRUE(fs::exists("Resources/Scripts/Release/Scripts1.so"));
  EXPECT_FALSE(Platform::SharedLibrary::IsLoaded("Resources/Scripts/Release/Scripts.so")) << "the old module is gone";
  // The pointer in counter is dead by now, as its object belonged to the unloaded module. The
  // behaviour has to be fetched again by name.
  IObjectBehaviour* reloaded = manager->GetBehaviour("Counter");
  ASSERT_NE(reloaded, nullptr);
  EXPECT_EQ(IntField(*reloaded, "count"), 41) << "fields carry over by name";
  // speed is the float 1.5 in v1 and the int 2 in v2. Its bits copied as they are would read as
  // 1069547520.
  EXPECT_EQ(IntField(*reloaded, "speed"), 2) << "a field whose type changed keeps the new default";
  EXPECT_FALSE(manager->GetBehaviour("Other")->enabled);
  EXPECT_EQ(IntField(*reloaded, "updates"), 0) << "not started: the editor runs no passes";

  Build("v1");
  logic->Update(0.016f);
  EXPECT_EQ(log.CountLinesWith("DLL ReLoaded at "), 2);
  EXPECT_FALSE(Platform::SharedLibrary::IsLoaded("Resources/Scripts/Release/Scripts1.so"));
  EXPECT_EQ(IntField(*manager->GetBehaviour("Counter"), "count"), 41);

  Build("v2");  // an odd number of reloads: the second record's file becomes the first's at exit
  logic->Update(0.016f);
  // The objects go first here, so the system shuts down with no live behaviours left.
  factory.LevelClear();
  logic.reset();
  EXPECT_TRUE(fs::exists("Resources/Scripts/Release/Scripts.so"));
  EXPECT_FALSE(fs::exists("Resources/Scripts/Release/Scripts1.so"));
}

TEST_F(GameLogicTest, AFailedReloadKeepsTheOldBehavioursRunning) {
  Build("v1");
  Start();
  engine.mGameStateManager.mCurrent = kStateEditor;
  ObjectScriptManager* manager = ObjectWithScripts({"Counter"});
  IObjectBehaviour* counter = manager->GetBehaviour("Counter");
  Build("wrong_abi");
  logic->Update(0.016f);
  EXPECT_EQ(log.CountLinesWith("Fail Loaded DLL"), 1);
  // Comparing pointers, not just names, shows that the behaviour was left alone and not made again
  // from the old module.
  EXPECT_EQ(manager->GetBehaviour("Counter"), counter);
  EXPECT_TRUE(logic->CurrentModule().loaded);
}

TEST_F(GameLogicTest, PassesRunInOrderBehindTheirGates) {
  Build("v1");
  Start();
  engine.mGameStateManager.mCurrent = 1;
  ObjectScriptManager* manager = ObjectWithScripts({"Counter"});
  logic->LevelStart();
  IObjectBehaviour& counter = *manager->GetBehaviour("Counter");
  EXPECT_EQ(IntField(counter, "initializes"), 1);
  EXPECT_EQ(IntField(counter, "starts"), 1);

  // One Update runs all four passes, each of them once.
  logic->Update(0.016f);
  EXPECT_EQ(IntField(counter, "alwaysUpdates"), 1);
  EXPECT_EQ(IntField(counter, "updates"), 1);
  EXPECT_EQ(IntField(counter, "physicsUpdates"), 1);
  EXPECT_EQ(IntField(counter, "lateUpdates"), 1);

  engine.mPaused = true;  // paused: AlwaysUpdate only
  logic->Update(0.016f);
  EXPECT_EQ(IntField(counter, "alwaysUpdates"), 2);
  EXPECT_EQ(IntField(counter, "updates"), 1);
  engine.mPaused = false;

  // The counters run on from step to step, so a closed gate shows as a number that stands still.
  counter.enabled = false;
  logic->Update(0.016f);
  EXPECT_EQ(IntField(counter, "alwaysUpdates"), 2) << "disabled behaviours run no pass";
  counter.enabled = true;

  *factory.FindObject(manager->mOwner)->GetActive() = false;
  logic->Update(0.016f);
  EXPECT_EQ(IntField(counter, "updates"), 1) << "an inactive owner runs nothing";
  *factory.FindObject(manager->mOwner)->GetActive() = true;

  engine.mGameStateManager.mCurrent = kStateEditor;  // editor, not started: nothing runs
  logic->Update(0.016f);
  // Still 2 since the pause, which also shows that the inactive owner above held back
  // AlwaysUpdate.
  EXPECT_EQ(IntField(counter, "alwaysUpdates"), 2);
  EXPECT_EQ(IntField(counter, "updates"), 1);
}

// A block resting in a static box (a floor, or a ghost zone) hears Enter, then Stay for as long
// as they touch, then Exit once it is moved away.
TEST_F(GameLogicTest, ContactsReachTheBehavioursCallbacksAfterThePhysicsPass) {
  struct Case {
    const char* what;
    bool ghost;
    // Names of Counter fields. silent is the enter count of the other kind of contact, which must
    // stay 0: a ghost box may not report collisions, nor a solid one triggers.
    const char *enters, *stays, *exits, *silent;
  };
  const Case cases[] = {
      {"collision", false, "collisionEnters", "collisionStays", "collisionExits", "triggerEnters"},
      {"trigger", true, "triggerEnters", "triggerStays", "triggerExits", "collisionEnters"},
  };
  Build("v1");
  Start();
  engine.mGameStateManager.mCurrent = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AddBox({0, -1, 0}, {10, 1, 10}, BodyType::Static, c.ghost);
    // The centres are 1.9 apart in height while the two scales add up to 2, so the boxes overlap
    // by 0.1 from the first frame.
    const ObjectId block = AddBox({0, 0.9f, 0}, {1, 1, 1}, BodyType::Dynamic, false);
    auto* manager = static_cast<ObjectScriptManager*>(factory.AddComponent(block, "ObjectScriptManager"));
    ASSERT_TRUE(manager->AddScript("Counter"));
    IObjectBehaviour& counter = *manager->GetBehaviour("Counter");
    // Step finds the contacts and Update passes them on, so in this order a single frame is enough
    // for a touch to be heard.
    auto frame = [&] {
      physics.Step(0.016f);
      logic->Update(0.016f);
    };

    // Enter and the first Stay arrive in the same frame, which is why three frames of contact give
    // one enter and three stays.
    frame();
    EXPECT_EQ(IntField(counter, c.enters), 1);
    EXPECT_EQ(IntField(counter, c.stays), 1);
    frame();
    frame();
    EXPECT_EQ(IntField(counter, c.enters), 1) << "one enter per touch";
    EXPECT_EQ(IntField(counter, c.stays), 3);
    EXPECT_EQ(IntField(counter, c.exits), 0);

    // At a height of 50 the block is far from the box. Two frames follow, and the exit must still
    // be counted once.
    factory.FindObject(block)->GetTransform()->SetTranslation({0, 50, 0});
    frame();
    frame();
    EXPECT_EQ(IntField(counter, c.exits), 1);
    EXPECT_EQ(IntField(counter, c.stays), 3);
    EXPECT_EQ(IntField(counter, c.silent), 0);

    counter.enabled = false;  // a disabled behaviour hears nothing
    // Puts the block back in contact. An enter heard now would raise the count to 2.
    factory.FindObject(block)->GetTransform()->SetTranslation({0, 0.9f, 0});
    frame();
    EXPECT_EQ(IntField(counter, c.enters), 1);
    // Both rounds use the same places, so the solid floor and its contacts must be gone before the
    // ghost box is added.
    factory.LevelClear();
    physics.LevelExit();
  }
}

TEST_F(GameLogicTest, ScriptsTheModuleLacksAreKeptAndSavedBackWithFlagAndData) {
  Build("v1");
  Start();
  ObjectScriptManager* manager = ObjectWithScripts({});
  Serializer reader;
  // ScriptNames and Actives are parallel lists: Counter pairs with 1 and Missing with 0. The data
  // of Missing stands in an element named after the script.
  ASSERT_TRUE(reader.LoadText(
      "<ObjectScriptManager><Active Value='true'/>"
      "<ScriptNames><Item Value='Counter'/><Item Value='Missing'/></ScriptNames>"
      "<Actives><Item Value='1'/><Item Value='0'/></Actives>"
      "<Missing><Power Value='9'/></Missing></ObjectScriptManager>"));
  reader.EnterFirstChild();
  reader.NextSibling();
  manager->Deserialize(reader);
  EXPECT_EQ(manager->AttachedNames(), (std::vector<std::string>{"Counter", "Missing"}));
  EXPECT_TRUE(manager->GetBehaviour("Counter")->enabled);

  Serializer writer;
  writer.BeginRoot("ObjectScriptManager");
  manager->Serialize(writer);
  const std::string text = writer.SaveText();
  // No behaviour exists for Missing, yet its name, flag and data must all come back, or saving a
  // level with a module that lacks the script would lose them.
  EXPECT_NE(text.find("<Item Value=\"Missing\"/>"), std::string::npos) << text;
  EXPECT_NE(text.find("<Item Value=\"0\"/>"), std::string::npos) << text;
  EXPECT_NE(text.find("<Power Value=\"9\"/>"), std::string::npos) << text;
}

std::string SavedScripts(ObjectScriptManager& manager) {
  Serializer writer;
  writer.BeginRoot("ObjectScriptManager");
  manager.Serialize(writer);
  return writer.SaveText();
}

TEST_F(GameLogicTest, AScriptTheReloadedModuleLacksIsStillSavedAndAKeptScriptCanBeDeleted) {
  Build("v1");
  Start();
  engine.mGameStateManager.mCurrent = kStateEditor;
  ObjectScriptManager* manager = ObjectWithScripts({"Counter", "Other"});
  IObjectBehaviour& other = *manager->GetBehaviour("Other");
  // 9 and disabled both differ from what a new behaviour starts with, so finding them in the save
  // proves they came from this one.
  IntField(other, "count") = 9;
  other.enabled = false;

  Build("without_other");
  logic->Update(0.016f);
  ASSERT_EQ(log.CountLinesWith("DLL ReLoaded at "), 1) << log.Text();
  EXPECT_EQ(manager->GetBehaviour("Other"), nullptr);
  std::string saved = SavedScripts(*manager);
  EXPECT_NE(saved.find("<Item Value=\"Other\"/>"), std::string::npos) << saved;
  EXPECT_NE(saved.find("<Item Value=\"0\"/>"), std::string::npos) << "its flag stays" << saved;
  // Count is written by Other::Serialize, whose code leaves with the old module, so the data has
  // to be collected before that module is unloaded.
  EXPECT_NE(saved.find("<Count Value=\"9\"/>"), std::string::npos) << "its data stays" << saved;

  Build("v1");  // back in a module that has it: the kept state is its own again
  logic->Update(0.016f);
  ASSERT_NE(manager->GetBehaviour("Other"), nullptr);

  // Takes the script away once more, so that RemoveScript is tried on a name with no live
  // behaviour behind it.
  Build("without_other");
  logic->Update(0.016f);
  manager->RemoveScript("Other");
  saved = SavedScripts(*manager);
  // The bare name is searched for, which covers both the entry in the list and the data element.
  EXPECT_EQ(saved.find("Other"), std::string::npos) << saved;
  EXPECT_EQ(manager->AttachedNames(), std::vector<std::string>{"Counter"});
}

TEST_F(GameLogicTest, TheSampleModuleCarriesASpinnersSpeedAcrossARebuildInTheEditor) {
  const std::string sample = std::string(ORX_SOURCE_DIR) + "/Scripts/x64/Release/Scripts2.so";
  if (!fs::exists(sample)) GTEST_SKIP() << "the sample script module is not built";
  BuildFrom(sample);
  Start();
  engine.mGameStateManager.mCurrent = kStateEditor;
  ObjectScriptManager* manager = ObjectWithScripts({"Spinner"});
  ASSERT_NE(manager->GetBehaviour("Spinner"), nullptr) << log.Text();
  std::map<std::string, void*> fields;
  manager->GetBehaviour("Spinner")->GetFields(fields);
  *static_cast<float*>(fields.at("speed")) = 123.0f;

  // The same file again: only its later write time makes it count as a new build.
  BuildFrom(sample);
  logic->Update(0.016f);
  EXPECT_EQ(log.CountLinesWith("DLL ReLoaded at "), 1) << log.Text();
  // The old pointers lead into the behaviour that the reload replaced, so they are dropped and
  // asked for again.
  fields.clear();
  manager->GetBehaviour("Spinner")->GetFields(fields);
  EXPECT_EQ(*static_cast<float*>(fields.at("speed")), 123.0f);
}

TEST_F(GameLogicTest, ACloneStartsWithTheSourcesFieldValues) {
  Build("v1");
  Start();
  ObjectScriptManager* manager = ObjectWithScripts({"Counter"});
  // A new Counter starts at 0, so the clone can only have 7 from its source.
  IntField(*manager->GetBehaviour("Counter"), "count") = 7;
  const ObjectId copy = factory.mObjects.Clone(manager->mOwner);
  auto* copied = static_cast<ObjectScriptManager*>(factory.GetComponent(copy, kObjectScriptManager));
  ASSERT_NE(copied, nullptr);
  ASSERT_NE(copied->GetBehaviour("Counter"), nullptr);
  EXPECT_EQ(IntField(*copied->GetBehaviour("Counter"), "count"), 7);
}

}  // namespace
