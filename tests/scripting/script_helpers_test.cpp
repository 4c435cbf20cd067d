// The helper interfaces as a script module sees them: a test module calls each slot through the
// pointer the engine bound into it, and the tests look at what the engine did.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "core/CoreEngine.h"
#include "graphics/DebugDraw.h"
#include "graphics/GraphicsSystem.h"
#include "objects/ComponentType.h"
#include "physics/PhysicsScene.h"
#include "platform/Clock.h"
#include "scripting/GameLogicSystem.h"
#include "scripting/IObjectBehaviour.h"
#include "scripting/ObjectScriptManager.h"
#include "scripting/ScriptServices.h"
#include "scripting/modules/HelperProbe.h"
#include "scripting/ImGuiHelper.h"
#include "support/BareImGui.h"
#include "support/CapturedLog.h"
#include "support/TestFolders.h"

using namespace Framework;
namespace fs = std::filesystem;

namespace {

// The values index callers, so they have to run from 0 and stay in step with that array's size of
// 3.
enum Interface { kFactorySlots, kRaycasterSlots, kUISlots };

// Returns the behaviour's own field, so a test can write through it as well as read. The name must
// belong to an int field, since the cast is unchecked; an unknown name throws. The reference is
// good only as long as the behaviour lives.
int& IntField(IObjectBehaviour& behaviour, const char* name) {
  std::map<std::string, void*> fields;
  behaviour.GetFields(fields);
  return *static_cast<int*>(fields.at(name));
}

// Whether some log line ends with exactly this text.
bool LoggedLine(const std::string& log, const std::string& text) {
  std::istringstream lines(log);
  // Looks for the text with its " : " separator at the very end of a line, so -42 matches a line
  // ending in " : -42" but not one ending in "x-42". The length test comes first because the sizes
  // are unsigned, and the subtraction would wrap on a shorter line.
  for (std::string line; std::getline(lines, line);)
    if (line.size() >= text.size() + 3 && line.compare(line.size() - text.size() - 3, std::string::npos, " : " + text) == 0)
      return true;
  return false;
}

// Adds 1 for each queued vertex whose packed colour is exactly equal, alpha included.
size_t VerticesOfColour(uint32_t colour) {
  size_t count = 0;
  for (const DebugVertex& vertex : gDebugDraw.Vertices()) count += vertex.color == colour;
  return count;
}

// The helper module loaded and bound by a game-logic system, over a physics world whose factory
// also knows the script manager.
class ScriptHelpersTest : public ::testing::Test {
 protected:
  // The order counts: the folders and the module file must be in place and gCoreEngine set before
  // Initialize loads the module, and the slot callers can be looked up only after that.
  ScriptHelpersTest() {
    fs::create_directories(scratch / "game/Resources/Scripts/Release");
    fs::create_directories(scratch / "game/Resources/SavedData");
    fs::create_directories(scratch / "game/Resources/Archetype");
    fs::create_directories(scratch / "Scripts/x64/Release");
    // The test module takes the file name and place of a built script project, beside the game
    // folder that serves as working folder.
    fs::copy_file(std::string(ORX_TEST_MODULE_DIR) + "/helpers.so", scratch / "Scripts/x64/Release/Scripts2.so");
    gCoreEngine = &engine;
    // Current and next are equal, so no change of state is pending until a test asks for one.
    engine.mGameStateManager.mCurrent = engine.mGameStateManager.mNext = 1;
    // Has to be done before AddManager, which creates the component through this registry by its
    // name.
    scene.factory.mRegistry.Register<ObjectScriptManager>(kObjectScriptManager);
    // The debug drawing is global, so shapes left by an earlier test would spoil the vertex
    // counts.
    gDebugDraw.Clear();
    logic = std::make_unique<GameLogicSystem>();
    logic->Initialize();
    // Stores each function under the index of its interface. Call checks for a null entry before
    // using it.
    for (auto [which, symbol] : {std::pair{kFactorySlots, "CallFactorySlot"}, std::pair{kRaycasterSlots, "CallRaycasterSlot"},
                                 std::pair{kUISlots, "CallUISlot"}})
      callers[which] = reinterpret_cast<CallSlotFn>(logic->CurrentModule().library.Symbol(symbol));
  }
  // The system goes first, while gCoreEngine still points to a live engine. The services are
  // emptied because the tests fill them with lambdas that refer to their own local variables, and
  // those are gone by now.
  ~ScriptHelpersTest() override {
    logic.reset();
    gCoreEngine = nullptr;
    gScriptServices = {};
    gDebugDraw.Clear();
  }

