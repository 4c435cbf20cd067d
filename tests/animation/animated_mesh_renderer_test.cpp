// The AnimatedMeshRenderer: its XML in every playback state, clones and archetype copies, the
// inert operations of a renderer without a character, skins and the inspector's undo.
#include "animation/AnimatedMeshRenderer.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <string>
#include <vector>

#include "DeformationFixtures.h"
#include "SkeletalFixtures.h"
#include "animation/AnimationController.h"
#include "animation/AnimationSystem.h"
#include "animation/Deformation.h"
#include "animation/SkinTable.h"
#include "objects/Composition.h"
#include "objects/GameObjectFactory.h"
#include "objects/Serializer.h"
#include "objects/Transform.h"
#include "objects/UndoStack.h"
#include "support/BareImGui.h"
#include "support/CapturedLog.h"

using namespace Framework;

namespace {

// The root opened here is the element that Read enters again, so the returned text can go straight
// back through Read or Loaded.
std::string Write(AnimatedMeshRenderer& renderer) {
  Serializer writer;
  writer.BeginRoot("AnimatedMeshRenderer");
  renderer.Serialize(writer);
  return writer.SaveText();
}

// A failed ASSERT returns from this helper only, not from the test that called it, so the caller
// goes on with a renderer that was not filled.
void Read(const std::string& text, AnimatedMeshRenderer& renderer) {
  Serializer reader;
  ASSERT_TRUE(reader.LoadText(text)) << reader.Error();
  reader.EnterFirstChild();
  renderer.Deserialize(reader);
  // Deserialize has to consume its elements in step with the text: one it leaves unread keeps the
  // reader short of the end, and the second check fails.
  EXPECT_FALSE(reader.Failed()) << text;
  EXPECT_TRUE(reader.AtEnd()) << text;
}

// The element names of a saved renderer, in order.
std::vector<std::string> ElementNames(const std::string& text) {
  // EXPECT rather than ASSERT, because gtest's fatal assertions need a function that returns void.
  Serializer reader;
  EXPECT_TRUE(reader.LoadText(text));
  std::vector<std::string> names;
  for (reader.EnterFirstChild(); !reader.AtEnd(); reader.NextSibling()) names.push_back(reader.CurrentName());
  return names;
}

// A live factory and an animation system that holds the arm with two clips.
class AnimatedRenderer : public ::testing::Test {
 protected:
  // The type is registered first because the tests create the component by its name. Both clips
  // are read from the same text, so Bend and Wave differ in name but not in keys.
  void SetUp() override {
    factory.mRegistry.Register<AnimatedMeshRenderer>(kAnimatedMeshRenderer);
    ASSERT_TRUE(animation.library.AddSkeletalModel("Arm", OrxTest::kArmModel, "Arm.smodl"));
    ASSERT_TRUE(animation.library.AddClip("Arm", "Bend", OrxTest::kArmBendClip, "Arm_Bend.anim"));
    ASSERT_TRUE(animation.library.AddClip("Arm", "Wave", OrxTest::kArmBendClip, "Arm_Wave.anim"));
  }
  // The result has a controller but no character yet; a test that needs one calls ApplyCharacter.
  // The id, when asked for, is that of the new owner object.
  AnimatedMeshRenderer* NewRenderer(ObjectId* id = nullptr) {
    const ObjectId owner = factory.CreateObject();
    if (id) *id = owner;
    return static_cast<AnimatedMeshRenderer*>(factory.AddComponent(owner, "AnimatedMeshRenderer"));
  }
  // A renderer read from text and initialised on a new object.
  AnimatedMeshRenderer* Loaded(const std::string& text) {
    // The component is made through the registry, not with AddComponent, so that the text can be
    // read before Initialize runs. Initialize then has the saved character, clip and playback
    // values to apply to a new controller.
    const ObjectId owner = factory.CreateObject();
    Composition* object = factory.FindObject(owner);
    auto* renderer =
        static_cast<AnimatedMeshRenderer*>(factory.mRegistry.CreateComponent(*object, "AnimatedMeshRenderer"));
    Read(text, *renderer);
    renderer->Initialize();
    return renderer;
  }

