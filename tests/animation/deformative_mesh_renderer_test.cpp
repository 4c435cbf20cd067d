// The DeformativeMeshRenderer: its XML with and without a mesh, clones taking the source's
// playback, the inert operations without a mesh, and the inspector's undo.
#include "animation/DeformativeMeshRenderer.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <string>
#include <vector>

#include "DeformationFixtures.h"
#include "animation/AnimationSystem.h"
#include "objects/Composition.h"
#include "objects/GameObjectFactory.h"
#include "objects/Serializer.h"
#include "objects/UndoStack.h"
#include "support/BareImGui.h"

using namespace Framework;

namespace {

// Puts the renderer's elements under one root, the shape that Loaded and ElementNames step into
// with EnterFirstChild. Saves go through here, so two saves can be compared as whole texts.
std::string Write(DeformativeMeshRenderer& renderer) {
  Serializer writer;
  writer.BeginRoot("DeformativeMeshRenderer");
  renderer.Serialize(writer);
  return writer.SaveText();
}

// Collects the names of the root's direct children in file order, so a comparison with a list
// checks the order of the elements as well as their presence. A text that fails to load is
// recorded as a failure but does not stop the caller.
std::vector<std::string> ElementNames(const std::string& text) {
  Serializer reader;
  EXPECT_TRUE(reader.LoadText(text));
  std::vector<std::string> names;
  for (reader.EnterFirstChild(); !reader.AtEnd(); reader.NextSibling()) names.push_back(reader.CurrentName());
  return names;
}

// A live factory and an animation system with a ten-frame "Pulse" and a "Still" on the cube.
class DeformingRenderer : public ::testing::Test {
 protected:
  void SetUp() override {
    // The type has to be registered before NewRenderer or Loaded runs, because both create the
    // component by its name.
    factory.mRegistry.Register<DeformativeMeshRenderer>(kDeformativeMeshRenderer);
    const MeshData cube = MakeCubeMesh();
    ASSERT_TRUE(animation.deformations.AddDeformation("cube", "Pulse", OrxTest::DeformationText(24, 10), "p", &cube));
    ASSERT_TRUE(animation.deformations.AddDeformation("cube", "Still", OrxTest::DeformationText(24, 2), "s", &cube));
  }
  // Goes through AddComponent, as a running game would. The optional id hands back the owner for
  // tests that clone or destroy the whole object.
  DeformativeMeshRenderer* NewRenderer(ObjectId* id = nullptr) {
    const ObjectId owner = factory.CreateObject();
    if (id) *id = owner;
    return static_cast<DeformativeMeshRenderer*>(factory.AddComponent(owner, "DeformativeMeshRenderer"));
  }
  // Creates the component through the registry instead of AddComponent, so that Deserialize runs
  // before Initialize and the mesh is set up from the values just read.
  DeformativeMeshRenderer* Loaded(const std::string& text) {
    Composition* object = factory.FindObject(factory.CreateObject());
    auto* renderer = static_cast<DeformativeMeshRenderer*>(
        factory.mRegistry.CreateComponent(*object, "DeformativeMeshRenderer"));
    Serializer reader;
    EXPECT_TRUE(reader.LoadText(text)) << reader.Error();
    reader.EnterFirstChild();
    renderer->Deserialize(reader);
    EXPECT_FALSE(reader.Failed()) << text;
    // The reader must stand past the last element: Deserialize has to consume everything Serialize
    // wrote, or whatever follows would be misread.
    EXPECT_TRUE(reader.AtEnd()) << text;
    renderer->Initialize();
    return renderer;
  }

