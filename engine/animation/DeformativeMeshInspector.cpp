// The DeformativeMeshRenderer's inspector: material rows, then the playback controls of the
// bound deformation or the mesh picker, every change through the undo stack.
#include <imgui.h>

#include "animation/Deformation.h"
#include "animation/DeformativeMeshRenderer.h"
#include "animation/InspectorRows.h"
#include "objects/UndoStack.h"

namespace Framework {
namespace {

using namespace InspectorRows;

// Both columns are pixel offsets for Label, which passes them to ImGui::SameLine. A column of 0,
// as the playback rows use, puts the widget right after the text instead.
constexpr float kMaterialColumn = 90.0f;
constexpr float kPlaybackColumn = 80.0f;

// The combos' selections persist between frames, one index per combo for every renderer.
int gDiffuseChoice = 0;
int gDeformationChoice = 0;
int gMeshChoice = 0;

}  // namespace

// Widgets edit a local or shared copy, and the setter handed to PushUndoable makes the change,
// returning the value it replaced. Reset Mesh and the time slider act on the instance directly.
void DeformativeMeshRenderer::Inspect() {
  Label("Diffuse Selection", kMaterialColumn);
  // Reloaded from this renderer on each call because the index is shared. ListCombo may clamp it,
  // but the comparison runs only after the user picks an entry, so clamping alone changes nothing.
  gDiffuseChoice = diffuseTexture;
  if (ListCombo("##diffuselist2", gDiffuseChoice, TextureNames()) && gDiffuseChoice != diffuseTexture)
    PushUndoable(this, &DeformativeMeshRenderer::SetDiffuseTexture, gDiffuseChoice);

  float shininess = roughness;
  Label("Shinyness", kMaterialColumn);
  // Equal bounds of 0 leave the drag unlimited, since ImGui clamps only when the minimum is below
  // the maximum.
  if (ImGui::DragFloat("##shineIndex", &shininess, 1.0f, 0.0f, 0.0f, "%.3f") && shininess != roughness)
    PushUndoable(this, &DeformativeMeshRenderer::SetRoughness, shininess);

  Label("Mesh        : ", kPlaybackColumn);
  ImGui::Text("%s", MeshName.c_str());
  Label("Deformation : ", kPlaybackColumn);
  ImGui::Text("%s", instance ? instance->deformationName.c_str() : deformationName.c_str());

  DeformationInstance* ready = ReadyInstance();
  const std::vector<std::string> deformations = GetDeformationList();
  // The list must not be empty: ListCombo clamps the shared index only when there are names, and
  // Apply uses it as a subscript. An index of 5 left by a longer list becomes 2 in a list of
  // three.
  if (ready && !deformations.empty()) {
    ListCombo("##DeformationName", gDeformationChoice, deformations);
    ImGui::SameLine();
    if (ImGui::Button("Apply"))
      PushUndoable(this, &DeformativeMeshRenderer::ReplaceDeformation, deformations[size_t(gDeformationChoice)]);
    if (ImGui::Button("Reset Mesh")) ResetDeformation();

    bool pausedField = ready->paused;
    Label("Pause", 0.0f);
    // Checkbox returns true only on a click that flips the value, so no comparison with the old
    // one is needed.
    if (ImGui::Checkbox("##pause", &pausedField)) PushUndoable(this, &DeformativeMeshRenderer::SetPaused, pausedField);
    bool loopField = ready->loop;
    Label("Loop", 0.0f);
    if (ImGui::Checkbox("##loop", &loopField)) PushUndoable(this, &DeformativeMeshRenderer::SetLooping, loopField);

    float speedField = ready->speed;
    Label("PlayBackSpeed", 0.0f);
    if (ImGui::DragFloat("##PlayBackSpeed", &speedField, 0.05f, -1.0f, 1.0f, "%.3f") && speedField != ready->speed)
      PushUndoable(this, &DeformativeMeshRenderer::SetPlaybackSpeed, speedField);
    ImGui::SameLine();
    if (ImGui::Button("ResetSpeed")) PushUndoable(this, &DeformativeMeshRenderer::SetPlaybackSpeed, 1.0f);

    float timeField = ready->time;
    Label("Current Deformation Time", 0.0f);
    if (ImGui::SliderFloat("##currentdeformtime", &timeField, 0.0f, ready->Duration()) && timeField != ready->time)
      ready->Seek(timeField);

    gmath::vec3 emissiveField = Emissive;
    Label("Emissive", 0.0f);
    if (ImGui::DragFloat3("##emissive", &emissiveField.x, 0.01f, 0.0f, 1.0f) && Differs(emissiveField, Emissive))
      PushUndoable(this, &DeformativeMeshRenderer::ReplaceEmissive, emissiveField);
    bool highlightField = highlight;
    if (ImGui::Checkbox("Highlight", &highlightField))
      PushUndoable(this, &DeformativeMeshRenderer::SetHighlight, highlightField);
    return;
  }
  // A ready instance with nothing to list gets neither the playback rows nor the mesh picker.
  if (ready) return;
  ImGui::Text("Choose a Mesh to Deform from Library");
  const std::vector<std::string> meshes = GetMeshList();
  if (!meshes.empty()) {
    ListCombo("##name", gMeshChoice, meshes);
    ImGui::SameLine();
    if (ImGui::Button("Apply")) PushUndoable(this, &DeformativeMeshRenderer::ReplaceMesh, meshes[size_t(gMeshChoice)]);
  }
  // While nothing is ready, the component's name follows the one the instance holds.
  if (instance) deformationName = instance->deformationName;
}

}  // namespace Framework