  // Members are destroyed in reverse order, so the factory goes first and the animation system is
  // still alive while the factory is torn down.
  AnimationSystem animation;
  GameObjectFactory factory{32};
};

TEST_F(AnimatedRenderer, EachPlaybackStateWritesItsElementsAndReadsBackToTheSameState) {
  // With no character the save stops after the controller flag; there is no name or playback state
  // to store.
  AnimatedMeshRenderer* unbound = NewRenderer();
  EXPECT_EQ(ElementNames(Write(*unbound)),
            (std::vector<std::string>{"texture", "emissive", "roughness", "ValidateControllerStatus"}));

  // A character at rest adds its names and the deformation flag, but no time, loop, pause or
  // speed: those four are written only once a clip plays, as the third case shows.
  AnimatedMeshRenderer* rest = NewRenderer();
  ASSERT_TRUE(rest->ApplyCharacter("Arm"));
  EXPECT_EQ(ElementNames(Write(*rest)),
            (std::vector<std::string>{"texture", "emissive", "roughness", "ValidateControllerStatus", "CharacterName",
                                      "AnimationName", "HavingDeformation"}));
  EXPECT_TRUE(Loaded(Write(*rest))->controller->bindPose);

  AnimatedMeshRenderer* playing = NewRenderer();
  ASSERT_TRUE(playing->ApplyCharacter("Arm"));
  playing->PlayAnimation("Bend");
  playing->controller->Update(1.3f, gmath::mat4{});  // into the pair (1, 2) at 1.0 + 0
  float time = 1.3f;
  // Setting the time picks the key pair and leaves the time within the pair alone, so that part is
  // set by hand: key 1 at 1.0 s plus 0.3 s gives the 1.3 s that is saved.
  playing->SetAnimationTime(time);
  playing->controller->segmentTime = 0.3f;
  playing->DisableAnimationLoop();
  playing->PauseAnimation();
  float speed = -0.5f;
  playing->SetAnimationSpeed(speed);
  playing->emissive = gmath::vec3(0.25f, 0.5f, 1.0f);
  const std::string saved = Write(*playing);
  EXPECT_EQ(ElementNames(saved),
            (std::vector<std::string>{"texture", "emissive", "roughness", "ValidateControllerStatus", "CharacterName",
                                      "AnimationName", "AnimationTime", "AnimationToLoop", "AnimationToPause",
                                      "AnimationPlayBackSpeed", "HavingDeformation"}));
  AnimatedMeshRenderer* again = Loaded(saved);
  ASSERT_TRUE(again->HasModel());
  EXPECT_EQ(again->GetAnimationName(), "Bend");
  EXPECT_EQ(again->controller->keyA, 1);  // the pair containing 1.3
  EXPECT_FALSE(again->controller->loop);
  EXPECT_TRUE(again->controller->paused);
  EXPECT_EQ(again->controller->speed, -0.5f);
  EXPECT_EQ(again->emissive.z, 1.0f);
  // Comparing the whole text also covers values without a check of their own, such as the clip
  // time: a reload that kept the pair but lost the 0.3 s would write a different AnimationTime.
  EXPECT_EQ(Write(*again), saved);
}

TEST_F(AnimatedRenderer, ALevelSavedDuringABlendLoadsAndPlaysTheClipItWasBlendingInto) {
  AnimatedMeshRenderer* renderer = NewRenderer();
  ASSERT_TRUE(renderer->ApplyCharacter("Arm"));
  renderer->PlayAnimation("Bend");
  renderer->BlendToAnimation("Wave");
  const std::string saved = Write(*renderer);
  // The save holds the joined name of the temporary blend clip, which the library does not have.
  // Loading has to take the part after the last joint, here Wave.
  EXPECT_NE(saved.find("<AnimationName Value=\"Bend.Blend.To.Wave\"/>"), std::string::npos) << saved;
  AnimatedMeshRenderer* loaded = Loaded(saved);
  EXPECT_EQ(loaded->GetAnimationName(), "Wave");
  // A renderer left in the bind pose would stay at time 0, so a time above 0 shows that Wave is
  // really playing.
  loaded->controller->Update(0.5f, gmath::mat4{});
  EXPECT_GT(loaded->GetAnimationTime(), 0.0f);
}

TEST_F(AnimatedRenderer, UnknownCharactersAndClipsKeepTheirNamesForSaving) {
  OrxTest::CapturedLog log;
  const std::string ghost =
      "<AnimatedMeshRenderer><texture Value=\"Fur\"/><emissive X=\"0\" Y=\"0\" Z=\"0\"/><roughness Value=\"2\"/>"
      "<ValidateControllerStatus Value=\"true\"/><CharacterName Value=\"Ghost\"/><AnimationName Value=\"Float\"/>"
      "<AnimationTime Value=\"0.5\"/><AnimationToLoop Value=\"true\"/><AnimationToPause Value=\"false\"/>"
      "<AnimationPlayBackSpeed Value=\"2\"/><HavingDeformation Value=\"false\"/></AnimatedMeshRenderer>";
  AnimatedMeshRenderer* unknownModel = Loaded(ghost);
  // There is no model, yet the save must still list the same elements as the text it came from;
  // otherwise loading and saving a level would drop the character's settings.
  EXPECT_FALSE(unknownModel->HasModel());
  EXPECT_EQ(ElementNames(Write(*unknownModel)), ElementNames(ghost));
  EXPECT_NE(Write(*unknownModel).find("Ghost"), std::string::npos);
  EXPECT_NE(Write(*unknownModel).find("Fur"), std::string::npos);
  // The load reports the unknown name once, and the three saves above add no line.
  EXPECT_EQ(log.CountLinesWith("Ghost"), 1);

  // The same text with a known character and an unknown clip. Both replaced names are five
  // characters long, hence the 5.
  std::string jump = ghost;
  jump.replace(jump.find("Ghost"), 5, "Arm");
  jump.replace(jump.find("Float"), 5, "Jump");
  AnimatedMeshRenderer* unknownClip = Loaded(jump);
  ASSERT_TRUE(unknownClip->HasModel());
  // The name in use and the name kept for saving differ here: the renderer shows the bind pose
  // while the save still says Jump.
  EXPECT_EQ(unknownClip->GetAnimationName(), "BindPose");
  EXPECT_NE(Write(*unknownClip).find("<AnimationName Value=\"Jump\"/>"), std::string::npos);
  unknownClip->PlayAnimation("Bend");  // a new choice replaces the kept name
  EXPECT_NE(Write(*unknownClip).find("<AnimationName Value=\"Bend\"/>"), std::string::npos);
}

TEST_F(AnimatedRenderer, AClonePlaysFromThePairItsSourceWasInAndAnArchetypeCopyKeepsItsCharacter) {
  ObjectId sourceId = 0;
  AnimatedMeshRenderer* source = NewRenderer(&sourceId);
  ASSERT_TRUE(source->ApplyCharacter("Arm"));
  source->PlayAnimation("Bend");
  float time = 1.3f;
  source->SetAnimationTime(time);
  source->controller->segmentTime = 0.3f;
  source->alpha = 0.5f;
  source->highlight = true;
  const ObjectId cloneId = factory.mObjects.Clone(sourceId);
  auto* clone = static_cast<AnimatedMeshRenderer*>(factory.GetComponent(cloneId, kAnimatedMeshRenderer));
  ASSERT_NE(clone, nullptr);
  // The clone needs a controller of its own; a shared one would let either renderer move the
  // other's playback.
  ASSERT_NE(clone->controller, source->controller);
  EXPECT_EQ(clone->GetAnimationName(), "Bend");
  // Bend has keys at 0, 1, 2 and 3 s, so 1.3 s lies in the pair that starts at key 1.
  EXPECT_EQ(clone->controller->keyA, 1);
  EXPECT_EQ(clone->alpha, 0.5f);
  // Alpha is copied with the clone, the highlight is not.
  EXPECT_FALSE(clone->highlight);

  // An archetype record is read and never initialised: its copy has the same character to apply.
  AnimatedMeshRenderer record;
  const std::string saved = Write(*source);
  Read(saved, record);
  AnimatedMeshRenderer copy(record);
  // Only the text has been read and Initialize has not run, so there is no controller; the
  // character's name must come from the values kept for saving.
  EXPECT_EQ(copy.controller, nullptr);
  EXPECT_EQ(Write(copy), Write(record));
  EXPECT_NE(Write(copy).find("<CharacterName Value=\"Arm\"/>"), std::string::npos);
}

TEST_F(AnimatedRenderer, WithoutACharacterThePlaybackOperationsAreInert) {
  AnimatedMeshRenderer* renderer = NewRenderer();
  ASSERT_NE(renderer->controller, nullptr);
  // 3.0 differs from the default speed of 1, so a setter that took effect without a model would
  // show in the checks below.
  float value = 3.0f;
  renderer->PlayAnimation("Bend");
  renderer->BlendToAnimation("Bend");
  renderer->SetAnimationSpeed(value);
  renderer->SetAnimationTime(value);
  renderer->PauseAnimation();
  renderer->DisableAnimationLoop();
  EXPECT_EQ(renderer->controller->speed, 1.0f);
  EXPECT_FALSE(renderer->controller->paused);
  EXPECT_TRUE(renderer->controller->loop);
  // The two queries answer differently when nothing is bound: the clip counts as not finished, the
  // deformation as finished.
  EXPECT_FALSE(renderer->IsAnimationFinished());
  EXPECT_EQ(renderer->GetAnimationDuration(), 0.0f);
  EXPECT_TRUE(renderer->GetAnimationList().empty());
  EXPECT_TRUE(renderer->GetBoneNames().empty());
  // Matrices are stored by column, so element 13 is the y translation. It is 0 without a model and
  // 1 once the arm is applied, because Lower starts at the elbow (0, 1, 0).
  EXPECT_EQ(renderer->GetBoneTransform("Lower")[13], 0.0f);
  // The character list comes from the library, so it is filled before any character is applied.
  EXPECT_EQ(renderer->GetCharacterList(), std::vector<std::string>{"Arm"});
  EXPECT_EQ(renderer->GetDeformationName(), "Error-NoDeformation");
  EXPECT_TRUE(renderer->IsDeformationFinished());
  renderer->SetAlpha(0.25f);
  renderer->SetEmissive(gmath::vec3(1, 0, 0));
  EXPECT_EQ(renderer->GetAlpha(), 0.25f);
  EXPECT_EQ(renderer->emissive.x, 1.0f);
  EXPECT_TRUE(renderer->ToggleHighlight());
  EXPECT_EQ(AnimatedMeshRenderer().GetAnimationName(), "NULL");

  ASSERT_TRUE(renderer->ApplyCharacter("Arm"));
  EXPECT_EQ(renderer->GetAnimationList(), (std::vector<std::string>{"Bend", "Wave"}));
  // The names come back sorted, not in the model's bone order, where Upper is bone 0.
  EXPECT_EQ(renderer->GetBoneNames(), (std::vector<std::string>{"Lower", "Upper"}));
  EXPECT_EQ(renderer->GetBoneTransform("Lower")[13], 1.0f);
}

TEST_F(AnimatedRenderer, ASecondRendererOnOneObjectStaysInertAndTheFirstKeepsItsController) {
  OrxTest::CapturedLog log;
  ObjectId id = 0;
  AnimatedMeshRenderer* first = NewRenderer(&id);
  auto* second = static_cast<AnimatedMeshRenderer*>(factory.AddComponent(id, "AnimatedMeshRenderer"));
  ASSERT_NE(second, nullptr);
  // The component is still created, but it gets no controller. Nodes are found by object id, so
  // one object has room for one animated renderer.
  EXPECT_EQ(second->controller, nullptr);
  EXPECT_EQ(log.CountLinesWith("already has an animated renderer"), 1);
  EXPECT_EQ(animation.FindNode(id)->renderer, first);
}

TEST_F(AnimatedRenderer, ControllersFollowTheirRenderersAndTrackTheOwnersTranslation) {
  ObjectId id = 0;
  AnimatedMeshRenderer* renderer = NewRenderer(&id);
  ASSERT_NE(animation.FindNode(id), nullptr);
  // The controller holds the address of the translation, not a copy, so it sees each move of the
  // owner and must not be used after that transform is gone.
  EXPECT_EQ(renderer->controller->trackedPosition, &factory.FindObject(id)->GetTransform()->Translation);
  EXPECT_EQ(renderer->GetSkinnedMeshBuffers(), &animation.FindNode(id)->buffers);
  factory.mObjects.DestroyRecursive(id);
  // Destruction is deferred: the call above only queues the object, and the node is looked up
  // after the queue has been processed.
  factory.mObjects.ProcessPendingDestroys();
  EXPECT_EQ(animation.FindNode(id), nullptr);
}

TEST(SkinTable, SkinsAndTexturesLookEachOtherUp) {
  EXPECT_EQ(TextureOfSkin("Panda"), "Bear_PandaDiffuse");
  EXPECT_EQ(SkinNameOf("Bear_PandaDiffuse"), "Panda");
  EXPECT_EQ(SkinListOf("Bear_PandaDiffuse"), (std::vector<std::string>{"Comfy", "Gummy", "Panda"}));
  // A texture outside the table is returned as its own skin name and has an empty skin list, so
  // callers need no separate test for textures without skins.
  EXPECT_EQ(SkinNameOf("Bricks"), "Bricks");
  EXPECT_TRUE(SkinListOf("Bricks").empty());
  EXPECT_EQ(TextureOfSkin("PenguinDiffuse"), "PenguinDiffuse");
  EXPECT_EQ(SkinListOf("PenguinHuggyDiffuse").size(), 3u);
}

// Three frames of the renderer's inspector; with an id, the widget of that id is activated in
// the second, as a click would.
void InspectFrames(AnimatedMeshRenderer& renderer, const char* activate = nullptr) {
  for (int frame = 0; frame < 3; ++frame) {
    // ImGui asserts that the frame time is above zero after the first frame, so a fixed step is
    // set before each NewFrame.
    ImGui::GetIO().DeltaTime = 1.0f / 60.0f;
    ImGui::NewFrame();
    // ImGui skips widgets outside the window's clip area, so the window gets a fixed place and a
    // size large enough for the inspector's rows.
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(500, 900));
    ImGui::Begin("Inspector");
    // GetID hashes the label with the current window's id stack, so it must be called between
    // Begin and End. The request is picked up by the next NewFrame, which is why a third frame
    // follows the click.
    if (activate && frame == 0) ImGui::ActivateItem(ImGui::GetID(activate));
    renderer.Inspect();
    ImGui::End();
    ImGui::Render();
  }
}

