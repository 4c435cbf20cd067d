#pragma once

struct ImGuiIO;
struct ImGuiStyle;

namespace Framework {

class EditorConsole;

inline constexpr const char* kEditorMainFontPath = "Resources/fonts/NotoSansCJKjp-Medium.otf";
inline constexpr const char* kEditorSecondFontPath = "Resources/fonts/calibri.ttf";
inline constexpr float kEditorFontPixels = 14.0f;

// Adds the editor's two fonts to the atlas and builds it: the first (with the Japanese glyph
// ranges) becomes the default font, the second has the default ranges. A font file that is
// missing or cannot be read is left out with an "[ERROR]" console line; with neither, Dear
// ImGui's own font is used. Returns how many of the two were loaded.
int LoadEditorFonts(ImGuiIO& io, EditorConsole& console);
// Dear ImGui's keys to our virtual-key codes (Insert and Space stay unmapped).
void MapEditorKeys(ImGuiIO& io);
// The dark palette with the editor's roundings and frame border.
void ApplyEditorStyle(ImGuiStyle& style);

}  // namespace Framework