  // Works on its own copy of the probe and returns it with the results filled in. The caller's
  // probe stays as it was and can be used for several slots in a row.
  HelperProbe Call(Interface which, int slot, HelperProbe probe = {}) {
    // Reports a missing module with the log instead of calling through a null pointer; the bound
    // check then fails as well.
    if (!callers[which]) ADD_FAILURE() << "the helper module is not loaded:\n" << log.Text();
    else callers[which](slot, probe);
    EXPECT_TRUE(probe.bound) << "slot " << slot;
    return probe;
  }
  // The id must belong to an existing object, because the lookup is dereferenced unchecked.
  // Scripts are added in the order given.
  ObjectScriptManager* AddManager(ObjectId id, std::initializer_list<const char*> scripts) {
    Composition* object = scene.Object(id);
    auto* manager = static_cast<ObjectScriptManager*>(scene.factory.mRegistry.CreateComponent(*object, "ObjectScriptManager"));
    // Set before the first script is added, so that AddScript works on a manager that already has
    // its owner.
    manager->mOwner = id;
    for (const char* script : scripts) manager->AddScript(script);
    return manager;
  }
  // Gives null for a null object, so a failed clone can be passed straight in.
  static ObjectScriptManager* ManagerOf(IComposition* object) {
    return static_cast<ObjectScriptManager*>(object ? object->GetComponent(kObjectScriptManager) : nullptr);
  }

