#pragma once
#include "scripting/IImGuiHelper.h"

namespace Framework {

// The engine's side of IImGuiHelper, drawn into the current Dear ImGui window. No undo records.
class ImGuiHelper final : public IImGuiHelper {
 public:
  void DragInt(std::string label, int& value) override;
  void DragFloat(std::string label, float& value) override;
  void DragFloat3(std::string label, float* values) override;
  void Text(std::string label, const std::string& text) override;
  void InputText(std::string label, std::string& text) override;
  void Checkbox(std::string label, bool& value) override;
  void SameLine() override;
};

// What Text shows: the label with its first "%s" replaced by the text and "%%" shown as "%";
// any other % sequence stays as it is.
std::string HelperTextLine(const std::string& label, const std::string& text);

}  // namespace Framework