// Drawing the inspector in each state changes nothing; its playback edits go through the undo
// stack.
TEST_F(AnimatedRenderer, InspectorDrawsEveryStateAndItsEditsAreUndoable) {
  OrxTest::CreateBareImGuiContext();
  UndoStack stack;
  // The active stack is a pointer to this local, so it has to be cleared before the test returns.
  SetActiveUndoStack(&stack);
  AnimatedMeshRenderer* renderer = NewRenderer();
  auto frames = [&] { InspectFrames(*renderer); };
  frames();
  ASSERT_TRUE(renderer->ApplyCharacter("Arm"));
  frames();
  renderer->PlayAnimation("Bend");
  frames();
  renderer->BlendToAnimation("Wave");
  frames();
  // A widget that reported an edit merely by being drawn would have pushed an entry. The direct
  // calls to play and blend push none either.
  EXPECT_EQ(stack.Size(), 0u);
  EXPECT_EQ(renderer->GetAnimationName(), "Bend.Blend.To.Wave");

  PushUndoable(renderer, &AnimatedMeshRenderer::SetPaused, true);
  PushUndoable(renderer, &AnimatedMeshRenderer::SetPlaybackSpeed, -2.0f);
  EXPECT_TRUE(renderer->controller->paused);
  EXPECT_EQ(renderer->controller->speed, -2.0f);
  // Undo runs in reverse: the speed goes from -2 back to 1 first, then the pause is lifted.
  EXPECT_TRUE(stack.Undo());
  EXPECT_TRUE(stack.Undo());
  EXPECT_FALSE(renderer->controller->paused);
  EXPECT_EQ(renderer->controller->speed, 1.0f);
  SetActiveUndoStack(nullptr);
  ImGui::DestroyContext();
}

