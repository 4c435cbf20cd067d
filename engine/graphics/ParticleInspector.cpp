/*
 * Draws the emitter's inspector panel and turns edits into undoable changes. Inspect and its
 * helpers fill one copy of the settings and raise shared flags for "something changed" and
 * "restart needed". The elapsed time, the burst timer and the local flag live outside the
 * settings, so each is pushed through its own setter as soon as its row changes. The settings copy
 * is pushed once, after the rows are drawn, followed by a restart if one is due and then by the
 * pressed playback button.
 */
#include <imgui.h>

#include <string>
#include <vector>

#include "graphics/GraphicsSystem.h"
#include "graphics/ParticleComponent.h"
#include "objects/UndoStack.h"

namespace Framework {
namespace {

constexpr float kFieldColumn = 80.0f;
constexpr float kFloatStep = 0.1f;
constexpr float kIntStep = 1.0f;
constexpr const char* kFloatFormat = "%.3f";
constexpr ImGuiColorEditFlags kPickerFlags =
    ImGuiColorEditFlags_AlphaBar | ImGuiColorEditFlags_PickerHueWheel | ImGuiColorEditFlags_NoSmallPreview;

// Draws the visible text itself, because the widget ids start with "##", which ImGui hides but
// still uses to tell widgets apart.
void Label(const char* text) {
  ImGui::Text("%s", text);
  ImGui::SameLine(kFieldColumn);
}

// Leaving both limits at 0 means no limit to ImGui's drag widget; the speed and size rows rely on
// that.
bool FloatRow(const char* label, const char* id, float& value, float minimum = 0.0f, float maximum = 0.0f) {
  Label(label);
  return ImGui::DragFloat(id, &value, kFloatStep, minimum, maximum, kFloatFormat);
}

bool IntRow(const char* label, const char* id, int& value, int minimum, int maximum) {
  Label(label);
  return ImGui::DragInt(id, &value, kIntStep, minimum, maximum, "%d");
}

bool CheckboxRow(const char* label, const char* id, bool& value) {
  ImGui::Text("%s", label);
  ImGui::SameLine();
  return ImGui::Checkbox(id, &value);
}

const std::vector<std::string>& TextureNames() {
  // Static, so that the returned reference stays valid when there is no graphics system.
  static const std::vector<std::string> none;
  return gGraphics ? gGraphics->mTextures.Names() : none;
}

bool TextureCombo(int& texture) {
  // Captures nothing, so it converts to the plain function pointer ImGui expects; the list arrives
  // through data and is only read, which is why the const_cast below does no harm.
  auto itemGetter = [](void* data, int index, const char** text) {
    *text = (*static_cast<const std::vector<std::string>*>(data))[size_t(index)].c_str();
    return true;
  };
  const std::vector<std::string>& names = TextureNames();
  const int current = texture;
  ImGui::Combo("##texture", &texture, itemGetter, const_cast<std::vector<std::string>*>(&names), int(names.size()));
  // Picking the entry that is already selected does not count as a change, so Inspect then keeps
  // the unknown texture name.
  return texture != current;
}

enum class PlaybackAction { kNone, kPlay, kStop, kRestart, kStopEmission };

}  // namespace

// Edits a copy of the settings and pushes it as one undoable change; the playback buttons and
// the restarts that shape, local and maximum changes cause act on the emitter at once.
void ParticleComponent::Inspect() {
  Emitter* emitter = GetEmitter();
  EmitterSettings edited = Settings();
  bool changed = false, restart = false;

  ImGui::Text("ParticleType");
  InspectShape(edited, changed, restart);

  // Without an emitter the box shows unticked and a click on it has no effect.
  bool local = emitter && emitter->local;
  if (CheckboxRow("Local Simulation", "##local", local) && emitter && local != emitter->local) {
    PushUndoable(this, &ParticleComponent::SetLocal, local);
    restart = true;
  }

  float elapsed = Clock().elapsed;
  if (FloatRow("Duration", "##duration", elapsed, 0.0f, 10.0f) && elapsed != Clock().elapsed)
    PushUndoable(this, &ParticleComponent::SetElapsed, elapsed);
  changed |= FloatRow("Max Duration", "##maxduration", edited.maxDuration, 0.0f, 10.0f);
  changed |= FloatRow("Life Time", "##lifetime", edited.startLifetime, 0.0f, 20.0f);

  // The buttons only record a choice, which is carried out at the end, after the edited settings
  // have been pushed.
  PlaybackAction action = PlaybackAction::kNone;
  if (ImGui::Button("Play")) action = PlaybackAction::kPlay;
  ImGui::SameLine();
  if (ImGui::Button("Stop")) action = PlaybackAction::kStop;
  ImGui::SameLine();
  // This button leads to Restart, whereas "Stop" is the one that ends in the emitter's Reset.
  if (ImGui::Button("Reset")) action = PlaybackAction::kRestart;
  ImGui::SameLine();
  if (ImGui::Button("StopEmission")) action = PlaybackAction::kStopEmission;

  changed |= CheckboxRow("Looping", "##looping", edited.looping);
  InspectTiming(edited, changed);
  InspectOverLifetime(edited, changed);

  int maxParticles = edited.maxParticles;
  if (IntRow("Max Particles", "##maxparticles", maxParticles, 0, kMaxParticlesPerEmitter) &&
      maxParticles != edited.maxParticles) {
    edited.maxParticles = maxParticles;
    changed = restart = true;
  }
  int activeParticles = emitter ? emitter->liveCount : 0;
  // For display only: dragging changes a local number that is then thrown away.
  IntRow("Active Particles", "##usedParticles", activeParticles, 0, 0);

  ImGui::Text("Emission");
  changed |= IntRow("Spawn Rate", "##spawnrate", edited.emissionRate, 0, kMaxParticlesPerEmitter);

  ImGui::Text("Texture");
  ImGui::SameLine(kFieldColumn);
  if (TextureCombo(edited.texture)) {
    // A remembered unknown name would win over the chosen index when the texture name is saved, so
    // it has to go.
    edited.unknownTexture.clear();
    changed = true;
  }

  // Order matters: the restart and the playback action must come after the new settings.
  if (changed) PushUndoable(this, &ParticleComponent::SetSettings, edited);
  if (restart) Restart();
  switch (action) {
    case PlaybackAction::kPlay: Play(); break;
    case PlaybackAction::kStop: Stop(); break;
    case PlaybackAction::kRestart: Restart(); break;
    case PlaybackAction::kStopEmission: StopEmission(); break;
    case PlaybackAction::kNone: break;
  }
}

void ParticleComponent::InspectShape(EmitterSettings& edited, bool& changed, bool& restart) {
  int shape = edited.shape;
  Label("Shape");
  if (ImGui::Combo("##shape", &shape, kEmitterShapeNames, kEmitterShapeCount) && shape != edited.shape) {
    edited.shape = shape;
    changed = restart = true;
  }
  // Tests the edited shape, so the angle row appears in the same frame in which the cone is
  // picked.
  if (edited.shape == kEmitterCone) changed |= FloatRow("Angle", "##angle", edited.angle, 0.0f, 360.0f);
  changed |= FloatRow("Radius", "##radius", edited.radius, 0.1f, 100.0f);
  ImGui::Separator();
}

void ParticleComponent::InspectTiming(EmitterSettings& edited, bool& changed) {
  changed |= FloatRow("Start Delay", "##startdelay", edited.startDelay, 0.0f, 10.0f);
  float burstTimer = Clock().burstTimer;
  if (FloatRow("Current Delay", "##currdelay", burstTimer, 0.0f, 10.0f) && burstTimer != Clock().burstTimer)
    PushUndoable(this, &ParticleComponent::SetBurstTimer, burstTimer);
}

void ParticleComponent::InspectOverLifetime(EmitterSettings& edited, bool& changed) {
  changed |= CheckboxRow("Speed over Lifetime", "##speedoverlife", edited.speedOverLifetime);
  changed |= FloatRow("Start Speed", "##startspeed", edited.startSpeed);
  // Switching the option off hides the end value but does not clear it, so it returns when the
  // option is switched on again.
  if (edited.speedOverLifetime) changed |= FloatRow("End Speed", "##endSpeed", edited.endSpeed);

  changed |= CheckboxRow("Size over Lifetime", "##sizeoverlife", edited.sizeOverLifetime);
  changed |= FloatRow("Start Size", "##startsize", edited.startSize);
  if (edited.sizeOverLifetime) changed |= FloatRow("End Size", "##endsize", edited.endSize);

  changed |= CheckboxRow("Color over Lifetime", "##coloroverlife", edited.colorOverLifetime);
  Label("Start Color");
  // The picker edits four consecutive floats from this address, x to w, with w as alpha.
  changed |= ImGui::ColorPicker4("##startcolor", &edited.startColor.x, kPickerFlags);
  if (edited.colorOverLifetime) {
    Label("End Color");
    changed |= ImGui::ColorPicker4("##endcolor", &edited.endColor.x, kPickerFlags);
  }
}

}  // namespace Framework
