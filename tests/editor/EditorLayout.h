#pragma once
#include <cmath>
// Where the editor's widgets land on screen, worked out from Dear ImGui's layout rules and the
// editor's style (window padding 8, frame padding 4 x 3, item spacing 8 x 4). Tests click
// through these points the way a person would; the headless tests check them against the
// windows Dear ImGui actually placed, so the GL tests can rely on them.
namespace OrxTest {

struct Point {
  float x;
  float y;
};

struct EditorLayout {
  float displayWidth = 1366.0f;
  float displayHeight = 768.0f;
  float fontSize = 14.0f;  // the editor's font; Dear ImGui's own font is 13

  static constexpr float kPadding = 8.0f;
  static constexpr float kSpacingY = 4.0f;
  static constexpr float kFramePaddingY = 3.0f;
  static constexpr float kListWidth = 710.0f;
  static constexpr float kListHeight = 300.0f;

  float FrameHeight() const { return fontSize + 2.0f * kFramePaddingY; }
  float RowPitch() const { return fontSize + kSpacingY; }

  // The menu bar and the File menu's items (0 New, 1 Save File, 2 Load File, 3 Merge File, ...
  // and Exit, the last).
  static constexpr int kExitItem = 6;
  Point FileMenu() const { return {16.0f, FrameHeight() * 0.5f}; }
  Point FileMenuItem(int item) const {
    const float popupTop = FrameHeight() - kFramePaddingY;
    return {20.0f, popupTop + kPadding + float(item) * RowPitch() + fontSize * 0.5f};
  }

  // A level dialog: the list, then one line (the name field of Save, or the "... this file"
  // text of Load and Merge), then the buttons.
  float DialogHeight(bool saveDialog) const {
    const float line = saveDialog ? FrameHeight() : fontSize;
    return FrameHeight() + 2.0f * kPadding + kListHeight + kSpacingY + line + kSpacingY + FrameHeight();
  }
  Point DialogTopLeft(bool saveDialog) const {
    const float width = kListWidth + 2.0f * kPadding;
    return {std::floor((displayWidth - width) * 0.5f), std::floor((displayHeight - DialogHeight(saveDialog)) * 0.5f)};
  }
  Point ListRow(bool saveDialog, int row) const {
    const Point dialog = DialogTopLeft(saveDialog);
    return {dialog.x + 2.0f * kPadding + 20.0f,
            dialog.y + FrameHeight() + 2.0f * kPadding + float(row) * RowPitch() + fontSize * 0.5f};
  }
  float AfterList(bool saveDialog) const {
    return DialogTopLeft(saveDialog).y + FrameHeight() + kPadding + kListHeight + kSpacingY;
  }
  Point SaveNameField() const { return {DialogTopLeft(true).x + kPadding + 30.0f, AfterList(true) + FrameHeight() * 0.5f}; }
  // The first button under the line: "Save", "Load" or "Merge".
  Point ActionButton(bool saveDialog) const {
    const float line = saveDialog ? FrameHeight() : fontSize;
    return {DialogTopLeft(saveDialog).x + kPadding + 8.0f, AfterList(saveDialog) + line + kSpacingY + FrameHeight() * 0.5f};
  }
};

}  // namespace OrxTest