// The arm with two deformations of its own ("Bulge" sorts first), bound to a new renderer.
class DeformingArm : public AnimatedRenderer {
 protected:
  // The base set-up comes first because it adds the model that the deformations belong to. They
  // are added before ApplyCharacter so that the renderer finds them when it binds. The listed
  // vertices 1 and 2 are valid in the arm's three.
  void SetUp() override {
    AnimatedRenderer::SetUp();
    ASSERT_TRUE(animation.deformations.AddOptimizedDeformation("Arm", "Bulge", OrxTest::OptimizedText({1}, 6), "b"));
    ASSERT_TRUE(animation.deformations.AddOptimizedDeformation("Arm", "Wave", OrxTest::OptimizedText({2}, 8), "w"));
    renderer = NewRenderer();
    ASSERT_TRUE(renderer->ApplyCharacter("Arm"));
    renderer->PlayAnimation("Bend");
  }
  // The saved renderer with its deformation renamed, read into a new object.
  AnimatedMeshRenderer* ReloadedAs(const std::string& deformationName) {
    std::string text = Write(*renderer);
    const std::string saved = "<DeformationName Value=\"" + renderer->GetDeformationName() + "\"/>";
    const size_t at = text.find(saved);
    EXPECT_NE(at, std::string::npos) << text;
    // EXPECT does not stop the helper, and replace with npos would throw, so the position is
    // tested again.
    if (at != std::string::npos) text.replace(at, saved.size(), "<DeformationName Value=\"" + deformationName + "\"/>");
    return Loaded(text);
  }
  AnimatedMeshRenderer* renderer = nullptr;
};

