// The editor's main menu bar and the play-test bar that replaces it in state 12.
#include <imgui.h>

#include "core/CoreEngine.h"
#include "core/WindowSystem.h"
#include "editor/EditorGlobals.h"
#include "editor/EditorKeys.h"
#include "editor/LevelEditor.h"

namespace Framework {

namespace {

// Draws the rate a fixed distance from the bar's right edge, so the button placed before it
// doesn't shift it. Without an engine it reads 0.00.
void DrawFrameRate(float barWidth) {
  ImGui::SetCursorPosX(barWidth - kMenuBarFpsOffset);
  ImGui::Text("FPS : %.2f", double(gCoreEngine ? gCoreEngine->FrameRate() : 0.0f));
}

}  // namespace

void LevelEditor::DrawEditorMenuBar() {
  if (!ImGui::BeginMainMenuBar()) return;
  if (ImGui::BeginMenu("File")) {
    if (ImGui::MenuItem("New", "CTRL+N")) OpenDialog(kDialogNewFile);
    // The shortcut text is only a label, as Dear ImGui does not act on it. Choosing this item
    // opens the save dialog, while the keys themselves reach QuickSave through RunHotkeys.
    if (ImGui::MenuItem("Save File", "CTRL+S")) OpenDialog(kDialogSaveFile);
    if (ImGui::MenuItem("Load File", "CTRL+L")) OpenDialog(kDialogLoadFile);
    if (ImGui::MenuItem("Merge File", "???")) OpenDialog(kDialogMergeFile);
    if (ImGui::MenuItem("Full Screen", "F11") && gCoreEngine)
      if (WindowSystem* window = gCoreEngine->GetSystem<WindowSystem>(kWindowSystem)) window->ToggleFullScreen();
    if (ImGui::MenuItem("Reset Windows", "??")) ResetWindowsFlag = true;
    if (ImGui::MenuItem("Exit", "ALT+F4")) OpenDialog(kDialogExit);
    ImGui::EndMenu();
  }
  if (ImGui::BeginMenu("Edit")) {
    if (ImGui::MenuItem("Video Manager")) OpenDialog(kDialogVideoManager);
    if (ImGui::MenuItem("Animation Manager")) OpenDialog(kDialogAnimationManager);
    ImGui::MenuItem("Sound Manager");
    ImGui::EndMenu();
  }
  const float barWidth = ImGui::GetWindowWidth();
  // Sets the button's left edge, not its centre, at the middle: 960 on a bar 1920 wide.
  ImGui::SetCursorPosX(barWidth * 0.5f);
  // The click is only remembered here, so that the play test starts after the bar has been ended.
  const bool play = ImGui::Button("Play");
  DrawFrameRate(barWidth);
  ImGui::EndMainMenuBar();
  if (play || KeyTriggered(kKeyF5)) StartPlayTest();
}

// F5 is read here as well as in the editor's bar, so one key both starts and stops a play test.
void LevelEditor::DrawPlayTestBar() {
  if (!ImGui::BeginMainMenuBar()) return;
  ImGui::TextUnformatted("YOU'RE ON TEST LEVEL");
  const float barWidth = ImGui::GetWindowWidth();
  ImGui::SetCursorPosX(barWidth * 0.5f);
  const bool stop = ImGui::Button("Stop");
  DrawFrameRate(barWidth);
  ImGui::EndMainMenuBar();
  if (stop || KeyTriggered(kKeyF5)) StopPlayTest();
}

}  // namespace Framework