  // The declaration order carries dependencies: the working folder needs the scratch folder, and
  // the engine takes the clock. The log comes first and so also catches what the other members
  // report while they are built.
  OrxTest::CapturedLog log;
  OrxTest::ScratchFolder scratch;
  OrxTest::ScopedWorkingFolder workingFolder{scratch / "game"};
  Platform::ManualClock clock;
  CoreEngine engine{clock};
  OrxTest::PhysicsScene scene;
  std::unique_ptr<GameLogicSystem> logic;
  CallSlotFn callers[3] = {};
};

TEST_F(ScriptHelpersTest, SoundAndVideoSlotsReachTheirServicesWithClampedVolumeAndSecondsAsMilliseconds) {
  // Starts outside the valid range, so a slot that does not reach its service cannot pass by
  // accident.
  float stored = -1.0f;
  double position = -1.0;
  std::string played;
  std::vector<std::string> calls;
  gScriptServices.setMasterVolume = [&](float volume) { stored = volume; };
  gScriptServices.masterVolume = [&] { return stored; };
  gScriptServices.playVideo = [&](const std::string& name) { played = name; };
  gScriptServices.stopVideo = [&] { calls.push_back("stop"); };
  gScriptServices.pauseVideo = [&] { calls.push_back("pause"); };
  gScriptServices.resumeVideo = [&] { calls.push_back("resume"); };
  gScriptServices.setVideoPosition = [&](double milliseconds) { position = milliseconds; };
  gScriptServices.videoPosition = [&] { return 1250.0; };
  gScriptServices.isVideoPlaying = [] { return true; };
  gScriptServices.videoName = [] { return std::string("Intro.mp4"); };

  // Covers values above, at, below and inside the range, and NaN. NaN compares false with every
  // number, so clamping by plain comparisons could let it through; it has to end as 0.
  for (auto [set, expected] : {std::pair{1.7f, 1.0f}, std::pair{1.0f, 1.0f}, std::pair{-0.2f, 0.0f},
                               std::pair{0.4f, 0.4f}, std::pair{std::nanf(""), 0.0f}}) {
    HelperProbe probe;
    probe.number = set;
    Call(kFactorySlots, 1, probe);
    EXPECT_EQ(stored, expected) << set;
    // Slot 2 reads the volume back through the service, so it must give the clamped number and not
    // the one passed in.
    EXPECT_EQ(Call(kFactorySlots, 2).numberResult, expected);
  }
  HelperProbe play;
  play.text = "Intro.mp4";
  Call(kFactorySlots, 4, play);
  EXPECT_EQ(played, "Intro.mp4");
  // One call each, in this order, so the recorded list shows that no two of the slots are swapped.
  for (int slot : {5, 6, 7}) Call(kFactorySlots, slot);
  EXPECT_EQ(calls, (std::vector<std::string>{"stop", "pause", "resume"}));
  HelperProbe seek;
  seek.seconds = 2.5;
  Call(kFactorySlots, 8, seek);
  // Scripts count in seconds and the service in milliseconds: 2.5 becomes 2500 here, and 1250
  // comes back as 1.25 below.
  EXPECT_EQ(position, 2500.0);
  EXPECT_EQ(Call(kFactorySlots, 9).secondsResult, 1.25);
  EXPECT_TRUE(Call(kFactorySlots, 10).flagResult);
  EXPECT_EQ(Call(kFactorySlots, 11).textResult, "Intro.mp4");
}

TEST_F(ScriptHelpersTest, WithoutTheServicesTheSlotsDoNothingAndSaySoOnce) {
  // No service is set in this test, so the functions behind these slots are empty and must not be
  // called.
  for (int slot : {1, 4, 5, 8}) Call(kFactorySlots, slot);
  // Full volume is the answer when nobody can be asked, while the video slots answer false and 0.
  EXPECT_EQ(Call(kFactorySlots, 2).numberResult, 1.0f);
  EXPECT_FALSE(Call(kFactorySlots, 10).flagResult);
  EXPECT_EQ(Call(kFactorySlots, 9).secondsResult, 0.0);
  // Five video calls (slots 4, 5, 8, 10 and 9) share one line, and so do the two volume calls of
  // slots 1 and 2.
  EXPECT_EQ(log.CountLinesWith("Scripts asked for video"), 1);
  EXPECT_EQ(log.CountLinesWith("Scripts asked for the master volume"), 1);
}

TEST_F(ScriptHelpersTest, PauseLeavesOnlyTheAlwaysUpdatesAndUnpausingSwitchesPhysicsBackOn) {
  ObjectScriptManager* manager = AddManager(scene.factory.mObjects.CreateEmpty("Player"), {"Counter"});
  IObjectBehaviour& counter = *manager->GetBehaviour("Counter");
  logic->LevelStart();
  // One ordinary frame before the pause, giving both counters a 1 to start from.
  logic->Update(0.016f);
  HelperProbe pause;
  pause.flag = true;
  Call(kFactorySlots, 13, pause);
  EXPECT_TRUE(engine.mPaused);
  EXPECT_FALSE(scene.physics.mPhysicsActive);
  // Slot 3 reads back the pause that slot 13 has just set.
  EXPECT_TRUE(Call(kFactorySlots, 3).flagResult);
  logic->Update(0.016f);
  logic->Update(0.016f);
  // One frame before the pause and two during it make 3 for the counter that ignores pausing,
  // whereas the ordinary one stays at 1.
  EXPECT_EQ(IntField(counter, "alwaysUpdates"), 3);
  EXPECT_EQ(IntField(counter, "updates"), 1);

  scene.physics.mPhysicsActive = false;  // as the editor's switch would leave it
  // A fresh probe has its flag off, which makes this the unpausing call.
  Call(kFactorySlots, 13, HelperProbe{});
  EXPECT_FALSE(engine.mPaused);
  EXPECT_TRUE(scene.physics.mPhysicsActive);
  logic->Update(0.016f);
  EXPECT_EQ(IntField(counter, "updates"), 2);
}

TEST_F(ScriptHelpersTest, TheFrameTimePointerFollowsTheFramesTheBehavioursRun) {
  // Fetched once and read again after later frames, so the engine has to keep writing to the same
  // address.
  const float* frameTime = Call(kFactorySlots, 26).pointerResult;
  ASSERT_NE(frameTime, nullptr);
  EXPECT_EQ(*frameTime, 0.0f);
  logic->Update(0.0125f);
  EXPECT_EQ(*frameTime, 0.0125f);
  // Set directly on the engine, so the check does not depend on the pause slot.
  engine.mPaused = true;
  logic->Update(0.5f);
  EXPECT_EQ(*frameTime, 0.0125f) << "a paused frame keeps the last time";
}

TEST_F(ScriptHelpersTest, CloningCopiesTheObjectAndStartsItsBehavioursAtOnce) {
  const ObjectId crate = scene.AddBox({{0.0f, 2.0f, 0.0f}}, "Crate");
  const ObjectId child = scene.factory.mObjects.CreateEmpty("Lid");
  // Gives the crate a child, so that the clone's child count shows whether children are copied
  // too.
  scene.Object(child)->SetParent(crate);
  IObjectBehaviour& original = *AddManager(crate, {"Counter"})->GetBehaviour("Counter");
  // Written into the live behaviour, so a 7 in the clone can only have come from copying the field
  // values.
  IntField(original, "count") = 7;
  const ObjectId plain = scene.factory.mObjects.CreateEmpty("Plain");

  HelperProbe clone;
  clone.object = scene.Object(crate);
  IComposition* copy = Call(kFactorySlots, 24, clone).objectResult;
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, scene.Object(crate));
  EXPECT_EQ(copy->GetName(), "Crate");
  EXPECT_EQ(copy->GetChildren().size(), 1u);
  IObjectBehaviour& copied = *ManagerOf(copy)->GetBehaviour("Counter");
  EXPECT_EQ(IntField(copied, "count"), 7);
  EXPECT_EQ(IntField(copied, "initializes"), 1);
  // No LevelStart runs in this test, so the single start must have happened inside the clone call;
  // the original stays at 0 for the same reason.
  EXPECT_EQ(IntField(copied, "starts"), 1);
  EXPECT_EQ(IntField(original, "starts"), 0) << "only the clone is started";