TEST_F(DeformingArm, ASavedDeformationTheModelLacksFallsBackToItsFirst) {
  OrxTest::CapturedLog log;
  renderer->SetDeformation("Wave");
  float time = 0.048f;
  renderer->SetDeformationTime(time);
  // Wave was playing when this was saved, so getting Bulge shows the fallback to the first
  // deformation by name and not a leftover of the source's choice.
  AnimatedMeshRenderer* back = ReloadedAs("Gone");
  EXPECT_EQ(back->GetDeformationName(), "Bulge");
  EXPECT_GT(back->GetDeformationDuration(), 0.0f);
  EXPECT_FLOAT_EQ(back->GetDeformationTime(), 0.048f) << "the rest of the saved playback applies";
  EXPECT_EQ(log.CountLinesWith("has no deformation Gone"), 1);

  AnimatedMeshRenderer* known = ReloadedAs("Wave");
  EXPECT_EQ(known->GetDeformationName(), "Wave");
  known->SetDeformation("Gone");
  known->SetDeformation("Wave");
  EXPECT_EQ(known->GetDeformationName(), "Wave") << "a known name plays again after an unknown one";
  EXPECT_GT(known->GetDeformationDuration(), 0.0f);
}

// Backward play loops through the clip's last key pair, which forward play never reaches.
TEST_F(DeformingArm, AClipPlayedBackwardsReloadsAtTheTimeItWasSavedAt) {
  AnimationController& controller = *renderer->controller;
  controller.speed = -1.0f;
  controller.loop = true;
  // From time 0 the step of -0.5 s wraps to the end of the pair (2, 3), which is 3.0 s; the next
  // step goes back to 2.5 s.
  controller.Update(0.5f, gmath::mat4{});  // wraps into the last pair
  controller.Update(0.5f, gmath::mat4{});
  ASSERT_FLOAT_EQ(renderer->GetAnimationTime(), 2.5f);
  // The duration is the time of key 2, the last key that forward play reaches, so 2.5 s lies
  // beyond its 2.0 s. A load that limited the saved time to the duration would come back in the
  // pair (1, 2).
  ASSERT_GT(renderer->GetAnimationTime(), renderer->GetAnimationDuration());
  AnimatedMeshRenderer* back = Loaded(Write(*renderer));
  EXPECT_FLOAT_EQ(back->GetAnimationTime(), 2.5f);
  EXPECT_EQ(back->controller->KeyA(), 2);
}

