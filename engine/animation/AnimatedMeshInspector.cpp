// The AnimatedMeshRenderer's inspector: material rows with undo, then the character picker or
// the playback controls of the bound character.
#include <imgui.h>

#include <algorithm>
#include <string>
#include <vector>

#include "animation/AnimatedMeshRenderer.h"
#include "animation/AnimationController.h"
#include "animation/AnimationSystem.h"
#include "animation/Deformation.h"
#include "animation/InspectorRows.h"
#include "graphics/GraphicsSystem.h"
#include "objects/UndoStack.h"

namespace Framework {
namespace {

using namespace InspectorRows;

constexpr float kMaterialColumn = 90.0f;
constexpr float kPlaybackColumn = 80.0f;

// The combos' selections persist between frames, one index per combo for every renderer.
int gDiffuseChoice = 0;
int gCharacterChoice = 0;
int gClipChoice = 0;
int gBlendChoice = 0;
int gDeformationChoice = 0;

}  // namespace

// Each row copies the live value into a local, lets the widget edit the copy and pushes an
// undoable setter call only when something changed, so the member still holds the old value when
// the setter runs. What follows the material rows depends on the controller: nothing without one,
// the character picker while it has no model, and the playback rows once the model has clips.
void AnimatedMeshRenderer::Inspect() {
  Label("Diffuse Selection", kMaterialColumn);
  // Reloaded from this renderer every frame, since the variable is shared and may hold another
  // renderer's texture.
  gDiffuseChoice = diffuseTexture;
  // Picking the texture already in use adds no undo step.
  if (ListCombo("##diffuselist2", gDiffuseChoice, TextureNames()) && gDiffuseChoice != diffuseTexture)
    PushUndoable(this, &AnimatedMeshRenderer::SetDiffuseTexture, gDiffuseChoice);

  gmath::vec3 emissiveField = emissive;
  Label("Emissive", kMaterialColumn);
  if (ImGui::DragFloat3("##emissive", &emissiveField.x, 0.01f, 0.0f, 1.0f) && Differs(emissiveField, emissive))
    PushUndoable(this, &AnimatedMeshRenderer::ReplaceEmissive, emissiveField);

  float shininess = roughness;
  Label("Shinyness", kMaterialColumn);
  // Equal minimum and maximum mean no limits to ImGui, so this value can be dragged below zero;
  // the alpha row works the same way.
  if (ImGui::DragFloat("##shineIndex", &shininess, 1.0f, 0.0f, 0.0f, "%.3f") && shininess != roughness)
    PushUndoable(this, &AnimatedMeshRenderer::SetRoughness, shininess);

  float alphaField = alpha;
  Label("Alpha", kMaterialColumn);
  if (ImGui::DragFloat("##alpha", &alphaField, 1.0f, 0.0f, 0.0f, "%.3f") && alphaField != alpha)
    PushUndoable(this, &AnimatedMeshRenderer::ReplaceAlpha, alphaField);

  if (!controller) return;
  if (!controller->HasModel()) {
    ImGui::Text("Choose a Character from Library");
    const std::vector<std::string> models = controller->GetModelList();
    ListCombo("##animationsname", gCharacterChoice, models);
    // The choice is shared by all renderers and may stem from a longer list, so the subscript
    // depends on the ListCombo call before it leaving the index inside this one. An empty list has
    // no valid index at all, hence the check.
    if (ImGui::Button("Apply") && !models.empty()) ApplyCharacter(models[size_t(gCharacterChoice)]);
    // Returning here also keeps this combo and button from meeting the clip rows below in one
    // frame, where they use the same ImGui ids.
    return;
  }
  const std::vector<std::string> clips = controller->GetClipList();
  // Past this point clips has at least one entry, which the subscripts below need.
  if (clips.empty()) return;

  Label("Character : ", kPlaybackColumn);
  ImGui::Text("%s", character.c_str());
  // A copy taken before the buttons run: if one of them changes the clip, the remaining rows of
  // this frame still compare with the name shown.
  const std::string clipName = controller->GetClipName();
  Label("Action    : ", kPlaybackColumn);
  ImGui::Text("%s", clipName.c_str());
  if (ImGui::Button("Set Bind Pose")) SetBindPose();

  bool pausedField = controller->paused;
  Label("Pause", 0.0f);
  // Checkbox returns true only when clicked, so the value has surely changed and needs no
  // comparison.
  if (ImGui::Checkbox("##pause", &pausedField)) PushUndoable(this, &AnimatedMeshRenderer::SetPaused, pausedField);
  bool loopField = controller->loop;
  Label("Loop", 0.0f);
  if (ImGui::Checkbox("##loop", &loopField)) PushUndoable(this, &AnimatedMeshRenderer::SetLooping, loopField);

  float speedField = controller->speed;
  Label("PlayBackSpeed", 0.0f);
  if (ImGui::DragFloat("##PlayBackSpeed", &speedField, 0.1f, -6.0f, 6.0f, "%.3f") && speedField != controller->speed)
    PushUndoable(this, &AnimatedMeshRenderer::SetPlaybackSpeed, speedField);
  ImGui::SameLine();
  if (ImGui::Button("ResetSpeed")) PushUndoable(this, &AnimatedMeshRenderer::SetPlaybackSpeed, 1.0f);

  float timeField = controller->ClipTime();
  Label("Current Animation Time", 0.0f);
  // Scrubbing seeks directly and leaves no undo step, unlike the speed row. In the bind pose the
  // slider is shown but its changes are dropped.
  if (ImGui::SliderFloat("##currentanimtime", &timeField, 0.0f, controller->ClipDuration()) &&
      timeField != controller->ClipTime() && !controller->bindPose)
    controller->Seek(timeField);

  Label("Animation", 0.0f);
  ListCombo("##animationsname", gClipChoice, clips);
  ImGui::SameLine();
  // Applying the clip that is already current does nothing, so it isn't restarted.
  if (ImGui::Button("Apply") && clips[size_t(gClipChoice)] != clipName) PlayAnimation(clips[size_t(gClipChoice)]);

  // The bind pose offers no blend row. Elsewhere the chosen clip is passed on even if it is the
  // current one.
  if (clipName != "BindPose") {
    Label("Blend Next", 0.0f);
    ListCombo("##animationblend", gBlendChoice, clips);
    ImGui::SameLine();
    if (ImGui::Button("ApplyBlend")) BlendToAnimation(clips[size_t(gBlendChoice)]);
  }
  InspectModelDeformation();
}

// The deformation rows, for models that play a deformation of their own.
void AnimatedMeshRenderer::InspectModelDeformation() {
  DeformationInstance* instance = ModelDeformation();
  // Also skips the Highlight box at the end, which is therefore offered only for models with a
  // deformation.
  if (!instance) return;
  Label("DDeformation : ", kPlaybackColumn);
  ImGui::Text("%s", instance->deformationName.c_str());

  bool pausedField = instance->paused;
  Label("DPause", 0.0f);
  if (ImGui::Checkbox("##Dpause", &pausedField))
    PushUndoable(this, &AnimatedMeshRenderer::SetDeformationPaused, pausedField);
  bool loopField = instance->loop;
  Label("DLoop", 0.0f);
  if (ImGui::Checkbox("##Dloop", &loopField)) PushUndoable(this, &AnimatedMeshRenderer::SetDeformationLooping, loopField);

  float speedField = instance->speed;
  Label("DPlayBackSpeed", 0.0f);
  // Drags in steps of 0.05 between -1 and 1, a narrower range than the clip's -6 to 6.
  if (ImGui::DragFloat("##DPlayBackSpeed", &speedField, 0.05f, -1.0f, 1.0f, "%.3f") && speedField != instance->speed)
    PushUndoable(this, &AnimatedMeshRenderer::SetDeformationPlaybackSpeed, speedField);
  ImGui::SameLine();
  // The clip's button above shows the same text; the id after ## keeps the two apart.
  if (ImGui::Button("ResetSpeed##deformation"))
    PushUndoable(this, &AnimatedMeshRenderer::SetDeformationPlaybackSpeed, 1.0f);

  float timeField = instance->time;
  Label("Current Deformation Time", 0.0f);
  // Like the clip's time, this seeks at once without undo, but no bind pose check applies.
  if (ImGui::SliderFloat("##currentdeformationtime", &timeField, 0.0f, instance->Duration()) &&
      timeField != instance->time)
    instance->Seek(timeField);

  const std::vector<std::string> deformations = instance->GetDeformationList();
  Label("Deformation", 0.0f);
  ListCombo("##Deformationname", gDeformationChoice, deformations);
  ImGui::SameLine();
  // The deformation list can be empty even though an instance exists, so it is tested here, before
  // the subscript.
  if (ImGui::Button("DApply") && !deformations.empty()) SetDeformation(deformations[size_t(gDeformationChoice)]);

  bool highlightField = highlight;
  if (ImGui::Checkbox("Highlight", &highlightField)) PushUndoable(this, &AnimatedMeshRenderer::SetHighlight, highlightField);
}

}  // namespace Framework
