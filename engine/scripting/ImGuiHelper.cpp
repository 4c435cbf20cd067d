/*
 * Draws a behaviour's inspector widgets by passing each call on to Dear ImGui. Numbers and flags
 * are edited in a local copy that is written back on every call, changed or not, while float
 * triples and strings are handed over in place. Text lines are put together here first and shown
 * unformatted, so a % in them can never act as a format.
 */
#include "scripting/ImGuiHelper.h"

#include <imgui.h>
#include <imgui_stdlib.h>

namespace Framework {

namespace {
constexpr float kDragSpeed = 1.0f;
}  // namespace

// One pass over the label; the inserted text is not scanned again. "HP %s of 100%%" with the text
// "5%s" gives "HP 5%s of 100%". A second "%s" or a lone % at the end is copied unchanged.
std::string HelperTextLine(const std::string& label, const std::string& text) {
  std::string line;
  bool substituted = false;
  for (size_t i = 0; i < label.size(); ++i) {
    const char next = i + 1 < label.size() ? label[i + 1] : '\0';
    if (label[i] == '%' && next == '%') {
      line += '%';
      ++i;
    } else if (label[i] == '%' && next == 's' && !substituted) {
      line += text;
      substituted = true;
      ++i;
    } else {
      line += label[i];
    }
  }
  return line;
}

// Dear ImGui takes equal bounds, here 0 and 0, as no limit.
void ImGuiHelper::DragInt(std::string label, int& value) {
  int edited = value;
  ImGui::DragInt(label.c_str(), &edited, kDragSpeed, 0, 0, "%d");
  value = edited;
}

void ImGuiHelper::DragFloat(std::string label, float& value) {
  float edited = value;
  ImGui::DragFloat(label.c_str(), &edited, kDragSpeed, 0.0f, 0.0f, "%.3f");
  value = edited;
}

void ImGuiHelper::DragFloat3(std::string label, float* values) {
  if (values) ImGui::DragFloat3(label.c_str(), values, kDragSpeed, 0.0f, 0.0f, "%.3f");
}

void ImGuiHelper::Text(std::string label, const std::string& text) {
  ImGui::TextUnformatted(HelperTextLine(label, text).c_str());
}

void ImGuiHelper::InputText(std::string label, std::string& text) {
  // The field works on the string itself, which it changes only when the text is edited.
  ImGui::InputText(label.c_str(), &text);
}

void ImGuiHelper::Checkbox(std::string label, bool& value) {
  bool edited = value;
  ImGui::Checkbox(label.c_str(), &edited);
  value = edited;
}

void ImGuiHelper::SameLine() { ImGui::SameLine(); }

}  // namespace Framework