  clone.object = scene.Object(plain);
  EXPECT_NE(Call(kFactorySlots, 24, clone).objectResult, nullptr) << "an object without scripts clones too";
  // A null object is a permitted argument and simply yields null.
  clone.object = nullptr;
  EXPECT_EQ(Call(kFactorySlots, 24, clone).objectResult, nullptr);

  HelperProbe find;
  find.text = "Crate";
  // The clone kept its name, so two objects are now called Crate. The single find must return the
  // older one, and slot 23 must return both.
  EXPECT_EQ(Call(kFactorySlots, 22, find).objectResult, scene.Object(crate)) << "the first in creation order";
  EXPECT_EQ(Call(kFactorySlots, 23, find).objectsResult.size(), 2u);
  // Names are compared with regard to case, so the small letter finds nothing.
  find.text = "crate";
  EXPECT_EQ(Call(kFactorySlots, 22, find).objectResult, nullptr);

  HelperProbe destroy;
  destroy.object = copy;
  // Counted before destroying, to show first that the number stays the same and then by how much
  // it falls.
  const size_t before = scene.factory.mObjects.Objects().size();
  Call(kFactorySlots, 25, destroy);
  // Destroying null must change nothing, which the count after the factory's update confirms.
  destroy.object = nullptr;
  Call(kFactorySlots, 25, destroy);
  EXPECT_EQ(scene.factory.mObjects.Objects().size(), before) << "destruction waits for the factory's update";
  scene.factory.Update(0.016f);
  EXPECT_EQ(scene.factory.mObjects.Objects().size(), before - 2) << "the clone and its child";
  EXPECT_NE(scene.factory.FindObject(crate), nullptr);
}

TEST_F(ScriptHelpersTest, ArchetypeInstancesStartTheirBehavioursAndUnknownNamesMakeNothing) {
  const ObjectId crate = scene.factory.mObjects.CreateEmpty("Barrel");
  AddManager(crate, {"Counter"});
  // Turns the existing object into the archetype's first instance, which is why two are counted
  // once another has been made.
  ASSERT_TRUE(scene.factory.mArchetypes.MakeArchetype(crate));
  HelperProbe make;
  make.text = "Barrel";
  IComposition* made = Call(kFactorySlots, 29, make).objectResult;
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(IntField(*ManagerOf(made)->GetBehaviour("Counter"), "starts"), 1);
  EXPECT_EQ(scene.factory.mArchetypes.Find("Barrel")->instances.size(), 2u);

  // Counted again because the unknown name must leave neither an object nor a new archetype
  // behind.
  const size_t count = scene.factory.mObjects.Objects().size();
  make.text = "Nope";
  EXPECT_EQ(Call(kFactorySlots, 29, make).objectResult, nullptr);
  EXPECT_EQ(scene.factory.mObjects.Objects().size(), count);
  EXPECT_EQ(scene.factory.mArchetypes.Find("Nope"), nullptr);
}

