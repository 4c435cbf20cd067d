#pragma once
#include <imgui.h>

#include <cstdint>
#include <vector>

// What the object list and the world settings window keep between frames.
namespace Framework {

inline constexpr int kFilterTextSize = 1024;
inline constexpr int kNewScriptNameSize = 256;
inline constexpr int kNameFieldSize = 64;

// The object list and the inspectors: fixed windows under the menu bar, 325 wide and 70% of the
// window's height, placed every frame.
inline constexpr float kSidePanelTop = 19.0f;
inline constexpr float kSidePanelWidth = 325.0f;
inline constexpr float kPanelHeightShare = 0.7f;
inline constexpr ImGuiWindowFlags kFixedPanelFlags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                                     ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoScrollbar |
                                                     ImGuiWindowFlags_NoCollapse;

// The Component Editor's left edge lies this far from the window's right edge.
inline constexpr float kInspectorRightMargin = 326.0f;
// The console's row along the foot of the window, under the side panels: the console takes 70%
// of the width from the left, World Settings the rest.
inline constexpr float kConsoleTopOffset = 18.0f;
inline constexpr float kConsoleWidthShare = 0.7f;
inline constexpr float kWindowGap = 8.0f;
// The camera component's picture window: a 16:9 picture under its title bar.
inline constexpr float kCameraWindowWidth = 272.0f;
inline constexpr float kCameraWindowHeight = 190.0f;

// The profiler's rows with the editor's font: 762 pixels and more, by the machine's lines.
inline constexpr float kProfilerRowsHeight = 762.0f;

inline float ConsoleTop(float windowHeight) { return windowHeight * kPanelHeightShare + kConsoleTopOffset; }

// The 3D view that the fixed panels leave free: between the side panels, under the menu bar
// and above the console's row. The profiler and the camera picture open in it.
struct FreeView {
  float left;
  float top;
  float right;
  float bottom;
};
inline FreeView FreeViewRoom(float windowWidth, float windowHeight) {
  return {kSidePanelWidth + kWindowGap, kSidePanelTop + kWindowGap, windowWidth - kInspectorRightMargin - kWindowGap,
          ConsoleTop(windowHeight) - kWindowGap};
}

inline void PlaceSidePanel(float left, float windowHeight) {
  ImGui::SetNextWindowPos(ImVec2(left, kSidePanelTop), ImGuiCond_Always, ImVec2(0.0f, 0.0f));
  ImGui::SetNextWindowSize(ImVec2(kSidePanelWidth, windowHeight * kPanelHeightShare), ImGuiCond_Always);
}

struct ObjectListState {
  // Rows drawn selected; only clicks in the list change them.
  std::vector<int32_t> highlightedRows;
  // Reset at the start of every list draw; each object takes its value as its row number.
  int32_t rowCounter = 0;
  char filter[kFilterTextSize] = {};
  bool ignoreCase = false;  // the "##case_sensitive" box: ticked, the filter ignores case
};

struct WorldSettingsPanelState {
  char newScriptName[kNewScriptNameSize] = {};
  int32_t cameraModeChoice = 0;  // 0 "Orbit", 1 "FPS"
  float cameraSpeed = 0.0f;      // taken from the active camera the first time the window is drawn
  bool cameraSpeedTaken = false;
};

}  // namespace Framework
