#pragma once
#include <imgui.h>

namespace OrxTest {

// A Dear ImGui context with no window behind it, enough to run widgets: a display of the given
// size, no ini file, and the font atlas built so that frames can begin. Pair with
// ImGui::DestroyContext().
inline ImGuiIO& CreateBareImGuiContext(float width = 800.0f, float height = 600.0f) {
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.DisplaySize = ImVec2(width, height);
  unsigned char* pixels = nullptr;
  int atlasWidth = 0, atlasHeight = 0;
  io.Fonts->GetTexDataAsRGBA32(&pixels, &atlasWidth, &atlasHeight);
  return io;
}

}  // namespace OrxTest
