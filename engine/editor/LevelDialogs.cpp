// The File menu's dialogs: Save File, Load File, Merge File, New File and Exit. Each is a modal
// popup open for as long as its dialog id is set; the action button opens a confirmation,
// which Enter confirms and Escape cancels (Escape in the dialog itself closes it).
#include <imgui.h>

#include <cstdio>

#include "core/CoreEngine.h"
#include "core/ResourceIndex.h"
#include "editor/EditorDialogs.h"
#include "editor/EditorGlobals.h"
#include "editor/LevelEditor.h"
#include "editor/LevelListing.h"
#include "platform/VirtualKeys.h"

namespace Framework {

namespace {

constexpr float kLevelListWidth = 710.0f;
constexpr float kLevelListHeight = 300.0f;
constexpr float kSaveNameWidth = 200.0f;
constexpr ImGuiID kSaveListId = 2;
constexpr ImGuiID kLoadListId = 3;
constexpr ImGuiWindowFlags kDialogFlags = ImGuiWindowFlags_NoResize;

enum class Choice { None, Confirm, Cancel };

// The rows of the level folder's ".xml" files; a click gives the row's level name.
bool DrawLevelList(ImGuiID childId, std::string& picked) {
  bool clicked = false;
  ImGui::BeginChild(childId, ImVec2(kLevelListWidth, kLevelListHeight), true);
  int row = 0;
  for (const std::string& entry : ResourceList("LevelData")) {
    if (!IsListedLevelFile(entry)) continue;
    ImGui::PushID(row++);
    if (ImGui::Selectable(entry.c_str())) {
      picked = LevelNameOfEntry(entry);
      clicked = true;
    }
    ImGui::PopID();
  }
  ImGui::EndChild();
  return clicked;
}

// The body of a confirmation popup: its warning, the confirm button and "Cancel".
Choice ConfirmationButtons(const char* warning, const char* confirmLabel, bool enter, bool escape) {
  ImGui::TextUnformatted(warning);
  const bool confirm = ImGui::Button(confirmLabel);
  ImGui::SameLine();
  const bool cancel = ImGui::Button("Cancel");
  if (confirm || enter) return Choice::Confirm;
  if (cancel || escape) return Choice::Cancel;
  return Choice::None;
}

void CopyName(char (&field)[kDialogNameSize], const std::string& name) {
  std::snprintf(field, sizeof field, "%s", name.c_str());
}

}  // namespace

void LevelEditor::OpenDialog(int32_t dialogId) { mDialogId = dialogId; }

void LevelEditor::DrawOpenDialog() {
  switch (mDialogId) {
    case kDialogSaveFile: SaveFileDialog(); break;
    case kDialogLoadFile: LoadFileDialog(); break;
    case kDialogNewFile: NewFileDialog(); break;
    case kDialogMergeFile: MergeFileDialog(); break;
    case kDialogAnimationManager: AnimationManager(); break;
    case kDialogVideoManager: VideoManager(); break;
    case kDialogExit: ExitDialog(); break;
    default: mDialogId = kDialogNone; break;
  }
}

void LevelEditor::SaveFileDialog() {
  if (!BeginDialog("Save File")) return;
  std::string picked;
  if (DrawLevelList(kSaveListId, picked)) CopyName(mSaveName, picked);
  // The name field takes the keyboard when the dialog opens, so the name can be typed at once.
  if (ImGui::IsWindowAppearing()) ImGui::SetKeyboardFocusHere();
  ImGui::SetNextItemWidth(kSaveNameWidth);
  ImGui::InputText("##filename", mSaveName, sizeof mSaveName);
  ImGui::SameLine();
  ImGui::TextUnformatted(".xml");
  if (ImGui::Button("Save")) ImGui::OpenPopup("Save Confirmation");
  ImGui::SameLine();
  bool finished = ImGui::Button("Close") || KeyTriggered(Platform::VK_ESCAPE);
  if (!finished && ImGui::BeginPopupModal("Save Confirmation", nullptr, kDialogFlags)) {
    const Choice choice = ConfirmationButtons(
        "Do you wish to save? If file exist, any content will be overwritten. BE WARNED!", "Confirm!",
        KeyTriggered(Platform::VK_RETURN), KeyTriggered(Platform::VK_ESCAPE));
    // A name typed with its ".xml" is the same level: the extension is not added twice.
    if (choice == Choice::Confirm && IsListedLevelFile(mSaveName)) CopyName(mSaveName, LevelNameOfEntry(mSaveName));
    if (choice == Choice::Confirm && SaveLevel(mSaveName)) {
      mConsole.AddLog("[SAVED] %s.xml has been saved.", mSaveName);
      CurrentLevelName = mSaveName;
      ScanResources();
      finished = true;
    } else if (choice != Choice::None) {
      ImGui::CloseCurrentPopup();  // a refused name or a failed write leaves the dialog open
    }
    ImGui::EndPopup();
  }
  if (finished) {
    ImGui::CloseCurrentPopup();
    mDialogId = kDialogNone;
  }
  ImGui::EndPopup();
}

// Load and Merge share one dialog: a level list, the picked name, and a confirmation before the
// action runs. The dialog closes only when the action succeeded.
void LevelEditor::PickAndConfirmDialog(const PickDialogTexts& texts, std::string& pickedName,
                                       bool (LevelEditor::*action)(const std::string&)) {
  if (!BeginDialog(texts.title)) return;
  DrawLevelList(kLoadListId, pickedName);
  ImGui::TextUnformatted(texts.pickedLabel);
  ImGui::SameLine(0.0f, 0.0f);
  ImGui::TextUnformatted(pickedName.c_str());
  if (ImGui::Button(texts.actionButton)) ImGui::OpenPopup(texts.confirmationTitle);
  ImGui::SameLine();
  bool finished = ImGui::Button("Close") || KeyTriggered(Platform::VK_ESCAPE);
  if (!finished && ImGui::BeginPopupModal(texts.confirmationTitle, nullptr, kDialogFlags)) {
    const Choice choice = ConfirmationButtons(texts.question, "Confirm?", KeyTriggered(Platform::VK_RETURN),
                                              KeyTriggered(Platform::VK_ESCAPE));
    if (choice == Choice::Confirm && (this->*action)(pickedName)) finished = true;
    else if (choice != Choice::None) ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
  }
  if (finished) {
    ImGui::CloseCurrentPopup();
    mDialogId = kDialogNone;
  }
  ImGui::EndPopup();
}

void LevelEditor::LoadFileDialog() {
  static constexpr PickDialogTexts kTexts{"Load File", "Load this file : ", "Load", "Load Confirmation",
                                          "Do you wish to load? Any existing unsaved work will be deleted. BE WARNED!"};
  PickAndConfirmDialog(kTexts, mLoadName, &LevelEditor::LoadLevelFile);
}

void LevelEditor::MergeFileDialog() {
  static constexpr PickDialogTexts kTexts{"Merge File", "Merge this file : ", "Merge", "Merge Confirmation",
                                          "Do you wish to Merge? Any existing unsaved work will be deleted. BE WARNED!"};
  PickAndConfirmDialog(kTexts, mMergeName, &LevelEditor::MergeLevelFile);
}

void LevelEditor::NewFileDialog() {
  if (!BeginDialog("New File")) return;
  ImGui::TextUnformatted("Create new file? Existing data will all be erased if unsaved.");
  const bool proceed = ImGui::Button("Proceed") || KeyTriggered(Platform::VK_RETURN);
  ImGui::SameLine();
  const bool exit = ImGui::Button("Exit") || KeyTriggered(Platform::VK_ESCAPE);
  if (proceed) {
    ClearLevel();
    mUndoStack.Clear();
    CurrentLevelName.clear();
  }
  if (proceed || exit) {
    ImGui::CloseCurrentPopup();
    mDialogId = kDialogNone;
  }
  ImGui::EndPopup();
}

void LevelEditor::ExitDialog() {
  if (!BeginDialog("Exit")) return;
  const Choice choice = ConfirmationButtons("Exit the editor? Any existing unsaved work will be lost. BE WARNED!",
                                            "Exit", KeyTriggered(Platform::VK_RETURN),
                                            KeyTriggered(Platform::VK_ESCAPE));
  if (choice == Choice::Confirm && gCoreEngine) gCoreEngine->mGameStateManager.mNext = kStateQuit;
  if (choice != Choice::None) {
    ImGui::CloseCurrentPopup();
    mDialogId = kDialogNone;
  }
  ImGui::EndPopup();
}

}  // namespace Framework
