// The import popup of a dropped file: a model, a sound or a video is copied into its content
// folder under the name in the field ("Save!" or Enter) and loaded; a file of that name is
// replaced only by a second "Save!" after the popup said it exists. Any other file gets the
// list of accepted extensions. "Close!" or Escape ends the drop without copying.
#include <imgui.h>

#include <cstdio>
#include <string>

#include "editor/EditorDialogs.h"
#include "editor/FileDropImport.h"
#include "editor/LevelEditor.h"
#include "platform/VirtualKeys.h"

namespace Framework {

namespace {

constexpr int kImportNameSize = 1024;

// The popup's name field; refilled from the next dropped file once a save or a close reset it.
char ImportName[kImportNameSize] = {};
bool ImportNameReset = true;
std::string PromptText;
// The name whose existing file the next "Save!" replaces: a save onto an existing file first
// only says so, and the second one, under the same name, replaces it.
std::string ReplaceName;

void FinishDrop(bool& dropPending) {
  ImportNameReset = true;
  dropPending = false;
  ImportName[0] = '\0';
  ReplaceName.clear();
  ImGui::CloseCurrentPopup();
}

void ReplaceWarningLine(const char* folder) {
  if (ReplaceName.empty() || ReplaceName != ImportName) return;
  ImGui::Text("A file named \"%s\" exists already in %s. Save! again replaces it.", ReplaceName.c_str(), folder);
}

void PromptLine(const std::string& fileName) {
  if (ImportNameReset) {
    std::snprintf(ImportName, sizeof ImportName, "%s", fileName.c_str());
    ImportNameReset = false;
  }
  PromptText = "Save file \"" + fileName + "\" with following name & settings?";
  ImGui::TextUnformatted(PromptText.c_str());
}

void NameLine() {
  ImGui::TextUnformatted("Save file as : ");
  ImGui::SameLine();
  // The field takes the keyboard when the popup opens, its name selected, so a new name can be
  // typed over it at once.
  if (ImGui::IsWindowAppearing()) ImGui::SetKeyboardFocusHere();
  ImGui::InputText("##importname", ImportName, sizeof ImportName, ImGuiInputTextFlags_AutoSelectAll);
  ImGui::Separator();
}

void NotSupportedText(const std::string& fileName) {
  ImGui::TextUnformatted("Only the following files extension are accepted via drag and drop!");
  ImGui::TextUnformatted("\".ogg\"  - for sounds / musics.");
  ImGui::TextUnformatted("\".modl\" - for model.");
  ImGui::TextUnformatted("\".mp4\"  - for video.");
  ImGui::TextUnformatted("Please check your file extension or try again!");
  ImGui::Text("Dropped Filename : %s", fileName.c_str());
}

}  // namespace

void LevelEditor::FileDropPopup(const std::string& droppedPath, bool& dropPending) {
  // Two modals at once would take each other's place every frame: a drop made while a dialog
  // or a manager is open waits until it closes.
  if (mDialogId != kDialogNone) return;
  mWorkingPath = droppedPath;
  const std::string fileName = DroppedFileName(mWorkingPath);
  const DropKind kind = DropKindOfExtension(DroppedFileExtension(fileName));
  // Enter and Escape of the frame belong to what they closed (a manager, say), not to a popup
  // that has not been shown yet.
  const char* title = DropPopupTitle(kind);
  const bool confirmKeys = KeyTriggered(Platform::VK_RETURN) || KeyTriggered(Platform::VK_ESCAPE);
  if (!ImGui::IsPopupOpen(title) && confirmKeys) return;
  // The popup grows with the line that says a file of the name exists.
  if (!BeginDialog(title, ImGuiWindowFlags_NoResize | ImGuiWindowFlags_AlwaysAutoResize)) return;
  if (kind == DropKind::NotSupported) {
    NotSupportedText(fileName);
  } else {
    PromptLine(fileName);
    NameLine();
    ReplaceWarningLine(DropFolder(kind));
    if (ImGui::Button("Save!") || KeyTriggered(Platform::VK_RETURN)) {
      const std::string savedName = ImportName;
      const char* folder = DropFolder(kind);
      // A refused name or a failed copy keeps the popup, so the name can be mended.
      if (ImportWouldReplace(mWorkingPath, folder, savedName) && ReplaceName != savedName) {
        ReplaceName = savedName;  // the popup says so; the next save under this name replaces it
      } else if (CopyDroppedFile(mWorkingPath, folder, savedName)) {
        FinishDrop(dropPending);
        LoadImportedFile(kind, folder, savedName);
      }
    }
    ImGui::SameLine();
  }
  if (ImGui::Button("Close!") || KeyTriggered(Platform::VK_ESCAPE)) FinishDrop(dropPending);
  ImGui::EndPopup();
}

}  // namespace Framework
