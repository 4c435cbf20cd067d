// ParticleComponent headless: the factory, a particle system and a renderer without GL whose
// texture library reads real files.
#include "graphics/ParticleComponent.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/Random.h"
#include "graphics/DebugDraw.h"
#include "graphics/GraphicsSystem.h"
#include "graphics/ParticleSystem.h"
#include "graphics/TextureFile.h"
#include "objects/ArchetypeStore.h"
#include "objects/Composition.h"
#include "objects/GameObjectFactory.h"
#include "objects/Serializer.h"
#include "objects/Transform.h"
#include "objects/UndoStack.h"
#include "support/BareImGui.h"
#include "support/TestFolders.h"

using namespace Framework;

namespace {

// The file's elements in the order they are written. Settings, clock and pool values are mixed,
// and a colour's alpha has an element of its own after its three components.
const char* const kElementNames[] = {
    "duration",     "maxduration", "startlifetime", "looping",       "running",       "startdelay",   "delay",
    "speedoverlifetime", "startspeed", "endspeed",  "sizeoverlifetime", "startsize",  "endsize",
    "coloroverlifetime", "startcolor", "startalpha", "endcolor",     "endalpha",      "maxparticles", "usedparticles",
    "freeparticle", "emissionrate", "angle",        "radius",        "shape",         "texture"};

void WriteTexture(const std::string& path) {
  // DXT1 compresses blocks of 4 x 4 pixels, so this is the smallest image that fills one block.
  const std::vector<uint8_t> white = SolidRGBA(4, 4, 255, 255, 255, 255);
  std::string error;
  ASSERT_TRUE(WriteDDSFile(path, CompressDXT(white.data(), 4, 4, TextureFormat::DXT1), error)) << error;
}

std::string Saved(ParticleComponent& component) {
  Serializer writer;
  writer.BeginRoot("ParticleComponent");
  component.Serialize(writer);
  return writer.SaveText();
}

// Unlike Saved, this can fail on bad text; the ASSERT then leaves the helper and the component
// stays as it was.
void Load(ParticleComponent& component, const std::string& text) {
  Serializer reader;
  ASSERT_TRUE(reader.LoadText(text)) << reader.Error();
  reader.EnterFirstChild();
  component.Deserialize(reader);
  EXPECT_FALSE(reader.Failed());
}

// The saved text with one element's attribute replaced.
std::string WithValue(std::string text, const std::string& element, const std::string& value) {
  // The opening bracket and the attribute are part of the search, so looking for delay does not
  // match startdelay. This works for elements with a Value attribute and not for the colours,
  // which use X, Y and Z.
  const std::string start = "<" + element + " Value=\"";
  const size_t at = text.find(start);
  // ASSERT cannot be used in a function that returns a value, so a missing element is reported and
  // the code carries on.
  EXPECT_NE(at, std::string::npos) << element;
  const size_t valueAt = at + start.size();
  text.replace(valueAt, text.find('"', valueAt) - valueAt, value);
  return text;
}

class ParticleComponentTest : public ::testing::Test {
 protected:
  // The order matters: textures are written before the library loads the folder, uploads are off
  // before that load, and the component type is registered before a test adds one. The fixed seed
  // makes spawned particles repeat from run to run.
  ParticleComponentTest() {
    std::filesystem::create_directories(scratch / kArchetypeFolder);
    std::filesystem::create_directories(scratch / "Resources/Textures");
    WriteTexture(scratch / "Resources/Textures/smoke.dds");
    WriteTexture(scratch / "Resources/Textures/spark.dds");
    graphics.mTextures.SetGpuUpload(false);
    graphics.mTextures.Load(scratch / "Resources/Textures");
    factory.mRegistry.Register<ParticleComponent>(kParticleComponent);
    SeedRandom(3);
  }
  ~ParticleComponentTest() override {
    // Archetype records and objects are removed here, while the particle system and the graphics
    // system still exist for their components to use.
    factory.mArchetypes.Clear();
    factory.mObjects.DestroyAll();
  }

  ParticleComponent* MakeComponent(const gmath::vec3& position = {}) {
    const ObjectId id = factory.CreateObject();
    // The owner is placed before the component is added. The returned pointer belongs to the
    // object and is invalid once that object is destroyed.
    factory.FindObject(id)->GetTransform()->Translation = position;
    return static_cast<ParticleComponent*>(factory.AddComponent(id, ComponentTypeNames[kParticleComponent]));
  }
  ParticleComponent* ComponentOf(ObjectId id) {
    return static_cast<ParticleComponent*>(factory.FindObject(id)->GetComponent(kParticleComponent));
  }
  void Destroy(ObjectId id) {
    factory.mObjects.DestroyRecursive(id);
    // Destruction is put off until pending destroys are processed. Doing that at once lets a test
    // count emitters directly afterwards.
    factory.mObjects.ProcessPendingDestroys();
  }

