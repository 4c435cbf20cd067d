// The MeshRenderer component: its file elements, names the libraries lack, the interface the
// script module calls and the inspector's undoable edits.
#include "graphics/MeshRenderer.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <filesystem>
#include <typeinfo>

#include "graphics/GraphicsSystem.h"
#include "graphics/TextureFile.h"
#include "objects/Composition.h"
#include "objects/GameObjectFactory.h"
#include "objects/Serializer.h"
#include "objects/Transform.h"
#include "objects/UndoStack.h"
#include "support/TestFolders.h"
#include "support/BareImGui.h"

using namespace Framework;
using gmath::vec3;

namespace {

// The root element is opened first because the renderer writes just its own elements. Read steps
// into that root again before handing the reader over.
std::string Write(MeshRenderer& renderer) {
  Serializer writer;
  writer.BeginRoot("MeshRenderer");
  renderer.Serialize(writer);
  return writer.SaveText();
}

// Reaching the end shows that Deserialize stepped over as many elements as the file holds. As
// elements are taken by position, one skipped or read twice would shift the values after it. A
// failed ASSERT leaves this helper but not the test that called it.
void Read(const std::string& text, MeshRenderer& renderer) {
  Serializer reader;
  ASSERT_TRUE(reader.LoadText(text)) << reader.Error();
  reader.EnterFirstChild();
  renderer.Deserialize(reader);
  EXPECT_FALSE(reader.Failed());
  EXPECT_TRUE(reader.AtEnd());
}

// The twelve elements in the order the engine writes them; the element names are not checked.
const char* kSavedRenderer = R"(<MeshRenderer>
  <mesh Value="plane"/>
  <texture Value="brick"/>
  <roughness Value="0.25"/>
  <emissive X="0.5" Y="0.25" Z="0"/>
  <alpha Value="0.75"/>
  <shader Value="4"/>
  <albedo Value="stone"/>
  <metallic Value="brick"/>
  <roughness Value="stone"/>
  <metallicF Value="0.125"/>
  <roughF Value="0.625"/>
  <shadowCaster Value="false"/>
</MeshRenderer>)";

// The names cannot be resolved here, so the five slots fall back to index 0 and the text is kept
// beside them. The roughness number is read twice: 0.25 from the third element, then 0.625 from
// roughF, which replaces it.
TEST(MeshRendererFile, WithoutLibrariesEveryNameIsKeptAndWrittenBack) {
  ASSERT_EQ(gGraphics, nullptr);
  MeshRenderer read;
  Read(kSavedRenderer, read);
  EXPECT_EQ(read.mesh, 0);  // unknown names draw with index 0
  EXPECT_EQ(read.texture, 0);
  EXPECT_EQ(read.roughness, 0.625f);  // the second roughness wins
  EXPECT_EQ(read.alpha, 0.75f);
  EXPECT_EQ(read.shader, kShadingPbr);
  EXPECT_EQ(read.metallicF, 0.125f);
  EXPECT_FALSE(read.shadowCaster);
  EXPECT_EQ(read.emissive.x, 0.5f);
  EXPECT_EQ(read.emissive.y, 0.25f);

  // A second round trip shows that the kept names are what gets written. If index 0 were written
  // in their place, saving a scene without its assets would lose the references.
  MeshRenderer again;
  Read(Write(read), again);
  EXPECT_EQ(again.mUnknownMesh, "plane");
  EXPECT_EQ(again.mUnknownTexture, "brick");
  EXPECT_EQ(again.mUnknownAlbedo, "stone");
  EXPECT_EQ(again.mUnknownMetallic, "brick");
  EXPECT_EQ(again.mUnknownRoughness, "stone");
  EXPECT_EQ(again.roughness, 0.625f);
}