TEST_F(ScriptHelpersTest, SavedValuesGoToTheTablesAndReadingAnAbsentKeyAddsNothing) {
  HelperProbe probe;
  probe.text = "lives";
  // The four reading slots answer 0, false, 0 and an empty text for a key that was not saved.
  EXPECT_EQ(Call(kFactorySlots, 15, probe).integerResult, 0);
  EXPECT_FALSE(Call(kFactorySlots, 17, probe).flagResult);
  EXPECT_EQ(Call(kFactorySlots, 19, probe).numberResult, 0.0f);
  EXPECT_EQ(Call(kFactorySlots, 21, probe).textResult, "");
  // Looking a key up with a map's index operator would have inserted it with a default value; the
  // tables must still be empty.
  EXPECT_TRUE(logic->mSavedData.mInts.empty() && logic->mSavedData.mBools.empty() &&
              logic->mSavedData.mFloats.empty() && logic->mSavedData.mStrings.empty());

  probe.integer = 3;
  probe.flag = true;
  probe.number = 2.5f;
  // The value of the string slot travels in textResult, because text already holds the key.
  probe.textResult = "Ann Lee";
  // One probe serves all four writing slots, since each kind of value has a field of its own. The
  // same key may stand in all four tables at once.
  for (int slot : {14, 16, 18, 20}) Call(kFactorySlots, slot, probe);
  EXPECT_EQ(logic->mSavedData.mInts.at("lives"), 3);
  EXPECT_EQ(Call(kFactorySlots, 15, probe).integerResult, 3);
  EXPECT_TRUE(Call(kFactorySlots, 17, probe).flagResult);
  EXPECT_EQ(Call(kFactorySlots, 19, probe).numberResult, 2.5f);
  EXPECT_EQ(Call(kFactorySlots, 21, probe).textResult, "Ann Lee");

  // A key that would not read back as itself is refused where the script makes it.
  probe.text = "a\rb";
  for (int slot : {14, 16, 18, 20}) Call(kFactorySlots, slot, probe);
  // Adds up the four tables, so a single accepted write would make the sum differ from 0.
  EXPECT_EQ(logic->mSavedData.mInts.count("a\rb") + logic->mSavedData.mBools.count("a\rb") +
                logic->mSavedData.mFloats.count("a\rb") + logic->mSavedData.mStrings.count("a\rb"),
            0u);
  // One line for each of the four refused writes. The carriage return is spelled out as \x0D,
  // which keeps it from breaking the log line.
  EXPECT_EQ(log.CountLinesWith("[ERROR] The saved-value key \"a\\x0Db\" holds a control character"), 4);
}

TEST_F(ScriptHelpersTest, StateSlotsAndTheShadowFocus) {
  HelperProbe state;
  state.integer = 3;
  Call(kFactorySlots, 27, state);
  EXPECT_EQ(engine.mGameStateManager.mNext, 3);
  // The fixture set the current state to 1, and asking for state 3 changes only the next one.
  EXPECT_EQ(Call(kFactorySlots, 28).integerResult, 1) << "the current state until the frame ends";

  GraphicsSystem graphics;
  graphics.mLights.dirLight.diffuse = {0.5f, 0.25f, 0.0f, 1.0f};
  HelperProbe focus;
  focus.from = {1.0f, 2.0f, 3.0f};
  Call(kFactorySlots, 12, focus);
  // The focus is the point shifted by the light's diffuse colour: 1 + 0.5, 2 + 0.25 and 3 + 0.
  EXPECT_EQ(graphics.mShadowFocus.x, 1.5f);
  EXPECT_EQ(graphics.mShadowFocus.y, 2.25f);
  EXPECT_EQ(graphics.mShadowFocus.z, 3.0f);
  // Alpha is the top byte and blue the one after it, so this number is opaque blue.
  EXPECT_GT(VerticesOfColour(0xFFFF0000u), 0u) << "a blue circle marks the point";
}

