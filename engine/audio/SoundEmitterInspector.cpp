// The sound emitter's inspector: every change goes through the editor's undo stack.
#include <imgui.h>

#include <string>
#include <vector>

#include "audio/SoundEmitter.h"
#include "audio/SoundSystem.h"
#include "objects/UndoStack.h"

namespace Framework {

namespace {

constexpr float kFieldColumn = 80.0f;
constexpr int kEventListHeight = SoundSystem::kMaxMasterBankEvents + 1;
constexpr float kVolumeDragSpeed = 0.1f;

// The items of a NUL-separated combo list.
std::vector<std::string> ComboItems(const std::string& list) {
  std::vector<std::string> items;
  // For "A", NUL, "Bc", NUL the first item ends at 1 and the second at 4. The start then becomes
  // 5, the list's size, and the loop ends without adding an empty item for the last NUL.
  size_t start = 0;
  while (start < list.size()) {
    const size_t end = list.find('\0', start);
    // If no NUL follows, the length is far too large, and substr cuts it to the rest of the list.
    items.push_back(list.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return items;
}

int IndexOf(const std::vector<std::string>& items, const std::string& item) {
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i] == item) return int(i);
  // ImGui::Combo treats -1 as no selection, so a name missing from the list shows as blank.
  return -1;
}

// A combo over the list with the current text selected; true (and the chosen text) on a change.
bool PathCombo(const char* id, const std::string& list, int heightInItems, const std::string& current,
               std::string& chosen) {
  const std::vector<std::string> items = ComboItems(list);
  const int selected = IndexOf(items, current);
  int edited = selected;
  // ImGui ends the list at an empty item; the terminator that c_str adds after the last NUL
  // supplies it.
  ImGui::Combo(id, &edited, list.c_str(), heightInItems);
  // An unlisted name that the user leaves alone stays at -1 on both sides and so counts as
  // unchanged.
  if (edited == selected || edited < 0 || size_t(edited) >= items.size()) return false;
  chosen = items[size_t(edited)];
  return true;
}

// The checkbox edits a copy, so the field is not written here and the change goes out with its
// setter. The ids start with "##" to keep ImGui from drawing a second label.
void CheckboxRow(SoundEmitter* emitter, const char* label, const char* id, bool value,
                 bool (SoundEmitter::*setter)(bool)) {
  ImGui::Text("%s", label);
  ImGui::SameLine();
  bool edited = value;
  if (ImGui::Checkbox(id, &edited) && edited != value) PushUndoable(emitter, setter, edited);
}

}  // namespace

void SoundEmitter::Inspect() {
  CheckboxRow(this, "Is Event", "##Event Flag", mIsEvent, &SoundEmitter::SetIsEvent);
  // Used when there is no sound system: ImGui reads a leading NUL as a list without items.
  const std::string emptyList(1, '\0');
  std::string chosen;
  if (mIsEvent) {
    ImGui::Text("Event Path");
    ImGui::SameLine(kFieldColumn);
    const std::string& list = gSoundSystem ? gSoundSystem->EventComboList : emptyList;
    if (PathCombo("##Event Path", list, kEventListHeight, mEventName, chosen))
      PushUndoable(this, &SoundEmitter::SetEventName, chosen);
  } else {
    CheckboxRow(this, "Is Looping", "##Loop", mLoop, &SoundEmitter::SetLoop);
    ImGui::Text("Sound Path");
    ImGui::SameLine(kFieldColumn);
    const std::string& list = gSoundSystem ? gSoundSystem->SoundComboList : emptyList;
    const int height = gSoundSystem ? gSoundSystem->mLoadedSoundCount + 1 : 1;
    if (PathCombo("##Sound Path", list, height, mSoundPath, chosen))
      PushUndoable(this, &SoundEmitter::SetSoundPath, chosen);
  }

  ImGui::Text("Volume");
  ImGui::SameLine(kFieldColumn);
  float volume = mVolume;
  ImGui::DragFloat("##volume", &volume, kVolumeDragSpeed, 0.0f, kMaxVolume, "%.3f");
  // The drag works on a copy that is compared each frame, so one long drag can push a change on
  // several frames.
  if (volume != mVolume) PushUndoable(this, &SoundEmitter::SetVolume, volume);

  // For a sound file this asks about the channel alone; IsPlaying would also count an event that
  // matches mEventName.
  const bool playing = mIsEvent ? IsPlaying() : IsPathPlaying(mSoundPath);
  // This refers to the member itself, so PlayPath assigns the string to itself, which leaves it
  // unchanged.
  const std::string& path = mIsEvent ? mEventName : mSoundPath;
  if (playing) {
    // Stop and Play act at once and are not pushed as undoable changes. Both do nothing while the
    // component is inactive.
    if (ImGui::Button("Stop")) StopPath(path, 1);
  } else if (ImGui::Button("Play")) {
    PlayPath(path);
  }

  CheckboxRow(this, "Play on Awake", "##PlayOnAwake", mPlayOnAwake, &SoundEmitter::SetPlayOnAwake);
}

}  // namespace Framework