  // Members are destroyed in reverse order, so the factory and its components go first, while the
  // animation system still exists. Keep this order.
  AnimationSystem animation;
  GameObjectFactory factory{32};
};

TEST_F(DeformingRenderer, WithoutAMeshItSavesFourElementsAndStaysInert) {
  DeformativeMeshRenderer* renderer = NewRenderer();
  const std::string text = Write(*renderer);
  EXPECT_EQ(ElementNames(text), (std::vector<std::string>{"texture", "roughness", "MeshName", "Emissive"}));
  DeformativeMeshRenderer* back = Loaded(text);
  // An instance exists even without a mesh; Ready tells whether it can play. Code that needs a
  // playable one asks ReadyInstance, which gives null when there is none.
  ASSERT_NE(back->instance, nullptr);
  EXPECT_FALSE(back->instance->Ready());
  EXPECT_FALSE(back->IsDeformationFinished());
  EXPECT_EQ(back->GetDeformationDuration(), 0.0f);
  EXPECT_TRUE(back->GetDeformationList().empty());
  EXPECT_EQ(back->GetMeshList(), std::vector<std::string>{"cube"});
  float time = 0.05f;
  // Setting a time without a mesh is ignored: 0.05 goes in and 0 is read back.
  back->SetDeformationTime(time);
  EXPECT_EQ(back->GetDeformationTime(), 0.0f);
}

TEST_F(DeformingRenderer, APlayingDeformationSavesAndReloadsItsPlayback) {
  DeformativeMeshRenderer* renderer = NewRenderer();
  renderer->SetMesh("cube");
  // SetMesh alone already selects one of the cube's two deformations, so the next call names the
  // one in place.
  EXPECT_EQ(renderer->deformationName, "Pulse");
  renderer->SetDeformation("Pulse");
  float time = 0.05f, speed = -0.5f;
  renderer->SetDeformationTime(time);
  renderer->SetDeformationSpeed(speed);
  renderer->PauseDeformation();
  renderer->DisableDeformationLoop();
  renderer->Emissive = gmath::vec3(0.25f, 0.5f, 1.0f);
  const std::string text = Write(*renderer);
  EXPECT_EQ(ElementNames(text),
            (std::vector<std::string>{"texture", "roughness", "MeshName", "DeformationName", "DeformationTime",
                                      "DeformationPlayBackSpeed", "DeformationPauseStatus", "DeformationLoopStatus",
                                      "Emissive"}));
  DeformativeMeshRenderer* back = Loaded(text);
  ASSERT_NE(back->ReadyInstance(), nullptr);
  EXPECT_NE(back->instance, renderer->instance);
  EXPECT_EQ(back->MeshName, "cube");
  EXPECT_EQ(back->deformationName, "Pulse");
  // 0.05 has no exact binary form and is compared with a tolerance. The speed -0.5 is exact and
  // must come back bit for bit.
  EXPECT_FLOAT_EQ(back->GetDeformationTime(), 0.05f);
  EXPECT_EQ(back->instance->speed, -0.5f);
  EXPECT_TRUE(back->instance->paused);
  EXPECT_FALSE(back->instance->loop);
  EXPECT_EQ(back->Emissive.z, 1.0f);
  // Saving the reloaded renderer gives the same text, so repeated saves and loads do not drift.
  EXPECT_EQ(Write(*back), text);
}

TEST_F(DeformingRenderer, AnUnknownMeshIsWrittenBackAsRead) {
  DeformativeMeshRenderer* renderer = NewRenderer();
  renderer->SetMesh("cube");
  std::string text = Write(*renderer);
  // The quotes are part of the search, so only a whole attribute value matches. Both strings are
  // six characters long.
  text.replace(text.find("\"cube\""), 6, "\"gone\"");
  DeformativeMeshRenderer* back = Loaded(text);
  EXPECT_EQ(back->ReadyInstance(), nullptr);
  // No instance is ready, yet the mesh name and the playback elements survive. Saving a level
  // while a mesh is unavailable therefore loses nothing.
  EXPECT_EQ(Write(*back), text);
}

TEST_F(DeformingRenderer, AClonePlaysTheSourcesDeformationFromItsTimeWithADefaultMaterial) {
  ObjectId sourceId = 0;
  DeformativeMeshRenderer* source = NewRenderer(&sourceId);
  source->SetMesh("cube");
  float time = 0.1f, speed = 0.5f;
  source->SetDeformationTime(time);
  source->SetDeformationSpeed(speed);
  // Roughness and emissive get values unlike the defaults, so the 1 and 0 expected on the clone
  // show that the material was not copied.
  source->roughness = 12.0f;
  source->Emissive = gmath::vec3(1, 0, 0);
  const ObjectId cloneId = factory.mObjects.Clone(sourceId);
  auto* clone = static_cast<DeformativeMeshRenderer*>(factory.GetComponent(cloneId, kDeformativeMeshRenderer));
  ASSERT_NE(clone, nullptr);
  ASSERT_NE(clone->ReadyInstance(), nullptr);
  EXPECT_NE(clone->instance, source->instance);
  // The model must be separate as well as the instance, or the two renderers would share one
  // deforming mesh.
  EXPECT_NE(clone->instance->model.get(), source->instance->model.get());
  EXPECT_EQ(clone->deformationName, "Pulse");
  EXPECT_FLOAT_EQ(clone->GetDeformationTime(), 0.1f);
  EXPECT_EQ(clone->instance->speed, 0.5f);
  EXPECT_EQ(clone->roughness, 1.0f);
  EXPECT_EQ(clone->Emissive.x, 0.0f);
  // Destroying the source leaves the clone's instance playing.
  factory.mObjects.DestroyRecursive(sourceId);
  animation.Update(0.02f);
  // The clone moves on by the step times its own speed: 0.1 + 0.02 * 0.5 = 0.11.
  EXPECT_FLOAT_EQ(clone->GetDeformationTime(), 0.11f);
}

TEST_F(DeformingRenderer, InspectorDrawsBothStatesAndItsEditsAreUndoable) {
  OrxTest::CreateBareImGuiContext();
  UndoStack stack;
  // The active stack is a pointer to a local variable, so it is cleared at the end of the test
  // before the stack goes out of scope.
  SetActiveUndoStack(&stack);
  DeformativeMeshRenderer* renderer = NewRenderer();
  auto frames = [&] {
    for (int i = 0; i < 3; ++i) {
      ImGui::GetIO().DeltaTime = 1.0f / 60.0f;
      ImGui::NewFrame();
      ImGui::Begin("Inspector");
      renderer->Inspect();
      ImGui::End();
      ImGui::Render();
    }
  };
  frames();
  PushUndoable(renderer, &DeformativeMeshRenderer::ReplaceMesh, std::string("cube"));
  frames();
  // One entry after six drawn frames: drawing the inspector pushes nothing by itself.
  EXPECT_EQ(stack.Size(), 1u);
  PushUndoable(renderer, &DeformativeMeshRenderer::ReplaceDeformation, std::string("Still"));
  PushUndoable(renderer, &DeformativeMeshRenderer::SetPlaybackSpeed, -0.25f);
  EXPECT_EQ(renderer->deformationName, "Still");
  EXPECT_EQ(renderer->instance->speed, -0.25f);
  // Undo runs backwards: first the speed returns from -0.25 to 1, then the deformation from Still
  // to Pulse. The third undo below takes the mesh away.
  EXPECT_TRUE(stack.Undo());
  EXPECT_TRUE(stack.Undo());
  EXPECT_EQ(renderer->deformationName, "Pulse");
  EXPECT_EQ(renderer->instance->speed, 1.0f);
  EXPECT_TRUE(stack.Undo());
  // "NULL" is the name a renderer without a mesh carries, not an empty string.
  EXPECT_EQ(renderer->MeshName, "NULL");
  SetActiveUndoStack(nullptr);
  ImGui::DestroyContext();
}

}  // namespace
