#pragma once
#include <imgui.h>

// The editor's modal dialogs are opened every frame they are shown; opening one that is open
// already would restart it (focus, first-frame layout), so it is opened only when it is not.
namespace Framework {

inline bool BeginDialog(const char* title, ImGuiWindowFlags flags = ImGuiWindowFlags_NoResize) {
  if (!ImGui::IsPopupOpen(title)) ImGui::OpenPopup(title);
  return ImGui::BeginPopupModal(title, nullptr, flags);
}

}  // namespace Framework
