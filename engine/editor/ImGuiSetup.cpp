/*
 * Prepares Dear ImGui for the editor: fonts go into the atlas, key slots get virtual-key codes,
 * and the style gets its colours and roundings. The functions share no state; each writes into the
 * io or style it is given. Font loading is the step that can fail, and without a usable atlas it
 * falls back to the built-in font.
 */
#include "editor/ImGuiSetup.h"

#include <imgui.h>

#include <fstream>

#include "editor/EditorConsole.h"
#include "platform/VirtualKeys.h"

namespace Framework {

namespace {

// Virtual-key code 255 is reserved: no key message carries it.
constexpr int kNeverSentKey = 0xFF;

bool IsReadableFile(const char* path) {
  std::ifstream file(path, std::ios::binary);
  // An empty file opens without error, so the first byte is peeked at too; end-of-file counts as
  // unreadable.
  return file.good() && file.peek() != std::ifstream::traits_type::eof();
}

bool AddFontFile(ImGuiIO& io, const char* path, const ImWchar* ranges, EditorConsole& console) {
  if (!IsReadableFile(path)) {
    console.AddLog("[ERROR] Editor font \"%s\" is missing; the editor goes on without it.", path);
    return false;
  }
  return io.Fonts->AddFontFromFileTTF(path, kEditorFontPixels, nullptr, ranges) != nullptr;
}

}  // namespace

int LoadEditorFonts(ImGuiIO& io, EditorConsole& console) {
  io.Fonts->Clear();
  int loaded = 0;
  if (AddFontFile(io, kEditorMainFontPath, io.Fonts->GetGlyphRangesJapanese(), console)) ++loaded;
  if (AddFontFile(io, kEditorSecondFontPath, io.Fonts->GetGlyphRangesDefault(), console)) ++loaded;
  // One missing font still gives 1 here. Two added fonts whose atlas fails to build end in the
  // fallback and return 0.
  if (loaded > 0 && io.Fonts->Build()) return loaded;
  console.AddLog(loaded > 0 ? "[ERROR] The editor fonts could not be read; Dear ImGui's own font is used."
                            : "[ERROR] No editor font was found; Dear ImGui's own font is used.");
  // Drops the fonts that failed to build, so they cannot spoil the default font's atlas as well.
  io.Fonts->Clear();
  io.Fonts->AddFontDefault();
  io.Fonts->Build();
  return 0;
}

void MapEditorKeys(ImGuiIO& io) {
  using namespace Platform;
  // Each slot holds an index into io.KeysDown, which ApplyFrameInput fills by virtual-key code.
  io.KeyMap[ImGuiKey_Tab] = VK_TAB;
  io.KeyMap[ImGuiKey_LeftArrow] = VK_LEFT;
  io.KeyMap[ImGuiKey_RightArrow] = VK_RIGHT;
  io.KeyMap[ImGuiKey_UpArrow] = VK_UP;
  io.KeyMap[ImGuiKey_DownArrow] = VK_DOWN;
  io.KeyMap[ImGuiKey_PageUp] = VK_PRIOR;
  io.KeyMap[ImGuiKey_PageDown] = VK_NEXT;
  io.KeyMap[ImGuiKey_Home] = VK_HOME;
  io.KeyMap[ImGuiKey_End] = VK_END;
  io.KeyMap[ImGuiKey_Delete] = VK_DELETE;
  io.KeyMap[ImGuiKey_Backspace] = VK_BACK;
  io.KeyMap[ImGuiKey_Enter] = VK_RETURN;
  io.KeyMap[ImGuiKey_Escape] = VK_ESCAPE;
  // A letter's virtual-key code equals its uppercase ASCII value.
  io.KeyMap[ImGuiKey_A] = 'A';
  io.KeyMap[ImGuiKey_C] = 'C';
  io.KeyMap[ImGuiKey_V] = 'V';
  io.KeyMap[ImGuiKey_X] = 'X';
  io.KeyMap[ImGuiKey_Y] = 'Y';
  io.KeyMap[ImGuiKey_Z] = 'Z';
  // Keyboard navigation insists on a Space entry: it gets a code no key message carries, so
  // Space still never presses a widget.
  io.KeyMap[ImGuiKey_Space] = kNeverSentKey;
}

void ApplyEditorStyle(ImGuiStyle& style) {
  ImGui::StyleColorsDark(&style);
  style.WindowRounding = 5.3f;
  style.FrameRounding = 5.0f;
  style.FrameBorderSize = 1.0f;
  style.ScrollbarRounding = 2.3f;
  style.GrabRounding = 5.0f;
}

}  // namespace Framework