TEST_F(ScriptHelpersTest, PrintsUseTheirFormatsAndShowTextAsItIs) {
  struct Case {
    int slot;
    HelperProbe probe;
    std::vector<std::string> lines;
  };
  HelperProbe integer, text, flag, number, vector3, vector4, matrix3, matrix4;
  integer.integer = -42;
  // Holds format signs on purpose: used as a format it would read arguments that do not exist, so
  // it has to come out unchanged.
  text.text = "100% %d %s";
  flag.flag = true;
  number.number = 1.5f;
  vector3.from = {1.0f, 2.0f, 3.0f};
  vector4.colour = {1.0f, 2.0f, 3.0f, 4.0f};
  for (int i = 0; i < 9; ++i) matrix3.rotation.m[i] = float(i);
  // Numbers the elements from 10 to 25, which makes each value unique and lets a printed line show
  // exactly which elements it took.
  for (int i = 0; i < 16; ++i) matrix4.matrix.m[i] = float(10 + i);
  // The expected texts keep the odd spacing, the tabs and the label that both matrix slots share.
  // The four-part vector prints its last component first, so 1, 2, 3, 4 appears as 4, 1, 2, 3.
  const std::vector<Case> cases = {
      {3, integer, {"-42"}},
      {4, text, {"100% %d %s"}},
      {5, flag, {"True"}},
      {5, HelperProbe{}, {"False"}},
      {6, number, {"1.500000"}},
      {7, vector3, {"Vector3:  (1.000000 , 2.000000 , 3.000000)"}},
      {8, vector4, {"Vector4:  (4.000000 , 1.000000 , 2.000000 ,3.000000)"}},
      {9, matrix3,
       {"Mat3:  (0.000000 , 1.000000 , 2.000000", "\t\t 3.000000 , 4.000000 , 5.000000",
        "\t     6.000000 , 7.000000 , 8.000000)"}},
      {10, matrix4,
       {"Mat3:  (10.000000 , 11.000000 , 12.000000, 13.000000", "\t\t 14.000000 , 15.000000 , 16.000000, 17.000000",
        "\t     18.000000 , 19.000000 , 20.000000, 21.000000)"}},
  };
  for (const Case& c : cases) {
    Call(kRaycasterSlots, c.slot, c.probe);
    for (const std::string& line : c.lines) EXPECT_TRUE(LoggedLine(log.Text(), line)) << "slot " << c.slot << ": " << line;
  }
  // The lines above reach only from 10 to 21, so the last element, 25, must not turn up anywhere
  // in the log.
  EXPECT_EQ(log.CountLinesWith("25.000000"), 0) << "the fourth column of a mat4 is not printed";
}

TEST_F(ScriptHelpersTest, RayCastsFilterByNameAndAlwaysQueueTheirLine) {
  for (auto [name, x] : {std::pair{"Box", 0.0f}, std::pair{"MainCamera", 3.0f}, std::pair{"PlayerChecker2", 6.0f},
                         std::pair{"MyPlayerChecker", 9.0f}, std::pair{"Ca", 12.0f}})
    scene.AddBox({{x, 0.0f, 0.0f}, {0.5f, 0.5f, 0.5f}, BodyType::Static}, name);
  // The world is stepped once after the boxes are added and before the first cast.
  scene.Run(1);
  HelperProbe ray;
  // Runs along the x axis from -5 to 20 and so passes through all five boxes, which stand between
  // 0 and 12.
  ray.from = {-5.0f, 0.0f, 0.0f};
  ray.to = {20.0f, 0.0f, 0.0f};
  std::vector<std::string> names;
  for (IComposition* hit : Call(kRaycasterSlots, 2, ray).objectsResult) names.push_back(hit->GetName());
  // Sorted because the order of the hits is not what is being checked.
  std::sort(names.begin(), names.end());
  // MainCamera and PlayerChecker2 are left out. MyPlayerChecker stays although it contains a
  // filtered name, and so does Ca, which is merely a piece of one.
  EXPECT_EQ(names, (std::vector<std::string>{"Box", "Ca", "MyPlayerChecker"}));
  ray.text = "PlayerChecker2";
  IComposition* found = Call(kRaycasterSlots, 1, ray).objectResult;
  ASSERT_NE(found, nullptr) << "the find has no name filter";
  EXPECT_EQ(found->GetName(), "PlayerChecker2");
  // A mere beginning of PlayerChecker2, which the ray does hit, so a prefix comparison would
  // wrongly find it.
  ray.text = "Play";
  EXPECT_EQ(Call(kRaycasterSlots, 1, ray).objectResult, nullptr) << "names match exactly";

  // Drops the lines of the casts above, so that only the two misses are counted.
  gDebugDraw.Clear();
  HelperProbe miss;
  miss.from = {0.0f, 10.0f, 0.0f};
  miss.to = {0.0f, 20.0f, 0.0f};
  miss.text = "Box";
  EXPECT_EQ(Call(kRaycasterSlots, 1, miss).objectResult, nullptr);
  EXPECT_TRUE(Call(kRaycasterSlots, 2, miss).objectsResult.empty());
  // Two casts with two end points each give 4 vertices.
  EXPECT_EQ(VerticesOfColour(0xFF00FF00u), 4u) << "each cast queues its green line, hit or not";
}

