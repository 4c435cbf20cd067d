#pragma once
#include <imgui.h>

#include <algorithm>
#include <string>
#include <vector>

#include "graphics/GraphicsSystem.h"
#include "math/gmath.h"

// Rows the animation components' inspectors share.
namespace Framework::InspectorRows {

inline const std::vector<std::string>& TextureNames() {
  static const std::vector<std::string> none;
  return gGraphics ? gGraphics->mTextures.Names() : none;
}

// A combo over names that keeps `selection` in range; true when the user chose an entry.
inline bool ListCombo(const char* id, int& selection, const std::vector<std::string>& names) {
  if (names.empty()) return false;
  selection = std::clamp(selection, 0, int(names.size()) - 1);
  auto itemGetter = [](void* data, int index, const char** text) {
    *text = (*static_cast<const std::vector<std::string>*>(data))[size_t(index)].c_str();
    return true;
  };
  return ImGui::Combo(id, &selection, itemGetter, const_cast<std::vector<std::string>*>(&names), int(names.size()));
}

inline void Label(const char* text, float column) {
  ImGui::Text("%s", text);
  if (column > 0.0f) ImGui::SameLine(column);
  else ImGui::SameLine();
}

inline bool Differs(const gmath::vec3& a, const gmath::vec3& b) { return a.x != b.x || a.y != b.y || a.z != b.z; }

}  // namespace Framework::InspectorRows
