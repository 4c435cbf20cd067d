#pragma once
#include <string>

namespace Framework {

// The widgets a behaviour's inspector may draw in the editor. Each label is the widget's Dear
// ImGui label and identifier. Called by slot position: the order of the operations must not
// change.
class IImGuiHelper {
 public:
  virtual void DragInt(std::string label, int& value) = 0;
  virtual void DragFloat(std::string label, float& value) = 0;
  virtual void DragFloat3(std::string label, float* values) = 0;  // three floats
  // One line: the label with its "%s" standing for the text; nothing else in either is a format.
  virtual void Text(std::string label, const std::string& text) = 0;
  // A one-line field over the whole string, written back only when it was edited.
  virtual void InputText(std::string label, std::string& text) = 0;
  virtual void Checkbox(std::string label, bool& value) = 0;
  virtual void SameLine() = 0;

 protected:
  ~IImGuiHelper() = default;  // owned by the engine, never deleted through the interface
};

}  // namespace Framework