TEST_F(ScriptHelpersTest, DebugShapesTakeTheirColourBytesUnsigned) {
  HelperProbe arrow;
  arrow.to = {0.0f, 1.0f, 0.0f};
  arrow.number = 2.0f;
  // Where char is signed this is stored as -56, and widening it without going through unsigned
  // would spoil the neighbouring colour bytes.
  arrow.bytes[0] = char(200);
  arrow.bytes[1] = char(10);
  arrow.bytes[2] = char(250);
  Call(kRaycasterSlots, 11, arrow);
  // The equality below would also hold for zero vertices, so this first makes sure that something
  // was drawn.
  EXPECT_GT(VerticesOfColour(DebugDraw::PackColor(200, 10, 250, 255)), 0u);
  EXPECT_EQ(VerticesOfColour(DebugDraw::PackColor(200, 10, 250, 255)), gDebugDraw.Vertices().size());
  gDebugDraw.Clear();
  // Slot 12 takes its alpha from the fourth byte, while slot 11 above drew fully opaque with that
  // byte left unset.
  arrow.bytes[3] = char(128);
  Call(kRaycasterSlots, 12, arrow);
  EXPECT_GT(gDebugDraw.Vertices().size(), 0u);
  EXPECT_EQ(VerticesOfColour(DebugDraw::PackColor(200, 10, 250, 128)), gDebugDraw.Vertices().size());
}

TEST_F(ScriptHelpersTest, UISlotsQueueForTheFrameAndSetTheGammaFactor) {
  GraphicsSystem graphics;
  std::string text, font, image;
  float textX = 0.0f, rotation = 0.0f;
  // Keeps only the text, the font and the x position, enough to see that the arguments arrive in
  // the right places.
  gScriptServices.queueText = [&](const std::string& t, const std::string& f, float x, float, float, const gmath::vec3&) {
    text = t;
    font = f;
    textX = x;
  };
  gScriptServices.addCanvasElement = [&](const std::string& t, const gmath::vec3&, const gmath::vec2&, float r,
                                         const gmath::vec4&) {
    image = t;
    rotation = r;
  };
  HelperProbe probe;
  probe.text = "cube";
  probe.textResult = "Arial";
  probe.from = {0.25f, 0.5f, 0.0f};
  probe.number = 30.0f;
  // All five drawing slots get the same probe and each reads the fields it needs. Together they
  // leave two debug models, one text, one image and one point.
  for (int slot = 1; slot <= 5; ++slot) Call(kUISlots, slot, probe);
  EXPECT_EQ(graphics.QueuedDebugModelCount(), 2);
  EXPECT_EQ(text, "cube");
  EXPECT_EQ(font, "Arial");
  EXPECT_EQ(textX, 0.25f);
  EXPECT_EQ(image, "cube");
  EXPECT_EQ(rotation, 30.0f);
  EXPECT_EQ(graphics.mPoints.size(), 1u);
  // Drawing a frame empties the queues, so a script has to ask again in each frame it wants
  // something shown.
  graphics.Update(0.016f);
  EXPECT_TRUE(graphics.mPoints.empty()) << "points last one frame";
  EXPECT_EQ(graphics.QueuedDebugModelCount(), 0);

  // The factor is 1 until a script changes it, so this read has to come before slot 6 is called.
  EXPECT_EQ(Call(kUISlots, 7).numberResult, 1.0f);
  probe.number = 0.5f;
  Call(kUISlots, 6, probe);
  EXPECT_EQ(graphics.mGammaFactor, 0.5f);
  EXPECT_EQ(Call(kUISlots, 7).numberResult, 0.5f);
}