// Two elements share the name roughness, so they are told apart by value and by their place
// between neighbours. Reading goes by position, which makes this order part of the file format.
TEST(MeshRendererFile, SavedElementsTwoRoughnessesAFloatThenATextureName) {
  MeshRenderer renderer;
  renderer.roughness = 0.5f;
  renderer.mUnknownRoughness = "bumps";
  const std::string text = Write(renderer);
  const size_t first = text.find("<roughness Value=\"0.5\"/>");
  const size_t second = text.find("<roughness Value=\"bumps\"/>");
  ASSERT_NE(first, std::string::npos) << text;
  ASSERT_NE(second, std::string::npos) << text;
  EXPECT_LT(first, text.find("<emissive"));
  // The space after metallic keeps this search from matching the metallicF element.
  EXPECT_GT(second, text.find("<metallic "));
  EXPECT_LT(second, text.find("<metallicF"));
  EXPECT_NE(text.find("<roughF Value=\"0.5\"/>"), std::string::npos);
}

// A renderer system without GL whose libraries know the built-in models and two textures.
class MeshRendererWithLibraries : public ::testing::Test {
 protected:
  MeshRendererWithLibraries() {
    const std::string textures = mScratch / "Textures";
    std::filesystem::create_directories(textures);
    TextureData texture;
    texture.width = texture.height = 2;
    texture.format = TextureFormat::RGB8;
    // A 2 x 2 image with three bytes a pixel needs 12 bytes.
    texture.levels.push_back({2, 2, std::vector<uint8_t>(12, 128)});
    std::string error;
    WriteTGAFile(textures + "/brick.tga", texture, false, error);
    WriteTGAFile(textures + "/stone.tga", texture, false, error);
    // Uploads are switched off before either Load, because the test has no GL context to create
    // buffers or textures in. The texture files must be on disk by then as well. The Models folder
    // is not created, so the model library holds just its built-ins.
    mGraphics.mModels.SetGpuUpload(false);
    mGraphics.mTextures.SetGpuUpload(false);
    mGraphics.mModels.Load(mScratch / "Models");
    mGraphics.mTextures.Load(textures);
  }
  OrxTest::ScratchFolder mScratch;
  // While this member lives, gGraphics points to it, and that is how a renderer finds the
  // libraries. The test without libraries needs the pointer to be null.
  GraphicsSystem mGraphics;
};

TEST_F(MeshRendererWithLibraries, NamesBecomeIndicesAndBackAgain) {
  ASSERT_EQ(gGraphics, &mGraphics);
  MeshRenderer read;
  Read(kSavedRenderer, read);
  // Expected indices are looked up rather than written as numbers, since they depend on what the
  // folder holds and on load order.
  EXPECT_EQ(read.mesh, mGraphics.mModels.Find("plane"));
  EXPECT_EQ(read.texture, mGraphics.mTextures.Find("brick"));
  EXPECT_EQ(read.albedo, mGraphics.mTextures.Find("stone"));
  EXPECT_EQ(read.metallic, mGraphics.mTextures.Find("brick"));
  EXPECT_EQ(read.roughnessMap, mGraphics.mTextures.Find("stone"));
  EXPECT_TRUE(read.mUnknownMesh.empty());
  EXPECT_TRUE(read.mUnknownTexture.empty());

  // The setter takes an index, and saving turns it back into the library's name, so the file does
  // not depend on load order.
  read.SetTexture(mGraphics.mTextures.Find("stone"));
  const std::string text = Write(read);
  EXPECT_NE(text.find("<mesh Value=\"plane\"/>"), std::string::npos) << text;
  EXPECT_NE(text.find("<texture Value=\"stone\"/>"), std::string::npos) << text;
}

TEST_F(MeshRendererWithLibraries, AnUnknownNameDrawsIndexZeroUntilTheSlotIsSetAgain) {
  MeshRenderer read;
  std::string text = kSavedRenderer;
  // The word plane occurs once in the saved text, as the mesh value; 5 is its length.
  text.replace(text.find("plane"), 5, "teapot");
  Read(text, read);
  EXPECT_EQ(read.mesh, 0);
  EXPECT_NE(Write(read).find("<mesh Value=\"teapot\"/>"), std::string::npos);
  // Setting the slot must also drop the kept name. If it stayed, saving would go on writing teapot
  // although the renderer now draws the plane.
  read.SetMesh(mGraphics.mModels.Find("plane"));
  EXPECT_NE(Write(read).find("<mesh Value=\"plane\"/>"), std::string::npos);
}