  OrxTest::ScratchFolder scratch;
  // Declared after scratch because it needs its path. Members are destroyed in reverse, so this
  // ends before the scratch folder does.
  OrxTest::ScopedWorkingFolder workingFolder{scratch.Path()};
  GraphicsSystem graphics;
  ParticleSystem particles;  // outlives the objects, whose components remove their emitters
  GameObjectFactory factory;
};

// ---------------------------------------------------------------- file

TEST_F(ParticleComponentTest, EveryElementIsWrittenInOrderAndReadsBackTheSame) {
  ParticleComponent* source = MakeComponent();
  Emitter& emitter = *source->GetEmitter();
  EmitterSettings& s = emitter.settings;
  // The values are matched to the fields by position, so inserting or moving a field in
  // EmitterSettings changes what this line sets.
  s = {1.5f, 2.25f, false, 0.75f, true, 3.0f, 0.5f, true, 20.0f, 4.0f, true, {0.1f, 0.2f, 0.3f, 0.4f},
       {0.5f, 0.6f, 0.7f, 0.8f}, 321, 7, 33.0f, 2.5f, kEmitterCone, graphics.mTextures.Find("spark"), ""};
  emitter.clock = {0.3f, true, 0.2f};
  // The settings were assigned directly and not through SetSettings, so the renderer's arrays are
  // brought up to date by hand.
  particles.SyncRendererBuffers();
  const std::string text = Saved(*source);

  Serializer reader;
  ASSERT_TRUE(reader.LoadText(text));
  reader.EnterFirstChild();
  // Stepping through siblings checks names and order together, and reaching the end afterwards
  // shows that nothing extra was written.
  for (const char* name : kElementNames) {
    EXPECT_EQ(reader.CurrentName(), name);
    reader.NextSibling();
  }
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_NE(text.find("<texture Value=\"spark\"/>"), std::string::npos);
  // Nine significant digits are enough to restore a float exactly, which is why 0.1 appears as
  // 0.100000001. With fewer, the comparison of the two saved texts below could fail.
  EXPECT_NE(text.find("<startcolor X=\"0.100000001\" Y=\"0.200000003\" Z=\"0.300000012\"/>"), std::string::npos);

  ParticleComponent* copy = MakeComponent();
  Load(*copy, text);
  EXPECT_EQ(Saved(*copy), text);
  EXPECT_EQ(copy->GetEmitter()->settings.texture, graphics.mTextures.Find("spark"));
  EXPECT_EQ(particles.PositionBuffer(1).size(), 321u);  // the loaded maximum sizes the arrays
}

// A maximum of -5 becomes 0 and 20000 becomes the limit, while 250 passes unchanged. A count of
// used particles in the file does not bring particles back. The cases start from the same saved
// text, so one does not affect the next.
TEST_F(ParticleComponentTest, ValuesFromAFileAreKeptInBounds) {
  ParticleComponent* component = MakeComponent();
  const std::string saved = Saved(*component);
  struct Case {
    const char* element;
    const char* value;
    int expectedMax;
  };
  const Case cases[] = {{"maxparticles", "-5", 0}, {"maxparticles", "20000", kMaxParticlesPerEmitter},
                        {"maxparticles", "250", 250}, {"usedparticles", "50", kMaxParticlesPerEmitter}};
  for (const Case& testCase : cases) {
    SCOPED_TRACE(std::string(testCase.element) + " " + testCase.value);
    Load(*component, WithValue(saved, testCase.element, testCase.value));
    const Emitter& emitter = *component->GetEmitter();
    EXPECT_EQ(emitter.settings.maxParticles, testCase.expectedMax);
    EXPECT_EQ(emitter.liveCount, 0);  // the pool is not saved: a loaded emitter starts empty
    EXPECT_EQ(emitter.freeParticle, 0);
    // A burst is first counted as pending, so one step is not enough to see particles. The second
    // gives them the chance to spawn, and with a maximum of 0 none may.
    particles.Advance(0.125f, {});
    particles.Advance(0.125f, {});
    EXPECT_LE(emitter.liveCount, testCase.expectedMax);
  }
}

TEST_F(ParticleComponentTest, AnUnknownTextureDrawsTextureZeroAndIsSavedBackAsRead) {
  ParticleComponent* component = MakeComponent();
  // Index 0 stands in for the unknown texture when drawing. The name is kept beside it, so saving
  // does not replace fire with the name of texture 0.
  Load(*component, WithValue(Saved(*component), "texture", "fire"));
  EXPECT_EQ(component->GetEmitter()->settings.texture, 0);
  EXPECT_NE(Saved(*component).find("<texture Value=\"fire\"/>"), std::string::npos);
}

// ---------------------------------------------------------------- emitters of components

TEST_F(ParticleComponentTest, EachComponentHasItsOwnEmitterThatFollowsItsOwner) {
  ParticleComponent* component = MakeComponent({1.0f, 2.0f, 3.0f});
  ASSERT_NE(component->GetEmitter(), nullptr);
  EXPECT_EQ(component->GetEmitter()->owner, component->mOwner);
  // The emitter has its own position, which the update takes from the owner's transform.
  particles.Update(0.125f);
  EXPECT_EQ(component->GetEmitter()->position.y, 2.0f);

  const ObjectId owner = component->mOwner;
  component->GetEmitter()->settings.startSize = 4.0f;
  component->GetEmitter()->settings.texture = graphics.mTextures.Find("spark");
  // The source is given live particles so that the clone's count of 0 means something: settings
  // are copied, the pool is not.
  component->GetEmitter()->Spawn(5);
  const ObjectId cloneId = factory.mObjects.Clone(owner);
  ParticleComponent* clone = ComponentOf(cloneId);
  ASSERT_NE(clone->GetEmitter(), nullptr);
  EXPECT_NE(clone->mEmitterId, component->mEmitterId);
  EXPECT_EQ(clone->GetEmitter()->owner, cloneId);
  EXPECT_EQ(clone->GetEmitter()->settings.startSize, 4.0f);
  EXPECT_EQ(clone->GetEmitter()->settings.texture, graphics.mTextures.Find("spark"));
  EXPECT_EQ(clone->GetEmitter()->liveCount, 0);
  EXPECT_EQ(particles.EmitterCount(), 2);

  // The id is noted because emitters move up when one is removed, so an index does not identify
  // them. Destroying the clone must remove the clone's emitter and leave this one at index 0.
  const int sourceEmitter = component->mEmitterId;
  Destroy(cloneId);
  EXPECT_EQ(particles.EmitterCount(), 1);
  EXPECT_EQ(particles.EmitterAt(0).id, sourceEmitter);
  Destroy(owner);
  EXPECT_EQ(particles.EmitterCount(), 0);
}

// Making the archetype leaves the count at 1 because its record has no emitter; a record with one
// would emit particles for an object that is not in the scene. Instantiating adds the second
// emitter and gives it the recorded rate of 9.
TEST_F(ParticleComponentTest, ArchetypeRecordsHoldSettingsButNoEmitter) {
  ParticleComponent* component = MakeComponent();
  component->GetEmitter()->settings.emissionRate = 9;
  factory.FindObject(component->mOwner)->mName = "Sparks";
  ASSERT_TRUE(factory.mArchetypes.MakeArchetype(component->mOwner));
  EXPECT_EQ(particles.EmitterCount(), 1);

  const ObjectId instance = factory.mArchetypes.Instantiate("Sparks");
  // Object id 0 means that nothing was created, so the lookup below must not run with it.
  ASSERT_NE(instance, 0u);
  EXPECT_EQ(particles.EmitterCount(), 2);
  EXPECT_EQ(ComponentOf(instance)->GetEmitter()->settings.emissionRate, 9);
}

// The steps build on each other, each call starting from the state the one before it left. Stop
// drops live particles and halts the clock, whereas StopEmission clears looping and lets the
// current cycle run out.
TEST_F(ParticleComponentTest, TheScriptSlotsDriveTheEmitter) {
  ParticleComponent* component = MakeComponent();
  IParticleComponent& slots = *component;
  Emitter& emitter = *component->GetEmitter();
  emitter.Spawn(4);

  slots.Stop();
  EXPECT_EQ(emitter.liveCount, 0);
  EXPECT_FALSE(emitter.settings.looping);
  EXPECT_FALSE(emitter.clock.running);

  slots.PlayLooping(true);
  EXPECT_TRUE(emitter.settings.looping);
  EXPECT_TRUE(emitter.clock.running);
  EXPECT_EQ(emitter.clock.elapsed, 0.0f);
  particles.Advance(0.125f, {});
  EXPECT_EQ(emitter.pending, emitter.settings.emissionRate);  // the burst starts at once

  slots.StopEmission();
  EXPECT_FALSE(emitter.settings.looping);
  EXPECT_TRUE(emitter.clock.running);  // the cycle finishes

  // Live particles are added so that Restart has something to clear. It leaves the clock running,
  // unlike Stop.
  emitter.Spawn(3);
  slots.Restart();
  EXPECT_EQ(emitter.liveCount, 0);
  EXPECT_TRUE(emitter.clock.running);
  slots.Play();
  // The timer is already past the start delay, so the first burst does not wait for it.
  EXPECT_GT(emitter.clock.burstTimer, emitter.settings.startDelay);
}

// ---------------------------------------------------------------- editor

TEST_F(ParticleComponentTest, ASettingsChangeIsUndoneWithItsArraySize) {
  ParticleComponent* component = MakeComponent();
  Emitter& emitter = *component->GetEmitter();
  // The 50 live particles exceed the new maximum of 20, so the edit has to cut the pool as well as
  // the arrays. A larger live count would index past the end of the shortened arrays.
  emitter.Spawn(50);
  UndoStack stack;
  SetActiveUndoStack(&stack);
  EmitterSettings edited = component->Settings();
  edited.maxParticles = 20;
  edited.startSize = 2.0f;
  // Pushing applies the edit at once and keeps the old settings for undo. Both directions go
  // through SetSettings, which is how the arrays are resized again on undo.
  PushUndoable(component, &ParticleComponent::SetSettings, edited);
  EXPECT_EQ(particles.PositionBuffer(0).size(), 20u);
  EXPECT_EQ(emitter.liveCount, 20);  // never more live than the new maximum

  EXPECT_TRUE(stack.Undo());
  EXPECT_EQ(emitter.settings.maxParticles, kMaxParticlesPerEmitter);
  EXPECT_EQ(emitter.settings.startSize, 10.0f);
  EXPECT_EQ(particles.PositionBuffer(0).size(), size_t(kMaxParticlesPerEmitter));
  EXPECT_TRUE(stack.Redo());
  EXPECT_EQ(emitter.settings.startSize, 2.0f);
  // The stack is local to this test, so the global pointer to it is cleared before it goes out of
  // scope.
  SetActiveUndoStack(nullptr);
}

TEST_F(ParticleComponentTest, DrawingTheInspectorChangesNothing) {
  ParticleComponent* component = MakeComponent();
  component->GetEmitter()->settings.shape = kEmitterCone;
  component->GetEmitter()->settings.colorOverLifetime = true;
  // Taken after the cone and the colour change are switched on, so the comparison at the end
  // covers just the drawing. It catches values written straight to the emitter, which the undo
  // stack's size would not show.
  const std::string before = Saved(*component);
  OrxTest::CreateBareImGuiContext();
  UndoStack stack;
  SetActiveUndoStack(&stack);
  for (int frame = 0; frame < 3; ++frame) {
    ImGui::GetIO().DeltaTime = 1.0f / 60.0f;
    ImGui::NewFrame();
    ImGui::Begin("Inspector");
    component->Inspect();
    ImGui::End();
    ImGui::Render();
  }
  SetActiveUndoStack(nullptr);
  ImGui::DestroyContext();
  EXPECT_EQ(stack.Size(), 0u);
  EXPECT_EQ(Saved(*component), before);
}

TEST_F(ParticleComponentTest, TheEditorOutlinesTheShapeInGreen) {
  ParticleComponent* component = MakeComponent({0.0f, 1.0f, 0.0f});
  for (const int shape : {kEmitterSphere, kEmitterCone}) {
    SCOPED_TRACE(shape);
    component->GetEmitter()->settings.shape = shape;
    // The line list is global, so it is emptied before each shape to count that shape's lines
    // alone, and once more at the end for the tests that follow.
    gDebugDraw.Clear();
    component->EditorUpdate();
    // With no lines the colour loop would check nothing and pass.
    ASSERT_GT(gDebugDraw.LineCount(), 0u);
    for (const DebugVertex& vertex : gDebugDraw.Vertices()) EXPECT_EQ(vertex.color, DebugDraw::PackColor(0, 255, 0, 255));
    // The particle system is not updated here, so EditorUpdate itself must have moved the emitter
    // to its owner.
    EXPECT_EQ(component->GetEmitter()->position.y, 1.0f);
  }
  gDebugDraw.Clear();
}

}  // namespace