TEST(ImGuiHelperText, OnlyTheFirstPercentSIsTheTextAndNothingElseIsAFormat) {
  struct Case {
    const char* label;
    const char* text;
    const char* shown;
  };
  // A second %s and a %d stay as they are, a doubled percent sign becomes one, and a label without
  // %s drops the text. The %n%s case shows that the inserted text is not searched again.
  for (Case c : {Case{"Score: %s", "12", "Score: 12"}, Case{"%d %s", "x", "%d x"}, Case{"%s and %s", "a", "a and %s"},
                 Case{"100%% sure", "", "100% sure"}, Case{"plain", "ignored", "plain"},
                 Case{"%s", "%n%s", "%n%s"}, Case{"ends with %", "", "ends with %"}}) {
    EXPECT_EQ(HelperTextLine(c.label, c.text), c.shown) << c.label;
  }
}

TEST_F(ScriptHelpersTest, TheInspectorHandsEveryBehaviourTheImGuiHelper) {
  ObjectScriptManager* manager = AddManager(scene.factory.mObjects.CreateEmpty("Sign"), {"Inspected"});
  IObjectBehaviour& inspected = *manager->GetBehaviour("Inspected");
  std::map<std::string, void*> fields;
  inspected.GetFields(fields);
  std::string& label = *static_cast<std::string*>(fields.at("label"));
  // Far longer than the label a script would normally show, so an edit field that cuts its text
  // would give itself away.
  label = std::string(300, 'q');
  OrxTest::CreateBareImGuiContext();
  // Two whole frames, so the fields are also drawn once with the state that the first frame left
  // in ImGui.
  for (int frame = 0; frame < 2; ++frame) {
    ImGui::NewFrame();
    ImGui::Begin("Inspector");
    manager->Inspect();
    ImGui::End();
    ImGui::Render();
  }
  ImGui::DestroyContext();
  // Nobody typed anything, so drawing the inspector must not alter a single value.
  EXPECT_EQ(label, std::string(300, 'q')) << "a long text survives its field untouched";
  EXPECT_EQ(IntField(inspected, "whole"), 3);
  EXPECT_EQ(*static_cast<bool*>(fields.at("toggle")), true);
}

TEST(ImGuiHelperInputText, TypingEditsTheWholeString) {
  ImGuiHelper helper;
  std::string text(300, 'a');
  ImGuiIO& io = OrxTest::CreateBareImGuiContext();
  // An arbitrary place in the KeysDown array; the KeyMap entry below tells ImGui to read it as
  // End.
  constexpr int kEndKey = 35;
  io.KeyMap[ImGuiKey_End] = kEndKey;
  // Focus selects the whole text; End puts the cursor after it, then a character is typed.
  for (int frame = 0; frame < 4; ++frame) {
    // Held in frame 2 only, so ImGui sees one press and then a release. Without it the typed
    // character would replace the selected text.
    io.KeysDown[kEndKey] = frame == 2;
    // Queued before NewFrame, so the text field finds the character in this same frame.
    if (frame == 3) io.AddInputCharacter('z');
    ImGui::NewFrame();
    ImGui::Begin("Inspector");
    // Applies to the next widget, so it has to come directly before the text field.
    if (frame == 0) ImGui::SetKeyboardFocusHere();
    helper.InputText("Label", text);
    ImGui::End();
    ImGui::Render();
  }
  ImGui::DestroyContext();
  // 300 characters plus the typed one. Stopping here on a mismatch keeps the calls below from
  // reading an empty string.
  ASSERT_EQ(text.size(), 301u);
  EXPECT_EQ(text.back(), 'z');
  EXPECT_EQ(text.substr(0, 300), std::string(300, 'a'));
}

}  // namespace