// The setter returns the value it replaced, as stored and not as entered. Entering 4, 0, -3 and 2
// in turn returns 1, 4, 1 and 1, and stores 4, 1, 1 and 2. The plane belongs to the library, so a
// change through one renderer alters the mesh for others that draw it.
TEST_F(MeshRendererWithLibraries, TextureRepeatIsAtLeastOneAndRebuildsThePlane) {
  struct Case {
    int entered;
    int stored;
  };
  MeshRenderer renderer;
  int previous = renderer.textureRepeat;
  for (const Case& c : {Case{4, 4}, Case{0, 1}, Case{-3, 1}, Case{2, 2}}) {
    SCOPED_TRACE(c.entered);
    EXPECT_EQ(renderer.SetTextureRepeat(c.entered), previous);
    EXPECT_EQ(renderer.textureRepeat, c.stored);
    float largestU = 0;
    for (const Vertex& vertex : mGraphics.mModels.Get(kPlaneModel)->mesh.vertices)
      largestU = std::max(largestU, vertex.texCoord.x);
    EXPECT_EQ(largestU, float(c.stored));
    previous = c.stored;
  }
}

// The fields left out are given values that differ from their defaults, so the checks at the end
// would notice if one were copied by mistake.
TEST(MeshRendererCopy, TakesModelShadingAndTexturesButNotTheRest) {
  MeshRenderer source;
  source.mesh = 3;
  source.shader = kShadingFlash;
  source.albedo = 5;
  source.roughnessMap = 6;
  source.metallic = 7;
  source.texture = 8;
  source.textureRepeat = 9;
  source.roughness = 0.3f;
  source.alpha = 0.4f;
  source.metallicF = 0.1f;
  source.shadowCaster = false;
  source.emissive = {1, 0, 0};
  source.outline = true;
  source.outlineThickness = 4;
  // The kept name must travel with the index. Without it the copy would hold index 0 and save the
  // name of that texture instead.
  source.mUnknownTexture = "lost";

  MeshRenderer target;
  EXPECT_EQ(target.CopyFrom(&source), &target);
  EXPECT_EQ(target.mesh, 3);
  EXPECT_EQ(target.shader, kShadingFlash);
  EXPECT_EQ(target.albedo, 5);
  EXPECT_EQ(target.roughnessMap, 6);
  EXPECT_EQ(target.metallic, 7);
  EXPECT_EQ(target.texture, 8);
  EXPECT_EQ(target.textureRepeat, 9);
  EXPECT_EQ(target.roughness, 0.3f);
  EXPECT_EQ(target.alpha, 0.4f);
  EXPECT_EQ(target.mUnknownTexture, "lost");
  EXPECT_EQ(target.metallicF, 1.0f);
  EXPECT_TRUE(target.shadowCaster);
  EXPECT_EQ(target.emissive.x, 0.0f);
  EXPECT_FALSE(target.outline);
  EXPECT_EQ(target.outlineThickness, 1.0f);

  // The source arrives as a general component pointer, and one of another type is refused with an
  // exception rather than read as a renderer.
  Transform notARenderer;
  EXPECT_THROW(target.CopyFrom(&notARenderer), std::bad_cast);
}

