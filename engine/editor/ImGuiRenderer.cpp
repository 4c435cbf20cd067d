/*
 * Ties Dear ImGui's OpenGL back-end to one flag, so that drawing and release happen only after a
 * successful init.
 */
#include "editor/ImGuiRenderer.h"

#include <imgui.h>
#include <imgui_impl_opengl3.h>

namespace Framework {

ImGuiRenderer::~ImGuiRenderer() { Shutdown(); }

bool ImGuiRenderer::Initialize() {
  if (mActive) return true;
  if (!ImGui_ImplOpenGL3_Init("#version 330 core")) return false;
  // Set before the device objects are made: Shutdown returns early while it is false and would
  // leave the back-end installed.
  mActive = true;
  if (!ImGui_ImplOpenGL3_CreateDeviceObjects()) {
    Shutdown();
    return false;
  }
  return true;
}

void ImGuiRenderer::Render() {
  ImGui::Render();
  if (mActive) ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void ImGuiRenderer::Shutdown() {
  if (!mActive) return;
  ImGui_ImplOpenGL3_Shutdown();
  mActive = false;
}

}  // namespace Framework