TEST_F(DeformingArm, TheDeformationRowsEditThroughTheUndoStack) {
  OrxTest::CreateBareImGuiContext();
  UndoStack stack;
  SetActiveUndoStack(&stack);
  DeformationInstance& instance = *renderer->controller->deformation;
  const bool wasPaused = instance.paused, wasLooping = instance.loop;
  // Set directly, so it leaves no undo entry; it gives the reset button a value to change and the
  // last undo one to return to.
  instance.speed = 0.5f;

  InspectFrames(*renderer, "##Dpause");
  EXPECT_NE(instance.paused, wasPaused);
  InspectFrames(*renderer, "##Dloop");
  EXPECT_NE(instance.loop, wasLooping);
  InspectFrames(*renderer, "ResetSpeed##deformation");
  EXPECT_EQ(instance.speed, 1.0f);
  EXPECT_EQ(renderer->controller->speed, 1.0f) << "the clip's own speed is another row";
  // One entry for each click, although each was drawn over three frames.
  EXPECT_EQ(stack.Size(), 3u);
  // The operands run from left to right and undo the speed, the loop and the pause in that order;
  // a failed undo would skip the rest.
  EXPECT_TRUE(stack.Undo() && stack.Undo() && stack.Undo());
  EXPECT_EQ(instance.paused, wasPaused);
  EXPECT_EQ(instance.loop, wasLooping);
  EXPECT_EQ(instance.speed, 0.5f);

  // Wave is chosen first so that applying the combo's entry, Bulge, is a visible change.
  renderer->SetDeformation("Wave");
  InspectFrames(*renderer, "DApply");  // the combo's first entry
  EXPECT_EQ(renderer->GetDeformationName(), "Bulge");
  SetActiveUndoStack(nullptr);
  ImGui::DestroyContext();
}

}  // namespace