// The script module reaches these through the interface, by slot.
TEST(MeshRendererInterface, AlphaEmissiveAndOutlineThroughTheInterface) {
  MeshRenderer renderer;
  IMeshRenderer& script = renderer;
  // The toggle returns the new state, not the one before it.
  EXPECT_TRUE(script.ToggleOutline());
  EXPECT_TRUE(script.GetOutline());
  EXPECT_FALSE(script.ToggleOutline());
  // This getter returns a reference to the component's own colour, so assigning to it changes the
  // renderer. Both emissive getters must return the same object.
  script.GetEmissive() = {0.25f, 0.5f, 1.0f};
  EXPECT_EQ(&script.GetEmissive(), &script.GetEmissiveColor());
  EXPECT_EQ(renderer.emissive.z, 1.0f);
  script.SetAlpha(0.5f);
  EXPECT_EQ(script.GetAlpha(), 0.5f);
  script.SetOutlineColor({0, 1, 0});
  script.SetOutlineAlpha(0.25f);
  script.SetOutlineThickness(3.0f);
  EXPECT_EQ(renderer.outlineColour.y, 1.0f);
  EXPECT_EQ(script.GetOutlineAlpha(), 0.25f);
  EXPECT_EQ(script.GetOutlineThickness(), 3.0f);
}

// A bare Dear ImGui context and a live object whose renderer is inspected.
class MeshRendererInspector : public ::testing::Test {
 protected:
  // The type is registered before the object asks for it by name. The undo stack is made active
  // last, so building the object records nothing on it.
  void SetUp() override {
    OrxTest::CreateBareImGuiContext();
    factory.mRegistry.Register<MeshRenderer>(kMeshRenderer);
    const ObjectId id = factory.CreateObject();
    renderer = static_cast<MeshRenderer*>(factory.AddComponent(id, "MeshRenderer"));
    SetActiveUndoStack(&stack);
  }
  void TearDown() override {
    // The active stack is a global pointer to a member of this fixture. Clearing it here keeps it
    // from dangling once the fixture is destroyed.
    SetActiveUndoStack(nullptr);
    ImGui::DestroyContext();
  }
  // Draws the inspector; returns the centre of its last item (the shadow-caster checkbox).
  ImVec2 DrawFrame() {
    // Dear ImGui needs a positive time step. The fixed window position and size keep items in
    // place, so a point found in one frame is still right in the next.
    ImGui::GetIO().DeltaTime = 1.0f / 60.0f;
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(400, 500));
    ImGui::Begin("Inspector");
    renderer->Inspect();
    // The rectangle belongs to the last item submitted, so it has to be read before End.
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    ImGui::End();
    ImGui::Render();
    // Eight pixels in from the left edge falls on the check square itself, not on the label beside
    // it.
    return ImVec2(min.x + 8, (min.y + max.y) / 2);
  }
  GameObjectFactory factory{16};
  UndoStack stack;
  MeshRenderer* renderer = nullptr;
};

TEST_F(MeshRendererInspector, DrawingChangesNothingInEveryMode) {
  for (int mode = 0; mode < kShadingModeCount; ++mode) {
    // The mode is set directly and not through the undo stack, so an entry found on the stack
    // afterwards must come from drawing the inspector.
    renderer->shader = mode;
    for (int frame = 0; frame < 3; ++frame) DrawFrame();
  }
  EXPECT_EQ(stack.Size(), 0u);
  EXPECT_EQ(renderer->alpha, 1.0f);
  EXPECT_EQ(renderer->textureRepeat, 1);
}

// The first frame finds the checkbox, the second lets Dear ImGui see the mouse over it, the third
// presses and the fourth releases. A checkbox changes on release, so joining these steps could
// lose the click. One click must leave exactly one undo entry.
TEST_F(MeshRendererInspector, ClickingShadowCasterIsUndoable) {
  ImGuiIO& io = ImGui::GetIO();
  const ImVec2 checkbox = DrawFrame();
  io.MousePos = checkbox;
  DrawFrame();
  io.MouseDown[0] = true;
  DrawFrame();
  io.MouseDown[0] = false;
  DrawFrame();
  EXPECT_FALSE(renderer->shadowCaster);
  ASSERT_EQ(stack.Size(), 1u);
  EXPECT_TRUE(stack.Undo());
  EXPECT_TRUE(renderer->shadowCaster);
  EXPECT_TRUE(stack.Redo());
  EXPECT_FALSE(renderer->shadowCaster);
}

}  // namespace
